#include "ui/kit/web_view_placeholder.h"

namespace ui {

void WebViewPlaceholder::SetUrl(const std::string& url) {
  url_ = url;
  Notify();
}

void WebViewPlaceholder::SetObserver(Observer observer) {
  observer_ = std::move(observer);
  Notify();
}

void WebViewPlaceholder::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "url") {
    SetUrl(value);
  } else {
    Control::SetAttribute(name, value);
  }
}

void WebViewPlaceholder::SetPos(const Rect& pos) {
  // Compared before the base class takes the new rectangle, since the observer must run after it.
  const bool moved = pos != GetPos();
  Control::SetPos(pos);
  if (moved) Notify();
}

void WebViewPlaceholder::NotifyLoadEnd() {
  if (loadEnd_) loadEnd_();
}

void WebViewPlaceholder::NotifyOpenLink(const std::string& url) {
  if (openLink_) openLink_(url);
}

void WebViewPlaceholder::SetDevToolsView(WebViewPlaceholder* view) {
  devTools_ = view;
  devToolsAlive_ = view != nullptr ? view->GetWeakFlag() : std::weak_ptr<const nbase::WeakFlag>();
  Notify();
}

WebViewPlaceholder* WebViewPlaceholder::GetDevToolsView() const {
  return devToolsAlive_.expired() ? nullptr : devTools_;
}

void WebViewPlaceholder::Notify() {
  if (observer_) observer_(*this);
}

}  // namespace ui
