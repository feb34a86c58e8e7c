#include "ui/forms/boxes/folder_dialog.h"

#include <utility>

#include "core/language/language_strings.h"
#include "ui/kit/gtk/folder_picker.h"
#include "ui/kit/gtk/gtk_window_host.h"
#include "ui/kit/window.h"

namespace ui {

bool ShowFolderDialog(Window* caller, FolderDialogCallback callback) {
  if (caller == nullptr) return false;
  const std::string title = LanguageStrings::GetInstance().GetString("STRING_SELECT_PATH");
  FolderPicker::Show(
      GtkWindowOf(caller->GetNative()), title,
      caller->ToWeakCallback([callback = std::move(callback)](int ok, const std::string& path) {
        if (callback) callback(ok, path);
      }));
  return true;
}

}  // namespace ui
