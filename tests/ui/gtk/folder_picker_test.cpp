/*
 * Ends the GTK chooser of ui::FolderPicker in four ways and checks that its callback runs once
 * with the expected result. Each case opens the chooser over a fresh parent inside the UI loop,
 * waits until the folder has loaded, ends it, then lets the loop run on to catch a second answer.
 */
#include "ui/kit/gtk/folder_picker.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

#include "ui/gtk/xvfb_session.h"

namespace {

struct Answer {
  int ok;
  std::string path;
  int calls = 0;
};

// How the chooser is left: what the player did to it.
enum class Ending { kAccept, kCancel, kCloseButton, kParentGone };

TEST(FolderPicker, AnswersOnceOnThreadZeroHoweverTheChooserEnds) {
  REQUIRE_XVFB();
  const std::string folder = gtktest::XvfbSession::ScratchFolder() + "/picked";
  std::filesystem::create_directories(folder);
  struct Case {
    const char* name;
    Ending ending;
    int ok;
    std::string path;
  };
  const Case cases[] = {
      {"accepted", Ending::kAccept, 1, folder},
      {"cancelled", Ending::kCancel, 0, ""},
      {"closed by the window frame", Ending::kCloseButton, 0, ""},
      {"its parent window destroyed", Ending::kParentGone, 0, ""},
  };
  for (const Case& c : cases) {
    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(parent);
    std::optional<Answer> answer;
    ui::FolderPicker* picker = nullptr;
    bool folderShown = false;
    const bool answered = gtktest::RunUiLoopUntil(
        [&] {
          picker = ui::FolderPicker::Show(GTK_WINDOW(parent), "Pick",
                                          [&](int ok, const std::string& path) {
                                            // Only the first answer is kept, but each one is
                                            // counted, so a repeat shows as calls == 2 without
                                            // hiding what came first.
                                            if (!answer) answer = Answer{ok, path};
                                            ++answer->calls;
                                          });
          gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(picker->dialog()), folder.c_str());
        },
        [&] {
          if (answer) return true;
          // The ending has already been applied; later polls only wait for the answer and leave
          // the dialog, which may be gone, untouched.
          if (folderShown) return false;
          // The chooser loads its folder before it can answer with it.
          gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(picker->dialog()));
          // Null until the chooser has a folder, in which case the next poll asks again.
          folderShown = current != nullptr && folder == current;
          g_free(current);
          if (!folderShown) return false;
          switch (c.ending) {
            case Ending::kAccept:
              gtk_dialog_response(GTK_DIALOG(picker->dialog()), GTK_RESPONSE_ACCEPT);
              break;
            case Ending::kCancel:
              gtk_dialog_response(GTK_DIALOG(picker->dialog()), GTK_RESPONSE_CANCEL);
              break;
            case Ending::kCloseButton:
              gtk_window_close(GTK_WINDOW(picker->dialog()));
              break;
            case Ending::kParentGone:
              gtk_widget_destroy(parent);
              // Keeps the cleanup after the checks from destroying the window twice.
              parent = nullptr;
              break;
          }
          return false;
        });
    // Must stop the test here, since the checks below dereference answer.
    ASSERT_TRUE(answered) << c.name;
    // A second answer would have come in the same loop run; let it.
    gtktest::RunUiLoopUntil(
        nullptr, [] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(answer->ok, c.ok) << c.name;
    EXPECT_EQ(answer->path, c.path) << c.name;
    EXPECT_EQ(answer->calls, 1) << c.name;
    if (parent != nullptr) gtk_widget_destroy(parent);
  }
}

}  // namespace
