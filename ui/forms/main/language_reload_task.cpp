/*
 * Switches the kit to another language, setting the code first because the fonts and resources
 * loaded after it depend on it.
 */
#include "ui/forms/main/language_reload_task.h"

#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/fonts/kit_font_faces.h"
#include "core/language/kit_language.h"
#include "ui/kit/ui_kit.h"

namespace ui {

void LanguageReloadTask(const std::string& languageCode) {
  if (languageCode == KitLanguageCode().Get()) return;
  KitLanguageCode().Set(languageCode);
  // The button faces follow the language.
  SetButtonFontFaces();
  ReloadUiResources("", {});
  LauncherContext& context = LauncherContext::Instance();
  // The main window is told last, and only if the configuration loaded.
  if (context.LoadCommonConfig()) context.NotifyMain(LM_RELOAD_UI, 0, 0);
}

}  // namespace ui
