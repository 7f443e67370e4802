// The application shell over GTK3 and WebKitGTK: one window, its web view, the
// page's own scheme and the command bridge.
#pragma once
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "assets.h"
#include "commands.h"
#include "storage_repair.h"

// Everything the window needs, built before the event loop starts.
struct ShellContext {
  std::vector<const AssetTable*> tables;  // searched in order
  std::string bridge_script;              // injected into the window's own pages
  std::shared_future<std::string> renderer;  // the GL renderer's name, learnt on a thread of its own
  std::shared_future<bool> gl_display;       // whether any GL display comes up, learnt first on that thread
  bool keeps_storage = true;              // whether the page's storage outlasts the program
  std::optional<StorageRepair> storage_repair;  // set when the page's storage was found damaged
  std::string bridge_key;                 // drawn at every start; only the bridge script knows it
  std::string policy;                     // Content-Security-Policy of HTML answers
  std::string start_path = "/index.html";
  std::vector<std::string> extra_scripts;  // test build only
};

// Nothing when no random key can be drawn for the bridge.
std::optional<ShellContext> build_shell_context(const Os& os);

// Puts the GL renderer's name (empty when unknown) and whether the page's storage
// is kept into the bridge script and the policy that allows it.
void name_renderer(ShellContext& shell, const std::string& renderer);

// The name of the GL renderer this computer draws with, empty when none answers;
// `display_found` is told first whether the GL driver gave a display at all.
// Takes a while: call it off the window's thread.
std::string gl_renderer_name(const std::function<void(bool)>& display_found);

// Shows an error dialog and waits for the user to answer it.
void tell_start_failure(void* parent_window, const char* what, const char* what_to_do);

// One copy of the program per user. True when this process is it; false when
// another copy runs, which has been asked to show its window or, without a session
// bus, the user has been told that the trainer is open. Never false on a failure of
// its own: then the program starts as usual.
bool become_only_copy(const Os& os);

// The window is closing: a start from now on waits for this copy to end.
void say_closing();

// The scheme the page is served under; only its pages may call the bridge.
inline constexpr char kPageScheme[] = "drone";
inline constexpr char kPageOrigin[] = "drone://localhost";
// The page's background colour, which its loading card fades into.
inline constexpr char kPageBackground[] = "#0f172a";

// Creates the window "main" with its web view; false when that fails.
bool open_main_window(ShellContext& shell, HostContext& host, std::string& error);

// Lets the web engine paint the page in memory where the computer offers no GPU.
void choose_page_painting(void* settings);

// Answers the page's requests under kPageScheme from the asset tables. No page is
// answered before the renderer's name is known (or was waited for long enough)
// and `before_first_answer` has run.
void register_page_scheme(void* web_context, ShellContext& shell, std::function<void()> before_first_answer);

// Routes the calls of window.droneHost.invoke, those that carry the bridge's key,
// to dispatch_command.
void install_bridge(void* content_manager, const ShellContext& shell, HostContext& host);

// Installs window.droneHost in the window's own pages, from the shell's bridge script.
void inject_bridge_script(void* content_manager, const ShellContext& shell);

// Keeps the window and its frames on the page's own scheme; a web address the
// user clicks opens in the desktop's browser.
void keep_to_own_pages(void* web_view, HostContext& host);

// Each download from the page asks for a place to save it.
void ask_where_downloads_go(void* web_context, void* window);

// The keyboard's repeats of a held key never reach the page.
void drop_key_repeats(void* web_view);

// Closing the window first lets the page keep what it keeps when it is left.
void let_page_finish_on_close(void* window, void* web_view);

// Test build: extra pages, an extra injected script and a result channel on stdout.
void install_test_hooks(void* content_manager, void* settings, ShellContext& shell);

// Test build: says on stdout when the window has first been drawn.
void report_first_draw(void* window);

// Test build: downloads go straight into this folder; never set in the shipped program.
std::optional<std::string> test_download_folder();

// Test build: ends the web engine's process before the page loads, as a broken
// engine would; never set in the shipped program.
bool test_break_engine();

// Test build: the settings server a test runs on loopback; never set in the shipped program.
std::optional<std::string> test_admin_origin();
