#include "ui/forms/views/scroll_page.h"

#include <utility>

#include "ui/kit/skin_builder.h"

namespace ui {

ScrollPage::ScrollPage(OpenLinkKey open) : open_(std::move(open)) {}

bool ScrollPage::Build(Window* window) {
  return FillBoxFromSkin(*this, std::string(kSkinFile), window);
}

void ScrollPage::Init(const std::string& image, const std::string& linkKey) {
  linkKey_ = linkKey;
  image_ = FindSubControl("bk_image");
  if (image_ == nullptr) return;
  image_->AttachEvent(EventType::ButtonDown, ToWeakCallback([this](const EventArgs& args) {
                        return OnImageButtonDown(args);
                      }));
  image_->SetBkImage(image);
}

bool ScrollPage::OnImageButtonDown(const EventArgs& args) {
  if (args.sender == image_ && open_) open_(linkKey_);
  return true;
}

bool ScrollDot::Build(Window* window) {
  return FillBoxFromSkin(*this, std::string(kSkinFile), window);
}

}  // namespace ui
