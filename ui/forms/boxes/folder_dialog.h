// The folder chooser as the forms ask for it: over the calling window,
// titled with the interface's "select a path" text, answering (1, folder)
// or (0, "") once on thread 0 while the calling window lives; an answer
// after that window has gone is dropped. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace ui {

class Window;

using FolderDialogCallback = std::function<void(int ok, const std::string& path)>;

// False when there is no calling window; nothing is shown then.
bool ShowFolderDialog(Window* caller, FolderDialogCallback callback);

}  // namespace ui
