// The place of a web view in a window: it draws nothing itself and keeps
// the address to show; the GTK host lays a real web view over its
// rectangle and follows its moves and visibility. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/kit/control.h"

namespace ui {

class WebViewPlaceholder : public Control {
 public:
  std::string GetType() const override { return "WebView"; }

  const std::string& GetUrl() const { return url_; }
  void SetUrl(const std::string& url);
  // Told after the address, the rectangle or the visibility changed, its
  // own or an ancestor's (IsInternVisible), and once at once when set; the
  // host's view follows.
  using Observer = std::function<void(WebViewPlaceholder&)>;
  void SetObserver(Observer observer);

  // The page's own events, told by the host's view: a load has ended
  // (well or not), and the page asked to open an http(s) address in the
  // browser.
  using LoadEndHandler = std::function<void()>;
  using OpenLinkHandler = std::function<void(const std::string& url)>;
  void SetLoadEndHandler(LoadEndHandler handler) { loadEnd_ = std::move(handler); }
  void SetOpenLinkHandler(OpenLinkHandler handler) { openLink_ = std::move(handler); }
  void NotifyLoadEnd();
  void NotifyOpenLink(const std::string& url);

  // The view that shows this one's developer tools, or null (then the host
  // never opens them). Null again once that view has gone.
  void SetDevToolsView(WebViewPlaceholder* view);
  WebViewPlaceholder* GetDevToolsView() const;
  // Told by the host's view when its developer tools have opened.
  void NotifyDevToolsShown() { devToolsShown_ = true; }
  bool DevToolsShown() const { return devToolsShown_; }

  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetPos(const Rect& pos) override;
  void OnVisibilityChanged() override { Notify(); }

 private:
  void Notify();
  std::string url_;
  Observer observer_;
  LoadEndHandler loadEnd_;
  OpenLinkHandler openLink_;
  WebViewPlaceholder* devTools_ = nullptr;
  std::weak_ptr<const nbase::WeakFlag> devToolsAlive_;
  bool devToolsShown_ = false;
};

}  // namespace ui
