/*
 * Reads the messages the page posts to the "droneHost" handler, checks each call against the
 * bridge key, runs it through the command table and answers with JSON text of the form {"ok":
 * value} or {"err": text}. A command may finish on another thread, so answer_to holds references
 * to the reply and the script context and passes them to deliver on the window's main context,
 * which returns the text and releases them. install_bridge and inject_bridge_script both work on
 * the same content manager.
 */
#include <webkit2/webkit2.h>

#include <memory>
#include <utility>

#include "bridge_call.h"
#include "shell.h"

namespace {

struct BridgeState {
  HostContext* host;
  std::string key;
};

// A pending answer. Its references are handed to the window's thread with the
// answer, so they are released there whichever thread finished the command.
struct PendingReply {
  WebKitScriptMessageReply* reply = nullptr;
  JSCContext* context = nullptr;
  std::string text;
};

gboolean deliver(gpointer data) {
  std::unique_ptr<PendingReply> p(static_cast<PendingReply*>(data));
  JSCValue* value = jsc_value_new_string(p->context, p->text.c_str());
  webkit_script_message_reply_return_value(p->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(p->reply);
  g_object_unref(p->context);
  return G_SOURCE_REMOVE;
}

Reply answer_to(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>();
  pending->reply = webkit_script_message_reply_ref(reply);
  pending->context = JSC_CONTEXT(g_object_ref(context));
  return [pending](Result<Json> result) {
    // Moves the references out of the shared slot, leaving it empty, into a heap copy that deliver
    // owns and frees.
    auto* p = new PendingReply(std::exchange(*pending, PendingReply{}));
    p->text = compact_json(result.ok() ? Json{{"ok", std::move(result.value())}} : Json{{"err", result.error()}});
    // Runs at once on the window's thread, else is queued to it.
    g_main_context_invoke(nullptr, deliver, p);
  };
}

gboolean on_call(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* state = static_cast<BridgeState*>(data);
  Reply answer = answer_to(reply, jsc_value_get_context(value));
  std::string message;
  // A message that is not a string is read as empty text.
  if (jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    message = text;
    g_free(text);
  }
  Result<Call> call = read_call(message, state->key);
  // TRUE claims the message, so WebKit waits for the answer given here or still pending.
  if (!call.ok()) {
    answer(Result<Json>::fail(call.error()));
    return TRUE;
  }
  // A call no command takes still gets exactly one answer, the not-found text.
  if (!dispatch_command(*state->host, call.value(), answer))
    answer(Result<Json>::fail(command_not_found_text(call.value().name)));
  return TRUE;
}

}  // namespace

void install_bridge(void* content_manager, const ShellContext& shell, HostContext& host) {
  auto* manager = static_cast<WebKitUserContentManager*>(content_manager);
  auto* state = new BridgeState{&host, shell.bridge_key};  // lives as long as the window
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "droneHost", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::droneHost", G_CALLBACK(on_call), state);
}

void inject_bridge_script(void* content_manager, const ShellContext& shell) {
  auto* manager = static_cast<WebKitUserContentManager*>(content_manager);
  // The script goes only into top frames whose address lies under the page origin.
  std::string own_pages = std::string(kPageOrigin) + "/*";
  const gchar* const allowed[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(shell.bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}
