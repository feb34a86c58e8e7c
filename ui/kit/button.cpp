#include "ui/kit/button.h"

namespace ui {
namespace {

ControlState StateOfImageName(const std::string& name, const std::string& prefix, bool& found) {
  found = true;
  if (name == prefix + "normalimage") return ControlState::Normal;
  if (name == prefix + "hotimage") return ControlState::Hot;
  if (name == prefix + "pushedimage") return ControlState::Pushed;
  if (name == prefix + "disabledimage") return ControlState::Disabled;
  found = false;
  return ControlState::Normal;
}

}  // namespace

Button::Button() { SetTextStyle(kTextCenter | kTextVCenter | kTextSingleLine); }

const ImageAttribute& Button::GetStateImage(ControlState state) const {
  return stateImages_[static_cast<size_t>(state)];
}

void Button::SetStateImage(ControlState state, const std::string& image) {
  stateImages_[static_cast<size_t>(state)].Set(image);
  Invalidate();
}

void Button::Activate() {
  if (!IsEnabled()) return;
  FireEvent(EventType::Click);
}

void Button::SetAttribute(const std::string& name, const std::string& value) {
  bool found = false;
  const ControlState state = StateOfImageName(name, "", found);
  if (found) {
    SetStateImage(state, value);
  } else {
    Label::SetAttribute(name, value);
  }
}

Size Button::EstimateContent(Size available) {
  // The normal image sets the button's natural size, and the text counts only when there is no
  // usable image. The other state images never affect the layout.
  ImageAttribute& normal = stateImages_[0];
  if (!normal.IsEmpty()) {
    if (!normal.loaded) {
      normal.image = LoadKitImage(ResolveImagePath(normal.file));
      // Set even if loading gave no image, so a missing file is not looked up again at each
      // layout.
      normal.loaded = true;
    }
    if (normal.image) {
      // A source rectangle shows just part of the image, so its size is the one that counts.
      if (!normal.source.IsEmpty()) return {normal.source.Width(), normal.source.Height()};
      return {normal.image->Width(), normal.image->Height()};
    }
  }
  return Label::EstimateContent(available);
}

void Button::PaintImageSet(RenderContext& context,
                           std::array<ImageAttribute, kControlStateCount>& images) {
  auto& normal = images[0];
  auto& hot = images[1];
  auto& pushed = images[2];
  auto& disabled = images[3];
  switch (GetState()) {
    case ControlState::Disabled:
      if (!DrawImage(context, disabled)) DrawImage(context, normal);
      return;
    case ControlState::Pushed:
      if (!DrawImage(context, pushed) && !DrawImage(context, hot)) DrawImage(context, normal);
      return;
    default:
      break;
  }
  // Normal under the hot image, which fades in and out over it.
  const int hotAlpha = GetHotAlpha();
  if (hotAlpha < 255 || hot.IsEmpty()) DrawImage(context, normal);
  if (hotAlpha > 0) DrawImage(context, hot, static_cast<uint8_t>(hotAlpha));
}

void Button::PaintStateImages(RenderContext& context) { PaintImageSet(context, stateImages_); }

void Button::ClearImageCache() {
  Label::ClearImageCache();
  for (auto& image : stateImages_) image.ClearCache();
}

void Button::OnMouseEnter(Point point) {
  if (IsEnabled()) {
    SetState(ControlState::Hot);
    StartHotFade(true);
  }
  Label::OnMouseEnter(point);
}

void Button::OnMouseLeave() {
  if (IsEnabled()) {
    SetState(ControlState::Normal);
    StartHotFade(false);
  }
  Label::OnMouseLeave();
}

void Button::OnButtonDown(Point point, MouseButton button) {
  if (IsEnabled() && button == MouseButton::Left) SetState(ControlState::Pushed);
  Label::OnButtonDown(point, button);
}

void Button::OnButtonUp(Point point, MouseButton button, bool inside) {
  if (!IsEnabled()) return;
  SetState(inside ? ControlState::Hot : ControlState::Normal);
  if (!inside) StartHotFade(false);
  const auto alive = GetWeakFlag();
  Label::OnButtonUp(point, button, inside);
  // The click last: its handler may remove this button.
  if (!alive.expired() && inside && button == MouseButton::Left) Activate();
}

bool Button::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (key != KitKey::Return && key != KitKey::Space) return false;
  Activate();
  return true;
}

}  // namespace ui
