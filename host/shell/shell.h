// The application shell over GTK3 and WebKitGTK: one window, its web view, the
// page's own scheme and the command bridge.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "assets.h"
#include "commands.h"

// Everything the window needs, built before the event loop starts.
struct ShellContext {
  std::vector<const AssetTable*> tables;  // searched in order
  std::string bridge_script;              // injected into the window's own pages
  std::string bridge_key;                 // drawn at every start; only the bridge script knows it
  std::string policy;                     // Content-Security-Policy of HTML answers
  std::string start_path = "/index.html";
  std::vector<std::string> extra_scripts;  // test build only
};

// Nothing when no random key can be drawn for the bridge.
std::optional<ShellContext> build_shell_context(const Os& os);

// The scheme the page is served under; only its pages may call the bridge.
inline constexpr char kPageScheme[] = "drone";
inline constexpr char kPageOrigin[] = "drone://localhost";
// The page's background colour, which its loading card fades into.
inline constexpr char kPageBackground[] = "#0f172a";

// Creates the window "main" with its web view; false when that fails.
bool open_main_window(ShellContext& shell, HostContext& host, std::string& error);

// Lets the web engine paint the page in memory where the computer offers no GPU.
void choose_page_painting(void* settings);

// Answers the page's requests under kPageScheme from the asset tables.
void register_page_scheme(void* web_context, const ShellContext& shell);

// Installs window.droneHost.invoke in the window's own pages and routes its
// calls, those that carry the bridge's key, to dispatch_command.
void install_bridge(void* content_manager, const ShellContext& shell, HostContext& host);

// Keeps the window and its frames on the page's own scheme; a web address the
// user clicks opens in the desktop's browser.
void keep_to_own_pages(void* web_view, HostContext& host);

// Each download from the page asks for a place to save it.
void ask_where_downloads_go(void* web_context, void* window);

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
