// A language chosen in the settings takes effect: the kit's resources and
// the language file of the new code, the common configuration (its text
// overrides follow the language), then LM_RELOAD_UI for the main window.
// Nothing happens when the kit already shows that language. Thread 0.
#pragma once

#include <string>

namespace ui {

void LanguageReloadTask(const std::string& languageCode);

}  // namespace ui
