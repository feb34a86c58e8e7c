/*
 * Puts WebKit pages on a GTK overlay and decides which of their requests stay inside the view.
 * Calls to WebKitGTK go through the table from LoadWebKit, so WebRuntimePresent has to have
 * returned true before a view is built. The first view also creates the web context that later
 * views share. LoadUrl stores the address it loads, and the signal callbacks judge each navigation
 * against that stored address, then keep it, hand it to the open-link handler or drop it.
 */
#include "ui/kit/gtk/kit_web_view.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "ui/kit/gtk/webkit_library.h"
#include "ui/kit/web_navigation_rule.h"

namespace ui {

namespace {

constexpr const char kRectKey[] = "launcher-web-rect";

// Loaded by WebRuntimePresent before the host makes any view; views come
// only when it loaded.
const WebKitLibrary& WebKit() {
  // A failed load ends the process here, because callers use the returned table without a check.
  std::string error;
  const WebKitLibrary* library = LoadWebKit(error);
  if (library == nullptr) {
    std::fprintf(stderr, "launcher: a web view without WebKitGTK: %s\n", error.c_str());
    std::abort();
  }
  return *library;
}

std::string& DataFolder() {
  static std::string folder;
  return folder;
}

// Built once, for the first view, and kept. The data folder is read at that moment, so a later
// SetWebDataFolder does not move it. A folder "/data/web" puts the cache in "/data/web/cache";
// with no folder set, WebKit uses its default locations.
WebKitWebContext* SharedContext() {
  static WebKitWebContext* context = [] {
    const std::string& folder = DataFolder();
    if (folder.empty()) return WebKit().web_context_new();
    const std::string cache = folder + "/cache";
    WebKitWebsiteDataManager* data = WebKit().website_data_manager_new(
        "base-data-directory", folder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* made = WebKit().web_context_new_with_website_data_manager(data);
    // The context holds its own reference to the manager, so the one made here is given up.
    g_object_unref(data);
    return made;
  }();
  return context;
}

// The overlay places each view at the rectangle stored on it.
gboolean PlaceChild(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer) {
  const auto* rect = static_cast<const Rect*>(g_object_get_data(G_OBJECT(child), kRectKey));
  // FALSE leaves a child without a stored rectangle to the overlay's default placement.
  if (rect == nullptr) return FALSE;
  allocation->x = rect->left;
  allocation->y = rect->top;
  // The size is kept at one pixel or more: a width of 0 or -5 becomes 1, while 300 stays 300.
  allocation->width = rect->Width() > 0 ? rect->Width() : 1;
  allocation->height = rect->Height() > 0 ? rect->Height() : 1;
  return TRUE;
}

}  // namespace

// Callbacks for the GObject signals, a friend of KitWebView so that they reach its private state.
// Their data pointer is the KitWebView itself, so they must be disconnected before it goes away.
struct KitWebViewSignals {
  // Lets WebKit go on and open them its own way.
  static gboolean OnDevToolsOpened(WebKitWebInspector*, gpointer data) {
    auto* self = static_cast<KitWebView*>(data);
    if (self->devToolsShown_) self->devToolsShown_();
    return FALSE;
  }

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* self = static_cast<KitWebView*>(data);
    // Set before the handler runs, so that a handler asking loadFinished() already sees true.
    self->loadFinished_ = true;
    if (self->loadEnd_) self->loadEnd_();
  }

  // Applies the rule; true when the page may go on inside the view.
  static bool Allow(KitWebView* self, WebRequestKind kind, WebKitNavigationAction* action) {
    WebKitURIRequest* request = WebKit().navigation_action_get_request(action);
    const char* uri = request != nullptr ? WebKit().uri_request_get_uri(request) : nullptr;
    // A request without an address is judged as an empty target rather than skipped.
    const std::string target = uri != nullptr ? uri : "";
    switch (DecideWebRequest(kind, self->url_, target)) {
      case WebVerdict::StayInView:
        return true;
      case WebVerdict::OpenInBrowser:
        if (self->openLink_) self->openLink_(target);
        return false;
      case WebVerdict::Refuse:
        return false;
    }
    return false;
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    // FALSE hands response decisions to WebKit's default handling; just navigations and new
    // windows are judged here.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* navigation = reinterpret_cast<WebKitNavigationPolicyDecision*>(decision);
    WebKitNavigationAction* action =
        WebKit().navigation_policy_decision_get_navigation_action(navigation);
    // A link click needs both the link type and a real user gesture. A link followed by script
    // without a gesture stays Other, as does the load started by LoadUrl.
    WebRequestKind kind = WebRequestKind::Other;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      kind = WebRequestKind::NewWindow;
    } else if (WebKit().navigation_action_get_navigation_type(action) ==
                   WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
               WebKit().navigation_action_is_user_gesture(action)) {
      kind = WebRequestKind::LinkClick;
    }
    if (Allow(static_cast<KitWebView*>(data), kind, action)) {
      WebKit().policy_decision_use(decision);
    } else {
      WebKit().policy_decision_ignore(decision);
    }
    // TRUE tells WebKit that the decision has been made, so its default handler does not decide
    // again.
    return TRUE;
  }

