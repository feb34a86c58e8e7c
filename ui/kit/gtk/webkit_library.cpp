/*
 * Opens WebKitGTK at run time and fills a table of function pointers from it. LoadWebKit runs Load
 * once and keeps the outcome, good or bad; Load opens the library and has Find look up each name.
 * The table is handed out only when every lookup succeeded.
 */
#include "ui/kit/gtk/webkit_library.h"

#include <dlfcn.h>

namespace ui {

namespace {

constexpr const char kLibraryName[] = "libwebkit2gtk-4.1.so.0";

// Stores the symbol under the pointer type of the table's field. Nothing checks that type against
// the library, so the field's signature must match the real function.
template <typename Function>
bool Find(void* library, const char* name, Function& function, std::string& error) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    error = std::string(kLibraryName) + " has no " + name;
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

// When ok is false, functions may be partly filled and error holds the reason.
struct Loaded {
  WebKitLibrary functions{};
  bool ok = false;
  std::string error;
};

Loaded Load() {
  Loaded loaded;
  // Kept for the life of the process: GTK types it registers stay in use.
  void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    // dlerror may return null, and a std::string must not be built from null, so the library name
    // stands in.
    loaded.error = reason != nullptr ? reason : kLibraryName;
    return loaded;
  }
  WebKitLibrary& f = loaded.functions;
  std::string& e = loaded.error;
  // The chain stops at the first missing name, so error names that one and later fields stay null.
  // A new field in the table needs its own lookup here.
  loaded.ok =
      Find(library, "webkit_web_context_new", f.web_context_new, e) &&
      Find(library, "webkit_web_context_new_with_website_data_manager",
           f.web_context_new_with_website_data_manager, e) &&
      Find(library, "webkit_website_data_manager_new", f.website_data_manager_new, e) &&
      Find(library, "webkit_navigation_action_get_request", f.navigation_action_get_request, e) &&
      Find(library, "webkit_uri_request_get_uri", f.uri_request_get_uri, e) &&
      Find(library, "webkit_navigation_policy_decision_get_navigation_action",
           f.navigation_policy_decision_get_navigation_action, e) &&
      Find(library, "webkit_navigation_action_get_navigation_type",
           f.navigation_action_get_navigation_type, e) &&
      Find(library, "webkit_navigation_action_is_user_gesture", f.navigation_action_is_user_gesture,
           e) &&
      Find(library, "webkit_policy_decision_use", f.policy_decision_use, e) &&
      Find(library, "webkit_policy_decision_ignore", f.policy_decision_ignore, e) &&
      Find(library, "webkit_web_view_new_with_context", f.web_view_new_with_context, e) &&
      Find(library, "webkit_web_view_get_inspector", f.web_view_get_inspector, e) &&
      Find(library, "webkit_web_view_load_uri", f.web_view_load_uri, e) &&
      Find(library, "webkit_web_view_get_settings", f.web_view_get_settings, e) &&
      Find(library, "webkit_settings_set_enable_developer_extras",
           f.settings_set_enable_developer_extras, e) &&
      Find(library, "webkit_web_inspector_show", f.web_inspector_show, e);
  return loaded;
}

}  // namespace

const WebKitLibrary* LoadWebKit(std::string& error) {
  // A failure is remembered too: installing the library while the program runs changes nothing
  // until a restart. The returned pointer refers to this static, so callers do not free it.
  static const Loaded loaded = Load();
  // Overwrites the caller's text on each call, leaving it empty after a successful load.
  error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace ui
