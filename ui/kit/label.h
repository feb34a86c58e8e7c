// A control that draws one text: font by id, a text colour per state (by
// colour name or value), alignment, padding, single or multi-line. Auto
// sizes measure the text through TextMetrics. UI thread only.
#pragma once

#include <array>
#include <string>

#include "ui/kit/control.h"
#include "ui/kit/text_style.h"

namespace ui {

class Label : public Control {
 public:
  Label();
  std::string GetType() const override { return "Label"; }

  const std::string& GetFont() const { return font_; }
  void SetFont(const std::string& fontId);
  // Colour names or values per state; an empty one falls back to normal.
  const std::string& GetStateTextColor(ControlState state) const;
  void SetStateTextColor(ControlState state, const std::string& color);
  void SetTextColor(const std::string& color) { SetStateTextColor(ControlState::Normal, color); }
  TextStyle GetTextStyle() const { return textStyle_; }
  void SetTextStyle(TextStyle style);
  bool IsMultiLine() const { return (textStyle_ & kTextSingleLine) == 0; }
  void SetMultiLine(bool multi);
  const Rect& GetTextPadding() const { return textPadding_; }
  void SetTextPadding(const Rect& padding, bool dpiScale = true);

  void SetText(const std::string& text) override;
  void SetTextId(const std::string& key) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  Size EstimateContent(Size available) override;
  void PaintText(RenderContext& context) override;

 protected:
  // The colour to draw with in the current state.
  virtual std::string CurrentTextColor() const;
  // The text to draw; Edit overrides.
  virtual std::string DisplayText() const { return GetText(); }
  std::array<std::string, kControlStateCount> textColors_;

 private:
  std::string font_;
  TextStyle textStyle_;
  Rect textPadding_;
};

}  // namespace ui
