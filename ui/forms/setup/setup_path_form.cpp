/*
 * Lets the player choose the folder the game goes into, shows needed and free space, and posts 1
 * or 0 as the answer. InitWindow shows the stored folder; a newly picked one goes through SetPath,
 * which checks it, adds the game subfolder and stores it at once. Cancelling afterwards therefore
 * does not bring the earlier folder back. Buttons, keys and the frame's close all end in Answer,
 * which acts once.
 */
#include "ui/forms/setup/setup_path_form.h"

#include <utility>

#include "core/context/launcher_context.h"
#include "core/files/path_text.h"
#include "core/language/language_strings.h"
#include "core/language/text_format.h"
#include "core/settings/disk_space_check.h"
#include "core/text/size_text.h"
#include "core/text/utf16_length.h"
#include "ui/forms/boxes/folder_dialog.h"
#include "ui/forms/boxes/posted_answer.h"
#include "ui/kit/label.h"

namespace ui {

namespace {

std::string KeyText(const char* key) { return LanguageStrings::GetInstance().GetString(key); }

// The same query the install check asks, so the form and the check agree.
std::optional<uint64_t> AvailableSpace(const std::string& path) {
  // An empty path gets no query and looks to callers like a folder whose space cannot be read.
  return path.empty() ? std::nullopt : QueryFreeSpace(path);
}

}  // namespace

std::optional<std::string> GameFolderIn(const std::string& picked) {
  if (picked.empty()) return std::nullopt;
  std::string folder = JoinPath(picked, SetupPathForm::kGameSubfolder);
  // Measured after the join, since the subfolder counts too: a picked folder just within the limit
  // can still be refused.
  if (Utf16Length(folder) > kMaxGamePathLength) return std::nullopt;
  return folder;
}

SetupPathForm::SetupPathForm(std::function<void(int)> callback) : callback_(std::move(callback)) {}

bool SetupPathForm::ShowModal(Window* owner) {
  // When creation fails, false is returned and no answer is posted from here.
  if (!Create(owner, kClassName, WindowKind::Dialog)) return false;
  ShowModalDialog();
  return true;
}

void SetupPathForm::InitWindow() {
  // One handler on the root receives the clicks that bubble up and tells the buttons apart by
  // name.
  GetRoot()->AttachBubbledEvent(
      EventType::Click, ToWeakCallback([this](const EventArgs& args) { return OnClick(args); }));
  pathLabel_ = FindControlAs<Label>("text_set_path");
  needSpaceLabel_ = FindControlAs<Label>("lable_need_space");
  freeSpaceLabel_ = FindControlAs<Label>("lable_free_space");
  // The game folder as it stands: no subfolder added.
  const std::string gamePath = LauncherContext::Instance().settings.Get().gamePath;
  const std::optional<uint64_t> available = AvailableSpace(AbsolutePath(gamePath));
  if (!available) {
    LauncherContext::Instance().ShowErrorNotice("STRING_ERROR_INVALID_DISKSPACE");
    // The form stays open without its texts filled in, and the change button can still supply
    // another folder.
    return;
  }
  ShowSpace(gamePath, *available);
}

bool SetupPathForm::OnClick(const EventArgs& args) {
  // A missing sender gives an empty name, which matches no button.
  const std::string& name = args.sender != nullptr ? args.sender->GetName() : std::string();
  if (name == "btn_ok") {
    Confirm();
  } else if (name == "btn_change") {
    OnChangeClick();
  } else if (name == "btn_close") {
    Cancel();
  }
  return true;
}

bool SetupPathForm::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (key == KitKey::Escape) Cancel();
  if (key == KitKey::Return) Confirm();
  return false;
}

bool SetupPathForm::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return Window::OnSysCommand(command);
  // Taken over from the base so that the frame's close also posts the answer 0.
  Cancel();
  return true;
}

void SetupPathForm::Confirm() { Answer(1); }

void SetupPathForm::Cancel() { Answer(0); }

void SetupPathForm::Answer(int answer) {
  // A second key or click while the form fades out answers nothing.
  if (answered_ || IsClosing()) return;
  // Set before Close, so a call that comes back in while closing is turned away.
  answered_ = true;
  Close(0);
  PostAnswer(callback_, answer);
}

void SetupPathForm::OnChangeClick() {
  ShowFolderDialog(this, ToWeakCallback([this](int ok, const std::string& path) {
                     if (ok == 1) SetPath(path, true);
                   }));
}

void SetupPathForm::SetPath(const std::string& folder, bool store) {
  // The picker gives an absolute folder already.
  const std::string picked = folder.empty() ? folder : AbsolutePath(folder);
  // Asked of the picked folder, as the game subfolder need not exist yet. An empty pick also ends
  // here.
  const std::optional<uint64_t> available = AvailableSpace(picked);
  if (!available) {
    LauncherContext::Instance().ShowErrorNotice("STRING_ERROR_INVALID_DISKSPACE");
    return;
  }
  const std::optional<std::string> gameFolder = GameFolderIn(picked);
  if (!gameFolder) {
    LauncherContext::Instance().ShowErrorNotice("STRING_ERROR_GAME_PATH_TOO_LONG");
    return;
  }
  // Reached only after both checks, so a refused folder leaves the stored path and the labels as
  // they were.
  if (store) LauncherContext::Instance().StoreGamePath(*gameFolder);
  ShowSpace(*gameFolder, *available);
}

void SetupPathForm::ShowSpace(const std::string& gameFolder, uint64_t available) {
  if (pathLabel_ != nullptr) pathLabel_->SetText(gameFolder);
  if (needSpaceLabel_ != nullptr) {
    needSpaceLabel_->SetText(FormatLanguageText(KeyText("STRING_INSTALL_NEED_SPACE"),
                                                {FormatSizeText(kRequiredFreeBytes)}));
  }
  if (freeSpaceLabel_ != nullptr) {
    freeSpaceLabel_->SetText(
        FormatLanguageText(KeyText("STRING_INSTALL_FREE_SPACE"), {FormatSizeText(available)}));
    // Exactly the required amount counts as enough. Too little space changes the colour only;
    // Confirm does not look at it.
    freeSpaceLabel_->SetTextColor(available < kRequiredFreeBytes ? "red" : "graya2");
    freeSpaceLabel_->Invalidate();
  }
}

}  // namespace ui
