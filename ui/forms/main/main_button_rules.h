// What the main button shows and does for the state of the update machine
// and the game files: its caption, whether it takes clicks, the asset view
// beside it and an automatic continue or update. A pure function, any
// thread; the main window gathers the inputs on thread 0.
#pragma once

#include <string>

#include "core/context/launcher_context.h"

namespace ui {

enum class AutoAction { None, Continue, Update };

struct MainButtonInputs {
  StateSnapshot state;
  // A game check the interface asked for and the worker has not taken up.
  bool checkLatched = false;
  bool paused = false;
  bool hasTmpVersionMap = false;
  bool hasGameExecutable = false;
  bool gameVersionChanged = false;
  bool autoUpdate = false;
  bool errorShown = false;
  bool msgBoxOpen = false;
  bool msgBoxShown = false;
  bool gameRunning = false;
  std::string caption;  // the caption key shown now
};

struct MainButtonLook {
  std::string caption;
  bool enabled = false;
  int view = 0;  // an AssetView, or -1: the one shown stays
  AutoAction action = AutoAction::None;
};

MainButtonLook DecideMainButton(const MainButtonInputs& inputs);

// Whether an automatic update may start, the game files aside: only
// autoUpdate, errorShown, msgBoxOpen and gameRunning are read.
bool AutoUpdateAllowed(const MainButtonInputs& inputs);

}  // namespace ui
