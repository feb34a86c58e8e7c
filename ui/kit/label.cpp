/*
 * Measures and paints one text with a font looked up by id at each use, so a reloaded font table
 * takes effect without touching the label. Changes that can alter the measured size call
 * ArrangeAncestor, while a colour change just repaints. SetAttribute maps markup names onto the
 * same setters, so both ways in have the same effects. EstimateContent and PaintText both take
 * their text from DisplayText, which keeps size and drawing in step when a subclass overrides it.
 */
#include "ui/kit/label.h"

#include <algorithm>

#include "ui/kit/attribute_text.h"
#include "ui/kit/text_metrics.h"

namespace ui {

Label::Label() : textStyle_(kTextLeft | kTextVCenter | kTextSingleLine) {}

void Label::SetFont(const std::string& fontId) {
  font_ = fontId;
  ArrangeAncestor();
  Invalidate();
}

const std::string& Label::GetStateTextColor(ControlState state) const {
  return textColors_[static_cast<size_t>(state)];
}

void Label::SetStateTextColor(ControlState state, const std::string& color) {
  textColors_[static_cast<size_t>(state)] = color;
  Invalidate();
}

void Label::SetTextStyle(TextStyle style) {
  textStyle_ = style;
  ArrangeAncestor();
  Invalidate();
}

void Label::SetMultiLine(bool multi) {
  // Both flags are cleared first so that exactly one of them is set afterwards.
  TextStyle style = textStyle_ & ~(kTextSingleLine | kTextWordBreak);
  style |= multi ? kTextWordBreak : kTextSingleLine;
  SetTextStyle(style);
}

void Label::SetTextPadding(const Rect& padding, bool dpiScale) {
  textPadding_ = dpiScale ? ScaleRect(padding) : padding;
  ArrangeAncestor();
}

void Label::SetText(const std::string& text) {
  Control::SetText(text);
  ArrangeAncestor();
}

void Label::SetTextId(const std::string& key) {
  Control::SetTextId(key);
  ArrangeAncestor();
}

void Label::SetAttribute(const std::string& name, const std::string& value) {
  auto setFlag = [this](TextStyle flag, bool on) {
    SetTextStyle(on ? (textStyle_ | flag) : (textStyle_ & ~flag));
  };
  if (name == "font") {
    SetFont(value);
  } else if (name == "normaltextcolor" || name == "textcolor") {
    SetStateTextColor(ControlState::Normal, value);
  } else if (name == "hottextcolor") {
    SetStateTextColor(ControlState::Hot, value);
  } else if (name == "pushedtextcolor") {
    SetStateTextColor(ControlState::Pushed, value);
  } else if (name == "disabledtextcolor") {
    SetStateTextColor(ControlState::Disabled, value);
  } else if (name == "align") {
    // Left alignment is the absence of both flags, so "left" and unknown values end up there.
    // Clearing first keeps center and right from being set together.
    TextStyle style = textStyle_ & ~(kTextCenter | kTextRight);
    if (value == "center") style |= kTextCenter;
    if (value == "right") style |= kTextRight;
    SetTextStyle(style);
  } else if (name == "textvalign") {
    // Works like align: with neither flag set the text sits at the top, which is also the result
    // for an unknown value.
    TextStyle style = textStyle_ & ~(kTextVCenter | kTextBottom);
    if (value == "center" || value == "vcenter") style |= kTextVCenter;
    if (value == "bottom") style |= kTextBottom;
    SetTextStyle(style);
  } else if (name == "singleline") {
    // The inverse of multiline: singleline="false" turns word wrapping on. When both attributes
    // are given, the later one wins.
    SetMultiLine(!ParseBool(value));
  } else if (name == "multiline") {
    SetMultiLine(ParseBool(value));
  } else if (name == "endellipsis") {
    setFlag(kTextEndEllipsis, ParseBool(value));
  } else if (name == "textpadding") {
    SetTextPadding(ParseRect(value));
  } else {
    Control::SetAttribute(name, value);
  }
}

// Takes the larger of padded text and background image on each axis. Text of 80x16 with 5 px
// padding on every side needs 90x26; a 120x20 image makes the result 120x26. An empty text still
// counts its padding.
Size Label::EstimateContent(Size available) {
  const std::string text = DisplayText();
  const auto font = KitFontOrDefault(font_);
  const int padX = textPadding_.left + textPadding_.right;
  const int padY = textPadding_.top + textPadding_.bottom;
  Size size;
  if (!text.empty()) {
    // The measurer gets the width left inside the padding, held at 0 when the padding takes it
    // all.
    const int maxWidth = available.cx > padX ? available.cx - padX : 0;
    size = GetTextMetrics().Measure(text, *font, maxWidth, textStyle_);
  }
  // A background image sizes an auto label too (a logo without text).
  const Size image = Control::EstimateContent(available);
  return {std::max(size.cx + padX, image.cx), std::max(size.cy + padY, image.cy)};
}

std::string Label::CurrentTextColor() const {
  const std::string& own = textColors_[static_cast<size_t>(GetState())];
  return own.empty() ? textColors_[0] : own;
}

void Label::PaintText(RenderContext& context) {
  const std::string text = DisplayText();
  if (text.empty()) return;
  const std::string color = CurrentTextColor();
  // With no colour for the state and none for normal, the text is drawn opaque black.
  const ArgbColor value = color.empty() ? 0xFF000000u : ResolveColor(color);
  context.DrawText(text, GetPos().Deflate(textPadding_), *KitFontOrDefault(font_), value,
                   textStyle_);
}

}  // namespace ui
