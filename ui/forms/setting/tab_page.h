// The settings window's pieces: a label of the tab list and the base of
// its pages. A page names itself, keeps its window, binds its controls in
// Init and redraws its enabled states and texts in Refresh. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "ui/kit/label.h"
#include "ui/kit/list.h"

namespace ui {

class Button;
class SettingForm;

namespace SettingComponents {

// The update machine, as the pages see it: idle (no state, or the game
// chain waiting or failed) and the game chain at work (prepare to apply).
// A launcher-chain state is never idle.
bool IsUpdateMachineIdle();
bool IsGameChainRunning();

// The language keys the pages' code reads or shows boxes with.
inline constexpr std::array<std::string_view, 13> kPageTextIds = {"STRING_DOWNLOAD_LIMIT_TIP",
                                                                  "STRING_PREDLC_LIMIT_TIP",
                                                                  "STRING_RESOURCE_LOCAL_TIP",
                                                                  "STRING_SELECT_PATH",
                                                                  "STRING_ERROR_NOTICE",
                                                                  "STRING_ERROR_INVALID_GAME_PATH",
                                                                  "STRING_ERROR_GAME_PATH_TOO_LONG",
                                                                  "STRING_ERROR_GAME_RUNNING",
                                                                  "STRING_CONFIRM",
                                                                  "STRING_VERSION_LABEL",
                                                                  "STRING_TAB_NORMAL",
                                                                  "STRING_TAB_RESOURCE",
                                                                  "STRING_TAB_VERSION"};

class TabLabel : public ListContainerElement {
 public:
  static constexpr std::string_view kSkinFile = "setting/tab_label.xml";
  static constexpr std::array<std::string_view, 1> kControlNames = {"tab_name"};

  // Fills the label from its skin and finds its name; false when the skin
  // cannot be read.
  bool Build(Window* window);
  Label* name() const { return name_; }

 private:
  Label* name_ = nullptr;
};

class TabPage : public ListContainerElement {
 public:
  // Fills the page from its skin; false when the skin cannot be read.
  bool Build(Window* window, const std::string& skinFile);

  virtual void Init(const std::string& name, SettingForm* form);
  virtual void Release();
  virtual void Refresh() {}
  // The page became the selected entry of the page list.
  virtual void OnShow() {}

 protected:
  SettingForm* form() const { return form_; }
  // Sets the tooltip text id of a control of the page that exists.
  void SetToolTipId(std::string_view control, const std::string& key);
  // The page's button of that name with handler on its click (only for a
  // click whose sender is that button); null when the page has none.
  Button* BindClick(std::string_view name, std::function<void()> handler);
  // While the game runs nothing may touch its files: the game comes to the
  // front and the launcher hides, or, when no game window answers, the
  // player is told over the window. True when refused.
  bool RefuseWhileGameRuns();

 private:
  SettingForm* form_ = nullptr;
};

}  // namespace SettingComponents
}  // namespace ui
