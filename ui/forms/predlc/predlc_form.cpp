/*
 * Asks in a modal dialog whether to go ahead, showing the pre-download's size and the free space
 * at its folder. Button clicks, Escape, Return and the system close all lead to Answer, which
 * closes the window and posts 1 for confirm or 0 for cancel to the callback.
 */
#include "ui/forms/predlc/predlc_form.h"

#include <memory>
#include <optional>
#include <utility>

#include "core/context/launcher_context.h"
#include "core/files/launcher_folders.h"
#include "core/files/path_text.h"
#include "core/settings/disk_space_check.h"
#include "core/skin/static_tables.h"
#include "core/text/size_text.h"
#include "ui/forms/boxes/posted_answer.h"
#include "ui/kit/label.h"

namespace ui {

PreDlcForm::PreDlcForm(std::function<void(int)> callback) : callback_(std::move(callback)) {}

bool PreDlcForm::ShowModal(Window* owner) {
  if (!Create(owner, kClassName, WindowKind::Dialog)) {
    // Without a window there is no answer; the caller learns of it from the false result alone.
    callback_ = nullptr;
    return false;
  }
  ShowModalDialog();
  return true;
}

void PreDlcForm::InitWindow() {
  GetRoot()->AttachBubbledEvent(EventType::Click, [this](const EventArgs& args) {
    const std::string& name = args.sender != nullptr ? args.sender->GetName() : std::string();
    if (name == "btn_confirm") {
      Answer(1);
    } else if (name == "btn_cancel" || name == "btn_close") {
      Answer(0);
    }
    return true;
  });
  sizeValue_ = FindControlAs<Label>("text_size_value");
  spaceValue_ = FindControlAs<Label>("text_space_value");
  if (sizeValue_ != nullptr) sizeValue_->SetText(std::string());
  if (spaceValue_ != nullptr) spaceValue_->SetText(std::string());
  // Arabic texts read from the right: the value comes before its title.
  if (LauncherContext::Instance().settings.Get().languageType == kArabicLanguageType) {
    PutValueFirst("size_box");
    PutValueFirst("space_box");
  }
  ShowSizes();
}

void PreDlcForm::PutValueFirst(const char* rowName) {
  auto* row = FindControlAs<Box>(rowName);
  if (row == nullptr) return;
  row->SetChildHorAlign(HorAlign::Right);
  // The row holds its title then its value; the value goes in front.
  if (row->GetCount() < 2) return;
  // With a title at 0 and a value at 1, the value is detached and put back at 0, which moves the
  // title to 1.
  Control* value = row->GetItemAt(row->GetCount() - 1);
  std::unique_ptr<Control> moved = row->Detach(value);
  if (moved) row->AddAt(std::move(moved), 0);
}

void PreDlcForm::ShowSizes() {
  LauncherContext& context = LauncherContext::Instance();
  if (sizeValue_ != nullptr) {
    const int64_t size = context.preDownloadSize.load();
    // A negative size shows as 0, since the cast to unsigned would turn it into an enormous
    // number.
    sizeValue_->SetText(FormatSizeText(static_cast<uint64_t>(size < 0 ? 0 : size)));
  }
  if (spaceValue_ != nullptr) {
    const std::optional<uint64_t> available = QueryFreeSpace(AbsolutePath(PreDownloadFolder()));
    // When the free space cannot be read the value stays blank rather than showing zero.
    spaceValue_->SetText(available ? FormatSizeText(*available) : std::string());
  }
}

bool PreDlcForm::OnKeyDown(KitKey key, uint32_t /*modifiers*/) {
  if (key == KitKey::Escape) Answer(0);
  if (key == KitKey::Return) Answer(1);
  return false;
}

bool PreDlcForm::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return Window::OnSysCommand(command);
  Answer(0);
  return true;
}

void PreDlcForm::Answer(int answer) {
  // Only the first answer counts, so a key press after a click cannot post a second one.
  if (answered_) return;
  answered_ = true;
  Close(0);
  PostAnswer(callback_, answer);
}

}  // namespace ui
