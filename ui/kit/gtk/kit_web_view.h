// A web page laid over part of a kit window: a WebKit view inside the
// window's overlay, at a rectangle in client coordinates. The page's files
// (cache, storage) live in one data folder for all views. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/kit/geometry.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkOverlay GtkOverlay;

namespace ui {

// The web runtime is switched on by a "cef" folder beside the program.
bool WebRuntimePresent(const std::string& programFolder);
// Sets where the views keep their data; before the first view only.
void SetWebDataFolder(const std::string& folder);

class KitWebView {
 public:
  KitWebView(GtkOverlay* overlay, const Rect& rect);
  // Takes the view out of its overlay.
  ~KitWebView();
  KitWebView(const KitWebView&) = delete;
  KitWebView& operator=(const KitWebView&) = delete;

  // Loads url unless it is the one loaded or loading already; an empty one
  // shows a blank page.
  void LoadUrl(const std::string& url);
  void SetBounds(const Rect& rect);
  void SetVisible(bool visible);
  void SetSensitive(bool sensitive);
  // Opens the page's developer tools (the web inspector) in their own
  // window; handler is told once they have opened.
  void ShowDevTools(std::function<void()> shown);
  // Told when a load has ended, and when the page asks for an address that
  // goes to the browser (DecideWebRequest); the view itself never opens a
  // window or follows a link the player clicked.
  void SetLoadEndHandler(std::function<void()> handler) { loadEnd_ = std::move(handler); }
  void SetOpenLinkHandler(std::function<void(const std::string&)> handler) {
    openLink_ = std::move(handler);
  }

  const Rect& bounds() const { return rect_; }
  const std::string& url() const { return url_; }
  // The last load has finished (successfully or not).
  bool loadFinished() const { return loadFinished_; }
  GtkWidget* widget() const { return view_; }

 private:
  GtkOverlay* overlay_;
  GtkWidget* view_;
  Rect rect_;
  std::string url_;
  bool loadFinished_ = false;
  std::function<void()> loadEnd_;
  std::function<void(const std::string&)> openLink_;
  std::function<void()> devToolsShown_;

  friend struct KitWebViewSignals;
};

}  // namespace ui
