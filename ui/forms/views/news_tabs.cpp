#include "ui/forms/views/news_tabs.h"

#include <memory>
#include <utility>

#include "ui/kit/skin_builder.h"

namespace ui {

namespace {

constexpr int kFullHotAlpha = 255;

}  // namespace

bool TabLabel::Build(Window* window) {
  return FillBoxFromSkin(*this, std::string(kSkinFile), window);
}

void TabLabel::Init() {
  name_ = FindSubControlAs<Label>("tab_name");
  line_ = FindSubControl("tab_line");
  AttachEvent(EventType::MouseEnter,
              ToWeakCallback([this](const EventArgs& args) { return OnMouseEnterLabel(args); }));
  AttachEvent(EventType::MouseLeave,
              ToWeakCallback([this](const EventArgs& args) { return OnMouseLeaveLabel(args); }));
}

bool TabLabel::OnMouseEnterLabel(const EventArgs& /*args*/) {
  if (name_ == nullptr) return true;
  name_->SetState(ControlState::Hot);
  name_->SetHotAlpha(kFullHotAlpha);
  name_->Invalidate();
  return true;
}

// The selected tab keeps its look: its name is disabled by the selection.
bool TabLabel::OnMouseLeaveLabel(const EventArgs& /*args*/) {
  if (name_ == nullptr || IsSelected()) return true;
  name_->SetState(ControlState::Normal);
  name_->Invalidate();
  return true;
}

NewsItem::NewsItem(OpenLinkKey open) : open_(std::move(open)) {}

bool NewsItem::Build(Window* window) {
  return FillBoxFromSkin(*this, std::string(kSkinFile), window);
}

void NewsItem::Init(const std::string& text, const std::string& date, const std::string& toolTip,
                    const std::string& linkKey) {
  content_ = FindSubControlAs<Label>("news_content");
  date_ = FindSubControlAs<Label>("news_date");
  linkKey_ = linkKey;
  if (content_ != nullptr) {
    content_->AttachEvent(EventType::ButtonDown, ToWeakCallback([this](const EventArgs& args) {
                            return OnContentButtonDown(args);
                          }));
    content_->SetText(text);
    content_->SetToolTipText(toolTip);
  }
  if (date_ != nullptr) date_->SetText(date);
}

bool NewsItem::OnContentButtonDown(const EventArgs& args) {
  if (args.sender == content_ && open_) open_(linkKey_);
  return true;
}

TabPage::TabPage(OpenLinkKey open) : open_(std::move(open)) {}

bool TabPage::Build(Window* window) {
  return FillBoxFromSkin(*this, std::string(kSkinFile), window);
}

bool TabPage::AddNewsItem(const std::string& text, const std::string& date,
                          const std::string& toolTip, const std::string& linkKey) {
  auto item = std::make_unique<NewsItem>(open_);
  if (!item->Build(GetWindow())) return false;
  NewsItem* added = item.get();
  if (!Add(std::move(item))) return false;
  added->Init(text, date, toolTip, linkKey);
  while (GetCount() > kMaxNewsItems) RemoveAt(0);
  return true;
}

}  // namespace ui
