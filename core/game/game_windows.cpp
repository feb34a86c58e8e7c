// The main window's identity mark and bringing the game to the front.
#include "core/context/launcher_context.h"
#include "platform/window_table/window_table_messages.h"

namespace {

constexpr char kLauncherWindowProperty[] = "_ZEB_LAUNCHER_TW";
constexpr char kGameWindowClass[] = "UnityWndClass";

}  // namespace

void LauncherContext::SetMainWindow(WindowHandle window) {
  mainWindow = window;
  if (windowTable != nullptr) windowTable->SetProperty(window, kLauncherWindowProperty, window);
}

bool LauncherContext::BringGameToFront() {
  if (windowTable == nullptr) return false;
  if (gameWindows.Get().empty()) FindGameWindows();
  const std::vector<WindowHandle> windows = gameWindows.Get();
  WindowHandle target = kNoWindow;
  if (!windows.empty()) {
    for (const WindowHandle window : windows) {
      if (windowTable->IsWindow(window)) {
        target = window;
        break;
      }
    }
  } else {
    target = windowTable->FindWindowByClass(kGameWindowClass);
  }
  if (target == kNoWindow) return false;
  // Another program's window cannot be raised from here; the game shows
  // itself when asked.
  return windowTable->PostMessage(target, kActivateWindowMessage, 0, 0);
}
