// The install folder form: where the game will be installed, with the
// space needed and free there, a button that picks another folder and the
// install button. A picked folder becomes the game folder at once, inside
// a subfolder "Emberfall Game"; the form answers 1 (install) or 0
// (cancelled) to its callback, posted to thread 0 after it has begun to
// close. Made with new; the kit deletes it after its window is gone. UI
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/kit/window.h"

namespace ui {

class Label;

// The game folder inside a picked folder: "<picked>/Emberfall Game", with
// no second "/" after a root. Nothing when the folder's text would not fit
// a path of 259 characters (UTF-16 units): such a path is refused, never cut.
std::optional<std::string> GameFolderIn(const std::string& picked);

class SetupPathForm final : public Window {
 public:
  inline static constexpr char kClassName[] = "SetupPathForm";
  static constexpr std::string_view kSkinFile = "setup/skin.xml";
  static constexpr std::array<std::string_view, 6> kControlNames = {
      "text_set_path", "lable_need_space", "lable_free_space", "btn_ok", "btn_change", "btn_close"};
  static constexpr std::array<std::string_view, 4> kTextIds = {
      "STRING_INSTALL_NEED_SPACE", "STRING_INSTALL_FREE_SPACE", "STRING_ERROR_INVALID_DISKSPACE",
      "STRING_ERROR_GAME_PATH_TOO_LONG"};
  static constexpr char kGameSubfolder[] = "Emberfall Game";

  explicit SetupPathForm(std::function<void(int)> callback);

  // Creates the window over owner, disables it and shows the form with the
  // focus. False when no window could be made: the caller still owns this.
  bool ShowModal(Window* owner);

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "setup"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;
  bool OnSysCommand(uintptr_t command) override;

  void Confirm();
  void Cancel();
  void OnChangeClick();
  // Shows the game folder inside folder with its drive's space; with store
  // it becomes the settings' game folder, saved. A drive whose space
  // cannot be read, or a path too long, is said in a notice and changes
  // nothing.
  void SetPath(const std::string& folder, bool store);

 private:
  bool OnClick(const EventArgs& args);
  void Answer(int answer);
  void ShowSpace(const std::string& gameFolder, uint64_t available);

  Label* pathLabel_ = nullptr;
  Label* needSpaceLabel_ = nullptr;
  Label* freeSpaceLabel_ = nullptr;
  std::function<void(int)> callback_;
  bool answered_ = false;
};

}  // namespace ui
