// Lets the player choose a folder with the desktop's folder chooser. The
// chooser runs inside thread 0's loop, so the windows and tasks keep
// going; the answer comes back as a task on thread 0. UI thread only.
#pragma once

#include <functional>
#include <string>

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace ui {

class FolderPicker {
 public:
  // ok 1 with the chosen folder, or 0 with "" when the chooser was
  // cancelled or closed.
  using Callback = std::function<void(int ok, const std::string& path)>;

  // Shows a chooser over parent (may be null) and returns at once. The
  // callback runs exactly once, in a task posted to thread 0 after the
  // chooser has gone; when thread 0 has no loop any more it never runs.
  // The buttons carry the interface texts of confirm and cancel.
  static FolderPicker* Show(GtkWindow* parent, const std::string& title, Callback callback);

  // The chooser's dialog while it is open (tests answer it as the player).
  GtkWidget* dialog() const { return dialog_; }

 private:
  FolderPicker(GtkWindow* parent, const std::string& title, Callback callback);
  ~FolderPicker() = default;
  void Answer(int ok, std::string path);

  GtkWidget* dialog_ = nullptr;
  Callback callback_;
};

}  // namespace ui
