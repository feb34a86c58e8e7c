// The pre-download's confirmation: how much the next version's files take
// and how much room the drive of the pre-download folder has, answered 1
// (confirm) or 0 (cancel, close, Escape) once, posted to thread 0 after the
// form has begun to close. Made with new; the kit deletes it after its
// window is gone. UI thread.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "ui/kit/window.h"

namespace ui {

class Label;

class PreDlcForm final : public Window {
 public:
  inline static constexpr char kClassName[] = "PreDlcForm";
  static constexpr std::string_view kSkinFile = "predlc/skin.xml";
  static constexpr std::array<std::string_view, 9> kControlNames = {
      "btn_close",       "btn_cancel",      "btn_confirm",      "size_box",        "space_box",
      "text_size_title", "text_size_value", "text_space_title", "text_space_value"};

  explicit PreDlcForm(std::function<void(int)> callback);

  // Creates the form over owner, disables it, centres and shows it with
  // the focus. False when no window could be made: the callback is not
  // kept and the caller still owns (and deletes) this.
  bool ShowModal(Window* owner);

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "predlc"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;
  bool OnSysCommand(uintptr_t command) override;

  // The offer's size and the drive's free space; the space stays empty
  // when the drive cannot be read.
  void ShowSizes();

 private:
  void Answer(int answer);
  void PutValueFirst(const char* rowName);

  Label* sizeValue_ = nullptr;
  Label* spaceValue_ = nullptr;
  std::function<void(int)> callback_;
  bool answered_ = false;
};

}  // namespace ui
