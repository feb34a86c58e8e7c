// The context's UI host with the launcher's forms: the kit's own services
// (start, reload, windows by handle, tear-down) come from KitUiHost; the
// main window and the dialogs are the forms'. UI thread only.
#pragma once

#include <string>

#include "core/context/context_services.h"
#include "ui/kit/gtk/kit_ui_host.h"

namespace ui {

class FormsUiHost final : public UiHost {
 public:
  bool SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override;
  bool ShowMsgBox(MsgBoxRequest request) override;
  bool ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) override;
  bool ReloadSkinPackage() override;
  bool StartKit(const std::string& languageCode) override;
  void Start() override;
  void Shutdown() override;
  bool RequestQuit() override;

 private:
  KitUiHost kit_;
};

}  // namespace ui
