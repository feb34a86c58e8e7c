// The launcher's message box: a title, a text, an optional detail and up to
// two buttons over its owner, answering 1 (yes) or 0 (no, Escape, the
// frame's close) once, posted to thread 0 after the box has begun to close.
// Made with new; the kit deletes it after its window is gone. UI thread.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/context/context_services.h"
#include "ui/kit/window.h"

namespace ui {

class Button;

class MsgBox final : public Window {
 public:
  inline static constexpr char kClassName[] = "MsgBox";
  static constexpr std::string_view kSkinFile = "msgbox/skin.xml";
  static constexpr std::array<std::string_view, 6> kControlNames = {"card",   "title",   "content",
                                                                    "detail", "btn_yes", "btn_no"};

  void SetTitle(MsgBoxText text) { title_ = std::move(text); }
  void SetContent(MsgBoxText text) { content_ = std::move(text); }
  void SetDetail(MsgBoxText text) { detail_ = std::move(text); }
  void SetButtonTexts(MsgBoxText noText, MsgBoxText yesText);
  // The box counts in the context's msgBoxOpen and takes itself out when it
  // closes; only boxes asked for through ShowMsgBoxAsync do.
  void SetCountsAsOpen(bool counts) { countsAsOpen_ = counts; }

  // Creates the window over owner, disables it and shows the box with the
  // focus; swapButtons gives the yes button the grey looks and the no button
  // the blue ones. False when no window could be made: nothing is shown,
  // the callback is not kept, and the caller still owns (and deletes) this.
  bool ShowModal(Window* owner, std::function<void(int)> callback, bool swapButtons);

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "msgbox"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;
  bool OnSysCommand(uintptr_t command) override;
  void Close(int code = 0) override;

 private:
  void Answer(int answer);
  void SwapButtonLooks();
  void AdjustHeightToContent();

  MsgBoxText title_;
  MsgBoxText content_;
  MsgBoxText detail_;
  MsgBoxText noText_;
  MsgBoxText yesText_;
  Button* noButton_ = nullptr;
  Button* yesButton_ = nullptr;
  std::function<void(int)> callback_;
  bool countsAsOpen_ = false;
  bool answered_ = false;
};

// Fills a label from a box text: the key as its text id, else the literal.
void ApplyBoxText(Control* control, const MsgBoxText& text);
// The text a box text shows now (the key's language text, else the literal).
std::string BoxTextValue(const MsgBoxText& text);

}  // namespace ui
