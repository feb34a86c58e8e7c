// A button with a selected state: its own images and text colours while
// selected; a click toggles it, firing kSelect or kUnselect. UI thread
// only.
#pragma once

#include <array>
#include <string>

#include "ui/kit/button.h"

namespace ui {

class CheckBox : public Button {
 public:
  std::string GetType() const override { return "CheckBox"; }

  bool IsSelected() const { return selected_; }
  // quiet: no kSelect / kUnselect event.
  virtual void Selected(bool selected, bool quiet = false);

  const ImageAttribute& GetSelectedStateImage(ControlState state) const;
  void SetSelectedStateImage(ControlState state, const std::string& image);
  void SetSelectedStateTextColor(ControlState state, const std::string& color);
  void Activate() override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintStateImages(RenderContext& context) override;
  void ClearImageCache() override;

 protected:
  std::string CurrentTextColor() const override;
  bool selected_ = false;

 private:
  std::array<ImageAttribute, kControlStateCount> selectedImages_;
  std::array<std::string, kControlStateCount> selectedTextColors_;
};

}  // namespace ui
