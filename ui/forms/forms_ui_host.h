// The context's UI host with the launcher's forms: the kit's own services
// (start, reload, windows by handle, tear-down) come from KitUiHost; the
// main window and the dialogs are the forms'. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "base/support_weak_callback.h"
#include "core/context/context_services.h"
#include "ui/kit/gtk/kit_ui_host.h"

namespace ui {

class MainForm;

class FormsUiHost final : public UiHost {
 public:
  bool SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override;
  bool ShowMsgBox(MsgBoxRequest request) override;
  bool ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) override;
  bool ReloadSkinPackage() override;
  bool StartKit(const std::string& languageCode) override;
  // Creates, centres and shows the main window.
  void Start() override;
  // A main window still there (the loop ended without its close) goes
  // first, then the kit.
  void Shutdown() override;
  // The main window's exit; false without one.
  bool RequestQuit() override;

  MainForm* mainForm() const;
  // With no display nobody sees a box: each one's texts also go to stderr.
  void SayBoxesOnTerminal(bool say) { sayBoxesOnTerminal_ = say; }

 private:
  KitUiHost kit_;
  MainForm* mainForm_ = nullptr;  // the kit owns it
  bool sayBoxesOnTerminal_ = false;
  std::weak_ptr<const nbase::WeakFlag> mainFormAlive_;
};

}  // namespace ui
