// WebKitGTK, loaded only when a web view is wanted: linked in, its hundred
// libraries would be loaded and bound at every start, which alone triples
// the time to the main window and adds tens of MiB, while most launchers
// never show a page. The functions the views use, looked up once. UI thread.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace ui {

struct WebKitLibrary {
  WebKitWebContext* (*web_context_new)();
  WebKitWebContext* (*web_context_new_with_website_data_manager)(WebKitWebsiteDataManager*);
  WebKitWebsiteDataManager* (*website_data_manager_new)(const gchar* first, ...);
  WebKitURIRequest* (*navigation_action_get_request)(WebKitNavigationAction*);
  const gchar* (*uri_request_get_uri)(WebKitURIRequest*);
  WebKitNavigationAction* (*navigation_policy_decision_get_navigation_action)(
      WebKitNavigationPolicyDecision*);
  WebKitNavigationType (*navigation_action_get_navigation_type)(WebKitNavigationAction*);
  gboolean (*navigation_action_is_user_gesture)(WebKitNavigationAction*);
  void (*policy_decision_use)(WebKitPolicyDecision*);
  void (*policy_decision_ignore)(WebKitPolicyDecision*);
  GtkWidget* (*web_view_new_with_context)(WebKitWebContext*);
  WebKitWebInspector* (*web_view_get_inspector)(WebKitWebView*);
  void (*web_view_load_uri)(WebKitWebView*, const gchar*);
  WebKitSettings* (*web_view_get_settings)(WebKitWebView*);
  void (*settings_set_enable_developer_extras)(WebKitSettings*, gboolean);
  void (*web_inspector_show)(WebKitWebInspector*);
};

// The library, loaded on the first call; nullptr when it cannot be loaded
// or lacks a function, with the reason in error.
const WebKitLibrary* LoadWebKit(std::string& error);

}  // namespace ui
