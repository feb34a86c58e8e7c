#include "ui/kit/check_box.h"

#include "ui/kit/attribute_text.h"

namespace ui {
namespace {

bool SelectedStateOf(const std::string& name, const std::string& suffix, ControlState& state) {
  // The order must match the ControlState values, since the index is cast to the enum.
  // "selectedhotimage" with the suffix "image" matches at index 1 and gives kHot.
  static const char* const kStates[] = {"normal", "hot", "pushed", "disabled"};
  for (int i = 0; i < kControlStateCount; ++i) {
    if (name == std::string("selected") + kStates[i] + suffix) {
      state = static_cast<ControlState>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void CheckBox::Selected(bool selected, bool quiet) {
  if (selected == selected_) return;
  selected_ = selected;
  Invalidate();
  if (!quiet) FireEvent(selected ? EventType::Select : EventType::Unselect);
}

const ImageAttribute& CheckBox::GetSelectedStateImage(ControlState state) const {
  return selectedImages_[static_cast<size_t>(state)];
}

void CheckBox::SetSelectedStateImage(ControlState state, const std::string& image) {
  selectedImages_[static_cast<size_t>(state)].Set(image);
  Invalidate();
}

void CheckBox::SetSelectedStateTextColor(ControlState state, const std::string& color) {
  selectedTextColors_[static_cast<size_t>(state)] = color;
  Invalidate();
}

void CheckBox::Activate() {
  if (!IsEnabled()) return;
  const auto alive = GetWeakFlag();
  Selected(!selected_);
  if (!alive.expired()) FireEvent(EventType::Click);
}

void CheckBox::SetAttribute(const std::string& name, const std::string& value) {
  ControlState state = ControlState::Normal;
  if (name == "selected") {
    Selected(ParseBool(value), true);
  } else if (SelectedStateOf(name, "image", state)) {
    SetSelectedStateImage(state, value);
  } else if (SelectedStateOf(name, "textcolor", state)) {
    SetSelectedStateTextColor(state, value);
  } else {
    Button::SetAttribute(name, value);
  }
}

void CheckBox::PaintStateImages(RenderContext& context) {
  // The normal selected image decides for the whole set. Without it the plain images are used,
  // even if other selected ones exist.
  if (selected_ && !selectedImages_[0].IsEmpty()) {
    PaintImageSet(context, selectedImages_);
  } else {
    Button::PaintStateImages(context);
  }
}

void CheckBox::ClearImageCache() {
  Button::ClearImageCache();
  for (auto& image : selectedImages_) image.ClearCache();
}

std::string CheckBox::CurrentTextColor() const {
  if (selected_) {
    // The colour for the current state comes first, then the normal selected colour, then whatever
    // the button would use.
    const std::string& own = selectedTextColors_[static_cast<size_t>(GetState())];
    if (!own.empty()) return own;
    if (!selectedTextColors_[0].empty()) return selectedTextColors_[0];
  }
  return Button::CurrentTextColor();
}

}  // namespace ui
