// Puts the painter under the kit: its image decoder, its Pango text
// measurer and its face probe, and the text engine that windows paint
// with. Called once on the UI thread when the kit starts, after the
// launcher's fonts are in place; everything here stays on that thread.
#pragma once

#include <memory>

#include "ui/kit/paint/pango_text_engine.h"

namespace ui {

// Reads TextAntiAlias for the engine it makes; installing again makes a
// new engine (the switch may have changed).
void InstallPainter();

// The engine of the installed painter; one with the defaults when none is
// installed yet.
std::shared_ptr<const PangoTextEngine> PainterTextEngine();

// Takes the painter's decoder, measurer and face probe out of the kit.
void UninstallPainter();

}  // namespace ui
