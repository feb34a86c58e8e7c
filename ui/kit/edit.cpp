/*
 * Edits one line of UTF-8 text whose caret counts code points, while the string itself is cut at
 * byte offsets; a table of code point starts, rebuilt from the current text, translates between
 * the two. Deleting keys and typed input build a new string and hand it to one step that stores
 * text and caret, then fires the change event. Setting the text from code takes another path,
 * without that event.
 */
#include "ui/kit/edit.h"

#include <algorithm>
#include <vector>

#include "ui/kit/attribute_text.h"
#include "ui/kit/text_metrics.h"

namespace ui {
namespace {

// Byte offsets of each code point's start, and the text's end.
std::vector<size_t> CodePointStarts(const std::string& text) {
  // Bytes of the form 10xxxxxx continue a code point and are skipped. "aé" is 61 C3 A9 and gives
  // {0, 1, 3}; the closing entry lets the end position be looked up too, so an empty text still
  // gives {0}.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  starts.push_back(text.size());
  return starts;
}

int CodePointCount(const std::string& text) {
  return static_cast<int>(CodePointStarts(text).size()) - 1;
}

}  // namespace

Edit::Edit() {
  SetTextStyle(kTextLeft | kTextVCenter | kTextSingleLine);
  SetCursor(CursorKind::IBeam);
}

void Edit::SetCaret(int position) {
  caret_ = std::clamp(position, 0, CodePointCount(GetLiteralText()));
  Invalidate();
}

void Edit::SetText(const std::string& text) {
  std::string value = text;
  if (maxChar_ > 0 && CodePointCount(value) > maxChar_) {
    value.resize(CodePointStarts(value)[static_cast<size_t>(maxChar_)]);
  }
  Label::SetText(value);
  caret_ = CodePointCount(value);
}

void Edit::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "number") {
    SetDigitsOnly(ParseBool(value));
  } else if (name == "maxchar") {
    SetMaxChar(ParseInt(value));
  } else if (name == "readonly") {
    SetReadOnly(ParseBool(value));
  } else {
    Label::SetAttribute(name, value);
  }
}

void Edit::OnButtonDown(Point point, MouseButton button) {
  if (IsEnabled()) SetCaret(CodePointCount(GetLiteralText()));
  Label::OnButtonDown(point, button);
}

// Goes to Label::SetText because this class's own SetText would send the caret to the end. The
// event comes last, so handlers see the new text and caret together.
void Edit::ReplaceText(std::string text, int caret) {
  Label::SetText(text);
  caret_ = caret;
  FireEvent(EventType::TextChange);
}

bool Edit::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (!IsEnabled()) return false;
  const std::string text = GetLiteralText();
  const std::vector<size_t> starts = CodePointStarts(text);
  const int count = static_cast<int>(starts.size()) - 1;
  const auto at = [&](int index) { return starts[static_cast<size_t>(index)]; };
  switch (key) {
    case KitKey::Return:
      FireEvent(EventType::Return);
      return true;
    case KitKey::Left:
      SetCaret(caret_ - 1);
      return true;
    case KitKey::Right:
      SetCaret(caret_ + 1);
      return true;
    case KitKey::Home:
      SetCaret(0);
      return true;
    case KitKey::End:
      SetCaret(count);
      return true;
    case KitKey::Backspace:
      if (readOnly_ || caret_ == 0) return true;
      // With "aéb" and the caret at 2 the starts are {0, 1, 3, 4}: byte 0 and the bytes from 3 on
      // stay, giving "ab" with the caret at 1.
      ReplaceText(text.substr(0, at(caret_ - 1)) + text.substr(at(caret_)), caret_ - 1);
      return true;
    case KitKey::Delete:
      if (readOnly_ || caret_ >= count) return true;
      ReplaceText(text.substr(0, at(caret_)) + text.substr(at(caret_ + 1)), caret_);
      return true;
    default:
      return false;
  }
}

bool Edit::OnTextInput(std::string_view input) {
  if (!IsEnabled() || readOnly_) return false;
  std::string accepted;
  for (char c : input) {
    if (c == '\r' || c == '\n') continue;
    if (digitsOnly_ && (c < '0' || c > '9')) continue;
    accepted += c;
  }
  const std::string text = GetLiteralText();
  // With a limit of 5, three characters present and four typed, room is 2 and the first two go in.
  // Without a limit, room equals the typed count, so the minimum below cuts nothing.
  int room = maxChar_ > 0 ? maxChar_ - CodePointCount(text) : CodePointCount(accepted);
  if (room <= 0 || accepted.empty()) return true;
  const std::vector<size_t> addStarts = CodePointStarts(accepted);
  const int adding = std::min(room, static_cast<int>(addStarts.size()) - 1);
  accepted.resize(addStarts[static_cast<size_t>(adding)]);
  const size_t split = CodePointStarts(text)[static_cast<size_t>(caret_)];
  ReplaceText(text.substr(0, split) + accepted + text.substr(split), caret_ + adding);
  return true;
}

void Edit::OnKillFocus() { Label::OnKillFocus(); }

void Edit::PaintText(RenderContext& context) {
  Label::PaintText(context);
  if (!IsFocused()) return;
  const std::string text = GetLiteralText();
  const auto font = KitFontOrDefault(GetFont());
  const std::string before = text.substr(0, CodePointStarts(text)[static_cast<size_t>(caret_)]);
  const Rect inner = GetPos().Deflate(GetTextPadding());
  // Measuring from the left edge on one line matches the left, single-line style set in the
  // constructor.
  const int x = inner.left + GetTextMetrics().Measure(before, *font, 0, kTextSingleLine).cx;
  const int height = FixedTextMetrics::LineHeight(*font);
  const int top = inner.top + (inner.Height() - height) / 2;
  const std::string color = CurrentTextColor();
  context.FillRect({x, top, x + 1, top + height},
                   color.empty() ? 0xFF000000u : ResolveColor(color));
}

}  // namespace ui
