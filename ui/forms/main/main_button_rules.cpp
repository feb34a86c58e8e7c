#include "ui/forms/main/main_button_rules.h"

#include "ui/forms/assets/tab_asset.h"
#include "ui/forms/main/update_machine_phase.h"

namespace ui {

bool AutoUpdateAllowed(const MainButtonInputs& in) {
  return in.autoUpdate && !in.errorShown && !in.msgBoxOpen && !in.gameRunning;
}

MainButtonLook DecideMainButton(const MainButtonInputs& in) {
  MainButtonLook look;
  if (in.checkLatched) {
    // The check asked for is on its way: nothing changes but the button,
    // which takes no click until the machine's own state shows.
    look.caption = in.caption;
    look.enabled = false;
    look.view = -1;
    return look;
  }
  if (IsUpdateMachineBusy(in.state)) {
    if (in.state.mode == StateMode::GameFiles) {
      look.caption = in.paused ? "STRING_DLC_PAUSED" : "STRING_START_GAME";
    } else {
      look.caption = in.caption;
    }
    look.enabled = false;
    look.view =
        in.state.typeId >= StateTypeId::Prepare && in.state.typeId <= StateTypeId::CheckVersion
            ? ASSET_VIEW_CHECK
            : ASSET_VIEW_DOWNLOAD;
    return look;
  }
  look.enabled = true;
  look.view = ASSET_VIEW_NONE;
  // An interrupted download's map wins over the executable.
  if (in.hasTmpVersionMap) {
    look.caption = "STRING_DOWNLOAD_CONTINUE";
    // Once any box was asked for in this run the player decides.
    if (!in.errorShown && !in.msgBoxShown && !in.gameRunning) look.action = AutoAction::Continue;
  } else if (in.hasGameExecutable && in.gameVersionChanged) {
    look.caption = "STRING_UPDATE_GAME";
    if (AutoUpdateAllowed(in)) look.action = AutoAction::Update;
  } else if (in.hasGameExecutable) {
    look.caption = "STRING_START_GAME";
  } else {
    look.caption = "STRING_GET_GAME";
    look.view = ASSET_VIEW_SETUP;
  }
  return look;
}

}  // namespace ui
