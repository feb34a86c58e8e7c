// A one-line text box: typed text goes in at the caret, digits only when
// asked, up to a maximum length; fires kTextChange on each change, kReturn
// on Enter and kKillFocus when the focus leaves. UI thread only.
#pragma once

#include <string>

#include "ui/kit/label.h"

namespace ui {

class Edit : public Label {
 public:
  Edit();
  std::string GetType() const override { return "Edit"; }

  bool IsDigitsOnly() const { return digitsOnly_; }
  void SetDigitsOnly(bool digits) { digitsOnly_ = digits; }
  // In characters; 0 for no limit.
  int GetMaxChar() const { return maxChar_; }
  void SetMaxChar(int count) { maxChar_ = count; }
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // The caret, in characters from the start.
  int GetCaret() const { return caret_; }
  void SetCaret(int position);

  // Sets the text as typed text would be trimmed to the limits, with no
  // kTextChange; the caret goes to the end.
  void SetText(const std::string& text) override;

  bool IsFocusable() const override { return IsEnabled() && IsKeyboardEnabled(); }
  void SetAttribute(const std::string& name, const std::string& value) override;
  void OnButtonDown(Point point, MouseButton button) override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;
  bool OnTextInput(std::string_view text) override;
  void OnKillFocus() override;
  void PaintText(RenderContext& context) override;

 private:
  void ReplaceText(std::string text, int caret);
  bool digitsOnly_ = false;
  bool readOnly_ = false;
  int maxChar_ = 0;
  int caret_ = 0;
};

}  // namespace ui