  // A window a script opens without a policy decision: no new view, ever.
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    // Called for its side effect of passing the address to the open-link handler; the verdict
    // itself cannot produce a view.
    Allow(static_cast<KitWebView*>(data), WebRequestKind::NewWindow, action);
    return nullptr;
  }
};

bool WebRuntimePresent(const std::string& programFolder) {
  struct stat info {};
  const std::string path =
      JoinPath(programFolder.empty() ? kBaseFolder : programFolder, kWebRuntimeFolderName);
  // The folder acts as a switch and its contents are not looked at. Testing it first means
  // WebKitGTK is not loaded when the folder is absent.
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  std::string error;
  if (LoadWebKit(error) != nullptr) return true;
  std::fprintf(stderr, "launcher: no web pages, WebKitGTK could not be loaded: %s\n",
               error.c_str());
  return false;
}

void SetWebDataFolder(const std::string& folder) { DataFolder() = folder; }

KitWebView::KitWebView(GtkOverlay* overlay, const Rect& rect)
    : overlay_(GTK_OVERLAY(g_object_ref(overlay))),
      view_(WebKit().web_view_new_with_context(SharedContext())),
      rect_(rect) {
  // Turns the floating reference into an owned one, so the view outlives its removal from the
  // overlay until the destructor releases it.
  g_object_ref_sink(view_);
  // The overlay gets a pointer to the member, not a copy, so SetBounds needs no second store.
  g_object_set_data(G_OBJECT(view_), kRectKey, &rect_);
  // Several views may share an overlay; the mark on it keeps the placing handler connected once.
  // That handler carries no view pointer and can outlast them.
  if (g_object_get_data(G_OBJECT(overlay_), "launcher-web-placer") == nullptr) {
    g_signal_connect(overlay_, "get-child-position", G_CALLBACK(PlaceChild), nullptr);
    g_object_set_data(G_OBJECT(overlay_), "launcher-web-placer", GINT_TO_POINTER(1));
  }
  g_signal_connect(view_, "load-changed", G_CALLBACK(KitWebViewSignals::OnLoadChanged), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(KitWebViewSignals::OnDecidePolicy), this);
  g_signal_connect(view_, "create", G_CALLBACK(KitWebViewSignals::OnCreate), this);
  gtk_overlay_add_overlay(overlay_, view_);
}

KitWebView::~KitWebView() {
  // Callbacks go first, since tearing the widget down can still emit signals. The inspector
  // belongs to the view, so it is fetched while the view is alive.
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(
      WebKit().web_view_get_inspector(reinterpret_cast<WebKitWebView*>(view_)), this);
  // Cleared before the removal, so that no layout follows a pointer to a dying member.
  g_object_set_data(G_OBJECT(view_), kRectKey, nullptr);
  // The view may have left the overlay already, for instance when the window was destroyed first.
  if (gtk_widget_get_parent(view_) == GTK_WIDGET(overlay_)) {
    gtk_container_remove(GTK_CONTAINER(overlay_), view_);
  }
  gtk_widget_destroy(view_);
  g_object_unref(view_);
  g_object_unref(overlay_);
}

void KitWebView::LoadUrl(const std::string& url) {
  if (url == url_) return;
  // Stored before the load starts, because the policy callback compares the request with url_.
  url_ = url;
  loadFinished_ = false;
  WebKit().web_view_load_uri(reinterpret_cast<WebKitWebView*>(view_),
                             url.empty() ? "about:blank" : url.c_str());
}

void KitWebView::SetBounds(const Rect& rect) {
  if (rect == rect_) return;
  rect_ = rect;
  // The new layout makes the overlay ask PlaceChild again, which reads the updated rect_.
  gtk_widget_queue_resize(view_);
}

void KitWebView::SetVisible(bool visible) { gtk_widget_set_visible(view_, visible); }

void KitWebView::SetSensitive(bool sensitive) { gtk_widget_set_sensitive(view_, sensitive); }

void KitWebView::ShowDevTools(std::function<void()> shown) {
  devToolsShown_ = std::move(shown);
  WebKitSettings* settings =
      WebKit().web_view_get_settings(reinterpret_cast<WebKitWebView*>(view_));
  // WebKit offers its inspector only with developer extras on, so this precedes showing it. The
  // signals are connected before the show as well, so the opening is not missed.
  WebKit().settings_set_enable_developer_extras(settings, TRUE);
  WebKitWebInspector* inspector =
      WebKit().web_view_get_inspector(reinterpret_cast<WebKitWebView*>(view_));
  // The inspector opens in a window of its own or, when it was attached
  // before, inside the view; either way it is the tools that opened.
  g_signal_connect(inspector, "open-window", G_CALLBACK(KitWebViewSignals::OnDevToolsOpened), this);
  g_signal_connect(inspector, "attach", G_CALLBACK(KitWebViewSignals::OnDevToolsOpened), this);
  WebKit().web_inspector_show(inspector);
}

}  // namespace ui
