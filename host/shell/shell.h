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
  std::string bridge_script;              // injected into every page of the window
  std::string policy;                     // Content-Security-Policy of HTML answers
  std::string start_path = "/index.html";
  std::vector<std::string> extra_scripts;  // test build only
};

ShellContext build_shell_context();

// The scheme the page is served under; only its pages may call the bridge.
inline constexpr char kPageScheme[] = "drone";
inline constexpr char kPageOrigin[] = "drone://localhost";

// Creates the window "main" with its web view; false when that fails.
bool open_main_window(ShellContext& shell, HostContext& host, std::string& error);

// Answers the page's requests under kPageScheme from the asset tables.
void register_page_scheme(void* web_context, const ShellContext& shell);

// Installs window.droneHost.invoke and routes its calls to dispatch_command.
void install_bridge(void* content_manager, void* web_view, const ShellContext& shell, HostContext& host);

// Each download from the page asks for a place to save it.
void ask_where_downloads_go(void* web_context, void* window);

// Test build: extra pages, an extra injected script and a result channel on stdout.
void install_test_hooks(void* content_manager, void* settings, ShellContext& shell);

// Test build: downloads go straight into this folder; never set in the shipped program.
std::optional<std::string> test_download_folder();

// Test build: ends the web engine's process before the page loads, as a broken
// engine would; never set in the shipped program.
bool test_break_engine();

// Test build: the settings server a test runs on loopback; never set in the shipped program.
std::optional<std::string> test_admin_origin();
