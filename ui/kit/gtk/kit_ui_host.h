// The launcher's window side on the window kit, installed by the entry
// point as the context's UiHost: starts the kit (painter, theme, language)
// once the skin package is open, reaches kit windows by handle, reloads the
// kit's resources and tears the kit down at the end. Works on the GTK host
// and on the headless one alike. UI thread only.
#pragma once

#include <string>

#include "core/context/context_services.h"

namespace ui {

class KitUiHost final : public UiHost {
 public:
  bool SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override;
  // The kit alone has no boxes (the forms' host shows them): a request is
  // refused, and the context answers a message box's caller with 0.
  bool ShowMsgBox(MsgBoxRequest request) override;
  bool ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) override;
  bool ReloadSkinPackage() override;
  bool StartKit(const std::string& languageCode) override;
  void Shutdown() override;

  bool kitStarted() const { return started_; }

 private:
  bool started_ = false;
};

}  // namespace ui
