#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "shell.h"

namespace {

// Far longer than a software renderer takes to load on a busy computer.
constexpr std::chrono::seconds kRendererWait{10};

// What the scheme serves from: the shell's tables and their decompressed files.
// The files are decompressed on a thread of their own while the web engine's
// processes start, so no request holds up the window's thread while the
// simulation module, by far the biggest file, is decompressed; a request that
// comes before they are ready waits for them. That thread also waits for the GL
// renderer's name, which the page's start-up script carries, so a page never
// starts without it.
struct PageFiles {
  PageFiles(ShellContext& s, std::function<void()> before) : shell(s), before_first_answer(std::move(before)) {}
  ShellContext& shell;
  std::function<void()> before_first_answer;
  DecompressedAssets assets;
  bool ready = false;
  std::vector<WebKitURISchemeRequest*> waiting;
};

// The decompressed files on their way to the window's thread.
struct Prepared {
  PageFiles* files;
  DecompressedAssets assets;
};

// `body` outlives the answer (a literal or a kept asset), so it is handed to the
// web engine without a copy.
void respond(WebKitURISchemeRequest* request, guint status, const char* reason, const std::string& type,
             std::string_view body, const std::string* policy) {
  gsize size = body.size();
  GBytes* bytes = g_bytes_new_static(body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, type.substr(0, type.find(';')).c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Length", std::to_string(size).c_str());
  if (policy) soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void answer(PageFiles& files, WebKitURISchemeRequest* request) {
  const ShellContext& shell = files.shell;
  const char* path = webkit_uri_scheme_request_get_path(request);
  const Asset* asset = nullptr;
  for (const AssetTable* table : shell.tables) {
    if ((asset = find_asset(*table, path ? path : ""))) break;
  }
  if (!asset) {
    respond(request, 404, "Not Found", "text/plain", "Not Found", nullptr);
    return;
  }
  const std::string* bytes = files.assets.get(*asset);
  if (!bytes) {
    respond(request, 500, "Internal Server Error", "text/plain", "damaged asset", nullptr);
    return;
  }
  std::string type = asset_content_type(asset->key, *bytes);
  bool html = type == "text/html";
  if (html || type == "text/css" || type == "text/javascript") type += "; charset=utf-8";
  respond(request, 200, "OK", type, *bytes, html ? &shell.policy : nullptr);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  PageFiles& files = *static_cast<PageFiles*>(data);
  if (files.ready) {
    answer(files, request);
    return;
  }
  files.waiting.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
}

void become_ready(PageFiles& files) {
  files.before_first_answer();
  files.ready = true;
}

gboolean hand_over(gpointer data) {
  std::unique_ptr<Prepared> prepared(static_cast<Prepared*>(data));
  PageFiles& files = *prepared->files;
  files.assets = std::move(prepared->assets);
  become_ready(files);
  for (WebKitURISchemeRequest* request : files.waiting) {
    answer(files, request);
    g_object_unref(request);
  }
  files.waiting.clear();
  return G_SOURCE_REMOVE;
}

void prepare(PageFiles* files, std::vector<const AssetTable*> tables) {
  auto* prepared = new Prepared{files, {}};
  for (const AssetTable* table : tables) {
    for (size_t i = 0; i < table->count; ++i) prepared->assets.get(table->assets[i]);
  }
  // A driver that hangs costs this wait once; the page then starts with its own probe.
  if (files->shell.renderer.valid()) files->shell.renderer.wait_for(kRendererWait);
  g_idle_add_full(G_PRIORITY_DEFAULT, hand_over, prepared, nullptr);
}

}  // namespace

void register_page_scheme(void* web_context, ShellContext& shell, std::function<void()> before_first_answer) {
  auto* context = static_cast<WebKitWebContext*>(web_context);
  // Lives as long as the program, like the registration.
  auto* files = new PageFiles(shell, std::move(before_first_answer));
  try {
    std::thread(prepare, files, shell.tables).detach();
  } catch (const std::system_error&) {
    become_ready(*files);  // each file is then decompressed on its first request
  }
  webkit_web_context_register_uri_scheme(context, kPageScheme, serve, files, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}
