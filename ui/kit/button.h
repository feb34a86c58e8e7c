// A label that can be pressed: state images (normal, hot, pushed,
// disabled) with the hot image fading in and out, a click on a release
// over it, and Enter or Space while it has the focus. UI thread only.
#pragma once

#include <array>
#include <string>

#include "ui/kit/label.h"

namespace ui {

class Button : public Label {
 public:
  Button();
  std::string GetType() const override { return "Button"; }

  const ImageAttribute& GetStateImage(ControlState state) const;
  void SetStateImage(ControlState state, const std::string& image);
  // Clicks as a release over the button does.
  virtual void Activate();

  bool IsFocusable() const override { return IsEnabled() && IsKeyboardEnabled(); }
  void SetAttribute(const std::string& name, const std::string& value) override;
  Size EstimateContent(Size available) override;
  void PaintStateImages(RenderContext& context) override;
  void ClearImageCache() override;
  void OnMouseEnter(Point point) override;
  void OnMouseLeave() override;
  void OnButtonDown(Point point, MouseButton button) override;
  void OnButtonUp(Point point, MouseButton button, bool inside) override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;

 protected:
  // Draws the images of one set (plain or selected) for the state.
  void PaintImageSet(RenderContext& context,
                     std::array<ImageAttribute, kControlStateCount>& images);
  std::array<ImageAttribute, kControlStateCount> stateImages_;
};

}  // namespace ui
