// What the launcher context asks of the layers above it (download engine,
// telemetry, update states, windows). Each layer installs its part once at
// start-up, before the threads start; an empty slot means "not present"
// and the context skips that step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context/state.h"
#include "platform/window_table/window_handle.h"

struct MsgBoxText {
  std::string key;      // a language key, shown through the language table
  std::string literal;  // used when the key is empty
};

// One message box for thread 0.
struct MsgBoxRequest {
  WindowHandle parent = kNoWindow;
  MsgBoxText title;
  MsgBoxText content;
  MsgBoxText detail;
  MsgBoxText noButton;
  MsgBoxText yesButton;
  std::function<void(int)> callback;  // 1 yes, 0 no or closed
  bool swapButtons = false;
  // Set by ShowMsgBoxAsync, which counts the box in msgBoxOpen: the box's
  // close takes it out again, or the context when the request is dropped.
  bool setsMsgBoxOpen = false;
};

struct OptionsBoxRequest {
  std::string titleKey;
  std::string groupName;
  std::vector<std::string> optionKeys;
  int selected = 0;
  std::string confirmKey;
  std::function<void(int)> callback;  // the chosen option's index
};

// The window side, on thread 0. The window kit implements it.
class UiHost {
 public:
  virtual ~UiHost() = default;
  // A direct call on the window's handler; false when no such window lives.
  virtual bool SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) = 0;
  // Shows the box under its (resolved) parent; false when it cannot be shown
  // (the host keeps no callback then, and the context answers it with 0).
  virtual bool ShowMsgBox(MsgBoxRequest request) = 0;
  virtual bool ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) = 0;
  // After the skin package was reopened: the kit reloads its resources and
  // the language file. False when there is no kit; the caller then loads
  // the language file itself.
  virtual bool ReloadSkinPackage() { return false; }
  // Starts the window kit with the settings' language, after the skin
  // package is open: the kit sets KitLanguageCode and loads the language
  // file itself. False when there is no kit; the caller then does both.
  virtual bool StartKit(const std::string& /*languageCode*/) { return false; }
  // After the common configuration is loaded: the main window.
  virtual void Start() {}
  // After thread 0's loop has ended, before the worker stops.
  virtual void Shutdown() {}
  // Asks thread 0's loop to end the way the main window's exit does; false
  // when there is no window to close, and the caller quits the loop itself.
  virtual bool RequestQuit() { return false; }
};

struct SettingsEventArgs {
  std::string autostart;     // "1", "0" or empty when unchanged
  std::string closeSetting;  // "1" hide, "2" exit, or empty when unchanged
  int32_t gameLimit = 0;
  int32_t preDownloadLimit = 0;
};

// The worker's side: the download engine, the states and telemetry.
struct WorkerServices {
  std::function<void()> initDownloads;       // on the worker at its start
  std::function<void()> stopDownloads;       // on the worker at its end
  std::function<void()> clearRunning;        // any thread: aborts transfers in flight
  std::function<void()> processDownloads;    // on the worker, every tick
  std::function<void(int)> applySpeedLimit;  // 0 game, 1 pre-download
  std::function<std::unique_ptr<State>(StateMode)> makePrepareState;
  std::function<std::unique_ptr<State>()> makePreDownloadState;
  std::function<void(const SettingsEventArgs&)> sendSettingsEvent;
  // printInfo, speed, size, actionType, step; now sends at once, else queued.
  std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&, bool)>
      sendLauncherEvent;
};
