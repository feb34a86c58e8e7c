#include "ui/kit/gtk/folder_picker.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/thread_registry.h"
#include "core/language/language_strings.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/folder_picker_answer.h"

namespace ui {

namespace {

// The choosers still waiting for an answer, oldest first.
std::vector<FolderPicker*>& OpenPickers() {
  static std::vector<FolderPicker*> pickers;
  return pickers;
}

// An interface text that comes back empty gives way to the English fallback, so a button never
// lacks a label.
std::string TextOr(const char* key, const char* fallback) {
  std::string text = LanguageStrings::GetInstance().GetString(key);
  return text.empty() ? fallback : text;
}

}  // namespace

FolderPicker* FolderPicker::Show(GtkWindow* parent, const std::string& title, Callback callback) {
  // Owns itself until the chooser has answered or gone.
  return new FolderPicker(parent, title, std::move(callback));
}

FolderPicker::FolderPicker(GtkWindow* parent, const std::string& title, Callback callback)
    : callback_(std::move(callback)) {
  const std::string cancel = TextOr("STRING_CANCEL", "Cancel");
  const std::string confirm = TextOr("STRING_CONFIRM", "OK");
  dialog_ = gtk_file_chooser_dialog_new(
      title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, cancel.c_str(),
      GTK_RESPONSE_CANCEL, confirm.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog_), TRUE);
  gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog_), TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog_), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog_), TRUE);
  g_signal_connect(dialog_, "response",
                   G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer self) {
                     std::string path;
                     int ok = 0;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
                       if (name != nullptr) {
                         path = name;
                         ok = 1;
                         g_free(name);
                       }
                     }
                     static_cast<FolderPicker*>(self)->Answer(ok, std::move(path));
                   }),
                   this);
  // Gone with its parent before an answer: that counts as cancelled.
  g_signal_connect(dialog_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     static_cast<FolderPicker*>(self)->Answer(0, "");
                   }),
                   this);
  gtk_widget_show(dialog_);
  OpenPickers().push_back(this);
  PublishFolderPickerAnswer([](int ok, const std::string& path) {
    if (OpenPickers().empty()) return false;
    OpenPickers().back()->Answer(ok, path);
    return true;
  });
}

void FolderPicker::Answer(int ok, std::string path) {
  if (dialog_ == nullptr) return;
  auto& open = OpenPickers();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  if (open.empty()) PublishFolderPickerAnswer(nullptr);
  GtkWidget* dialog = std::exchange(dialog_, nullptr);
  g_signal_handlers_disconnect_by_data(dialog, this);
  gtk_widget_destroy(dialog);
  // A task of its own: the caller may close windows, the chooser's parent
  // among them, which must not happen inside the chooser's own signal.
  nbase::PostTaskToThread(kUiThread, [callback = std::move(callback_), ok, path = std::move(path)] {
    if (callback) callback(ok, path);
  });
  delete this;
}

}  // namespace ui
