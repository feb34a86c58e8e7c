// A progress bar: the fore image (or fore colour) covers the part of the
// control that value takes between min and max. UI thread only.
#pragma once

#include <string>

#include "ui/kit/label.h"

namespace ui {

class Progress : public Label {
 public:
  std::string GetType() const override { return "Progress"; }

  double GetValue() const { return value_; }
  // Clamped to [min, max]; redraws when it changes.
  void SetValue(double value);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  bool IsHorizontal() const { return horizontal_; }
  // The filled part of the control's rectangle.
  Rect ProgressRect() const;

  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintStateImages(RenderContext& context) override;
  void ClearImageCache() override;

 private:
  double value_ = 0;
  int min_ = 0;
  int max_ = 100;
  bool horizontal_ = true;
  std::string foreColor_;
  ImageAttribute foreImage_;
};

}  // namespace ui
