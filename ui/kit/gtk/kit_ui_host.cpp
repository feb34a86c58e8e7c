#include "ui/kit/gtk/kit_ui_host.h"

#include "ui/kit/paint/painter.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

constexpr const char kResourceRoot[] = "resources/";
constexpr const char kTheme[] = "themes/default";

}  // namespace

bool KitUiHost::SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                             intptr_t lParam) {
  Window* target = FindKitWindow(window);
  if (target == nullptr) return false;
  target->SendMessage(message, wParam, lParam);
  return true;
}

bool KitUiHost::ShowMsgBox(MsgBoxRequest) { return false; }

bool KitUiHost::ShowOptionsBox(WindowHandle, OptionsBoxRequest) { return false; }

bool KitUiHost::ReloadSkinPackage() {
  if (!started_) return false;
  // Its result tells only whether global.xml was read; the language file
  // is loaded either way.
  ReloadUiResources("", {});
  return true;
}

bool KitUiHost::StartKit(const std::string& languageCode) {
  // The launcher's fonts are installed by now; the painter measures and
  // draws with them, on screen and off.
  InstallPainter();
  // A missing global.xml leaves the kit with empty tables; it still runs,
  // and the language file is loaded either way.
  StartUiKit(kResourceRoot, {}, kTheme, languageCode);
  started_ = true;
  return true;
}

void KitUiHost::Shutdown() {
  if (!started_) return;
  StopUiKit();
  started_ = false;
}

}  // namespace ui
