// The window shows the trainer's own pages only: no other page may run beside the
// command bridge, and a page that left could not find its way back.
#include <webkit2/webkit2.h>

#include "navigation.h"
#include "shell.h"

namespace {

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && !new_window) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string target = uri ? uri : "";
  switch (judge_navigation(target, kPageOrigin, webkit_navigation_action_is_user_gesture(action))) {
    case Navigation::load:
      // The program has one window: a page that asks for another gets none.
      if (new_window) webkit_policy_decision_ignore(decision);
      else webkit_policy_decision_use(decision);
      break;
    case Navigation::open_outside:
      static_cast<HostContext*>(data)->os.open_in_browser(target);
      webkit_policy_decision_ignore(decision);
      break;
    case Navigation::refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

}  // namespace

void keep_to_own_pages(void* web_view, HostContext& host) {
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(decide), &host);
}
