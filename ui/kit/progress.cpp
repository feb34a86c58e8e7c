/*
 * Keeps a value inside a range and paints the filled share of the control. Changes of value or
 * limit go through the clamp in SetValue, and ProgressRect turns the result into the rectangle
 * that PaintStateImages fills, colour first and image over it.
 */
#include "ui/kit/progress.h"

#include <algorithm>

#include "ui/kit/attribute_text.h"

namespace ui {

void Progress::SetValue(double value) {
  // std::clamp needs ordered bounds, so a max below min counts as min: min 50 and max 20 pin the
  // value to 50.
  value = std::clamp(value, static_cast<double>(min_), static_cast<double>(std::max(min_, max_)));
  if (value == value_) return;
  value_ = value;
  Invalidate();
}

void Progress::SetMinValue(int value) {
  min_ = value;
  SetValue(value_);
  // Needed even when the value stands, because the share it fills may have changed.
  Invalidate();
}

void Progress::SetMaxValue(int value) {
  max_ = value;
  SetValue(value_);
  Invalidate();
}

Rect Progress::ProgressRect() const {
  Rect rect = GetPos();
  if (max_ <= min_) return {rect.left, rect.top, rect.left, rect.bottom};
  const double part = (value_ - min_) / (max_ - min_);
  if (horizontal_) {
    // Adding 0.5 rounds to the nearest pixel: 25 of 0..100 on a width of 130 gives 32.5, so 33.
    rect.right = rect.left + static_cast<int>(rect.Width() * part + 0.5);
  } else {
    rect.top = rect.bottom - static_cast<int>(rect.Height() * part + 0.5);
  }
  return rect;
}

void Progress::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "value") {
    // Clamped to the range set so far, so a value of 150 read ahead of a max of 200 ends at 100.
    SetValue(ParseInt(value));
  } else if (name == "min") {
    SetMinValue(ParseInt(value));
  } else if (name == "max") {
    SetMaxValue(ParseInt(value));
  } else if (name == "horizontal") {
    horizontal_ = ParseBool(value);
  } else if (name == "foreimage") {
    foreImage_.Set(value);
  } else if (name == "forecolor") {
    foreColor_ = value;
  } else {
    Label::SetAttribute(name, value);
  }
}

void Progress::PaintStateImages(RenderContext& context) {
  const Rect part = ProgressRect();
  if (part.IsEmpty()) return;
  if (!foreColor_.empty()) context.FillRect(part, ResolveColor(foreColor_));
  if (foreImage_.IsEmpty()) return;
  // The whole image under a clip, so that it uncovers rather than squeezes.
  context.PushClip(part);
  DrawImage(context, foreImage_);
  context.PopClip();
}

void Progress::ClearImageCache() {
  Label::ClearImageCache();
  foreImage_.ClearCache();
}

}  // namespace ui
