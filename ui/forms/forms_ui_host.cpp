#include "ui/forms/forms_ui_host.h"

#include <utility>

namespace ui {

bool FormsUiHost::SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
  return kit_.SendToWindow(window, message, wParam, lParam);
}

// The boxes come with their forms; until then a request is refused, and
// the context answers its caller.
bool FormsUiHost::ShowMsgBox(MsgBoxRequest request) { return kit_.ShowMsgBox(std::move(request)); }

bool FormsUiHost::ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) {
  return kit_.ShowOptionsBox(parent, std::move(request));
}

bool FormsUiHost::ReloadSkinPackage() { return kit_.ReloadSkinPackage(); }

bool FormsUiHost::StartKit(const std::string& languageCode) { return kit_.StartKit(languageCode); }

void FormsUiHost::Start() {}

void FormsUiHost::Shutdown() { kit_.Shutdown(); }

bool FormsUiHost::RequestQuit() { return false; }

}  // namespace ui
