// Starting the kit and reloading its resources: the theme folder, the DPI
// scale from the host's screen, the usable fonts, "global.xml" and the
// language file. UI thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/kit/skin_builder.h"

namespace ui {

// resourceRoot and theme give the theme folder ("resources/" +
// "themes/default" -> "resources/themes/default/"); the scale is
// MulDiv(dpi, 100, 96) of the installed host (100 headless); the six kit
// faces are probed; "global.xml" is built; KitLanguageCode becomes
// language and its language file is loaded (package or disk). False when
// "global.xml" could not be read; the kit still runs with empty tables.
bool StartUiKit(const std::string& resourceRoot, CreateControlCallback create,
                const std::string& theme, const std::string& language);

// Drops fonts, colours, classes and every image cache, takes resourcePath
// as the theme folder when it is not empty, probes the kit faces again (a
// language change sets other "button" faces), builds "global.xml" again,
// loads the language file of KitLanguageCode (a missing package entry
// keeps the texts), runs callback and redraws every kit window. False
// when "global.xml" could not be read.
bool ReloadUiResources(const std::string& resourcePath, std::function<void()> callback);

// Undoes StartUiKit once no kit window is left: fonts, colours, classes and
// images go, and the theme folder is the built-in one again.
void StopUiKit();

}  // namespace ui
