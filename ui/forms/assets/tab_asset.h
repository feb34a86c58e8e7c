// The asset views of the main window's lower left: one of four shows what
// happens to the game files (nothing to do, not installed, downloading,
// checking). The main window builds each view from its skin file, adds it
// to "tab_assets" at its index and calls InitControls; it selects one and
// calls its Refresh. The views hold non-owning pointers to their controls
// (the kit's tree owns them); a control the skin lacks stays null and is
// skipped. UI thread only.
#pragma once

#include <array>
#include <string_view>

#include "ui/kit/box.h"

namespace ui {

class Window;

// The views' indexes in "tab_assets".
enum AssetView : int {
  ASSET_VIEW_NONE = 0,
  ASSET_VIEW_SETUP = 1,
  ASSET_VIEW_DOWNLOAD = 2,
  ASSET_VIEW_CHECK = 3,
};

class TabAsset : public VBox {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_asset_none.xml";
  static constexpr std::array<std::string_view, 0> kControlNames = {};

  // Fills the view from its skin file; false when the file cannot be read.
  bool Build(Window* window, std::string_view skinFile);

  // Finds the view's controls and binds their handlers.
  virtual void InitControls() {}
  // Forgets the controls, before the main window removes the views.
  virtual void ReleaseControls() {}
  // Brings texts and buttons up to date.
  virtual void Refresh() {}
};

}  // namespace ui
