// How the test probe answers an open folder chooser as the player would,
// without reaching into the desktop's dialog: the live chooser publishes
// its answer here. UI thread only.
#pragma once

#include <functional>
#include <string>

namespace ui {

// Answers the newest open chooser with (ok, path); false when none is open.
using FolderPickerAnswer = std::function<bool(int ok, const std::string& path)>;

// An empty answer takes the published one away.
void PublishFolderPickerAnswer(FolderPickerAnswer answer);
const FolderPickerAnswer& PublishedFolderPickerAnswer();

}  // namespace ui
