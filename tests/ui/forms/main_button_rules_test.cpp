// The main button's decision table: caption, enabled state, asset view and
// automatic action for the update machine's state and the game files.
#include "ui/forms/main/main_button_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/forms/assets/tab_asset.h"

namespace formstest {
namespace {

using ui::AutoAction;
using ui::DecideMainButton;
using ui::MainButtonInputs;

// The mode falls back to GameFiles, so only the launcher row has to name one. Rows that never call
// this leave in.state as MainButtonInputs builds it, which is how the table expresses that no
// state is current.
StateSnapshot Current(StateTypeId type, StateMode mode = StateMode::GameFiles) {
  StateSnapshot state;
  state.present = true;
  state.typeId = type;
  state.mode = mode;
  return state;
}

// The rows are filled in by position, so the order of these fields is part of the table. The name
// only labels a failure; caption, enabled, view and action are compared one by one with what
// DecideMainButton returns.
struct Case {
  const char* name;
  MainButtonInputs in;
  const char* caption;
  bool enabled;
  int view;
  AutoAction action;
};

// Takes a plain function pointer, so a row's lambda must not capture anything. The tweak runs last
// and can therefore overwrite the defaults set here, as the launcher row does with the caption.
MainButtonInputs Idle(void (*tweak)(MainButtonInputs&)) {
  MainButtonInputs in;
  // A row that must prove a caption is kept puts in a different one, since a kept caption could
  // not be told from this default.
  in.caption = "STRING_START_GAME";
  // On by default, so that a row expecting AutoAction::None gets it for the reason in its name and
  // not because the setting is off.
  in.autoUpdate = true;
  tweak(in);
  return in;
}

// Many rows set inputs that fit several rules at once, and the expected result shows which rule
// has priority. The rows do not depend on each other, as each one builds its own inputs.
TEST(MainButtonRules, TheFirstMatchingRowWins) {
  const Case cases[] = {
      {"nothing installed", Idle([](MainButtonInputs&) {}), "STRING_GET_GAME", true,
       ui::ASSET_VIEW_SETUP, AutoAction::None},
      {"an interrupted download continues by itself",
       Idle([](MainButtonInputs& in) { in.hasTmpVersionMap = true; }), "STRING_DOWNLOAD_CONTINUE",
       true, ui::ASSET_VIEW_NONE, AutoAction::Continue},
      {"the temporary map wins over the executable", Idle([](MainButtonInputs& in) {
         // Without the temporary map, the other two flags alone give STRING_UPDATE_GAME and
         // AutoAction::Update, as a later row shows. With it the result is Continue.
         in.hasTmpVersionMap = in.hasGameExecutable = in.gameVersionChanged = true;
       }),
       "STRING_DOWNLOAD_CONTINUE", true, ui::ASSET_VIEW_NONE, AutoAction::Continue},
      {"after any box of this run the player continues",
       Idle([](MainButtonInputs& in) { in.hasTmpVersionMap = in.msgBoxShown = true; }),
       "STRING_DOWNLOAD_CONTINUE", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"an error dialog holds the continue back",
       Idle([](MainButtonInputs& in) { in.hasTmpVersionMap = in.errorShown = true; }),
       "STRING_DOWNLOAD_CONTINUE", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"no continue while the game runs",
       Idle([](MainButtonInputs& in) { in.hasTmpVersionMap = in.gameRunning = true; }),
       "STRING_DOWNLOAD_CONTINUE", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"a new version updates by itself",
       Idle([](MainButtonInputs& in) { in.hasGameExecutable = in.gameVersionChanged = true; }),
       "STRING_UPDATE_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::Update},
      {"with autoUpdate off the player updates", Idle([](MainButtonInputs& in) {
         in.hasGameExecutable = in.gameVersionChanged = true;
         // The only difference from the row before: the action drops from Update to None, while
         // the caption and the enabled button stay.
         in.autoUpdate = false;
       }),
       "STRING_UPDATE_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"the update waits while a box is open", Idle([](MainButtonInputs& in) {
         // An open box holds the update back, but one merely shown earlier does not, as the next
         // row checks. The automatic continue is stricter: there msgBoxShown is enough to stop it.
         in.hasGameExecutable = in.gameVersionChanged = in.msgBoxOpen = true;
       }),
       "STRING_UPDATE_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"a box shown earlier does not hold the update", Idle([](MainButtonInputs& in) {
         in.hasGameExecutable = in.gameVersionChanged = in.msgBoxShown = true;
       }),
       "STRING_UPDATE_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::Update},
      {"no update while the game runs, window or not", Idle([](MainButtonInputs& in) {
         // The button stays enabled here, so a click can still arrive while the game runs and has
         // to be handled outside this table.
         in.hasGameExecutable = in.gameVersionChanged = in.gameRunning = true;
       }),
       "STRING_UPDATE_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"installed and current", Idle([](MainButtonInputs& in) { in.hasGameExecutable = true; }),
       "STRING_START_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"the game chain's end is idle", Idle([](MainButtonInputs& in) {
         // A present state is not busy in itself: EnterGame gives the same look as the row above,
         // which has no state at all.
         in.state = Current(StateTypeId::EnterGame);
         in.hasGameExecutable = true;
       }),
       "STRING_START_GAME", true, ui::ASSET_VIEW_NONE, AutoAction::None},
      {"checking the game files", Idle([](MainButtonInputs& in) {
         in.state = Current(StateTypeId::CheckVersion);
         // In an idle machine this map would bring Continue. The running check comes first: button
         // disabled, check view, no action.
         in.hasTmpVersionMap = true;
       }),
       "STRING_START_GAME", false, ui::ASSET_VIEW_CHECK, AutoAction::None},
      {"downloading the game, paused", Idle([](MainButtonInputs& in) {
         in.state = Current(StateTypeId::DownloadFiles);
         // Pausing changes the caption; the view and the disabled button are the same as in the
         // applying row below.
         in.paused = true;
       }),
       "STRING_DLC_PAUSED", false, ui::ASSET_VIEW_DOWNLOAD, AutoAction::None},
      {"applying the game files",
       Idle([](MainButtonInputs& in) { in.state = Current(StateTypeId::ApplyUpdate); }),
       "STRING_START_GAME", false, ui::ASSET_VIEW_DOWNLOAD, AutoAction::None},
      {"the launcher chain keeps the caption", Idle([](MainButtonInputs& in) {
         in.state = Current(StateTypeId::RequestRemote, StateMode::LauncherFiles);
         // Differs from the default caption, so the expected text can only come from the input.
         in.caption = "STRING_UPDATE_GAME";
         in.hasTmpVersionMap = true;
       }),
       "STRING_UPDATE_GAME", false, ui::ASSET_VIEW_CHECK, AutoAction::None},
      {"a check asked for and not yet taken up starts nothing more", Idle([](MainButtonInputs& in) {
         // No state is set in this row, so the latch alone disables the button and suppresses the
         // Continue that the map would otherwise start.
         in.checkLatched = true;
         in.hasTmpVersionMap = true;
         in.caption = "STRING_DOWNLOAD_CONTINUE";
       }),
       "STRING_DOWNLOAD_CONTINUE", false, -1, AutoAction::None},
  };
  for (const Case& c : cases) {
    // A failed EXPECT does not end the loop, so the trace is what tells which row a failure
    // belongs to.
    SCOPED_TRACE(c.name);
    const ui::MainButtonLook look = DecideMainButton(c.in);
    EXPECT_EQ(look.caption, c.caption);
    EXPECT_EQ(look.enabled, c.enabled);
    EXPECT_EQ(look.view, c.view);
    EXPECT_EQ(look.action, c.action);
  }
}

}  // namespace
}  // namespace formstest
