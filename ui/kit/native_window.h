// What a kit window asks of its host: one NativeWindow per kit window, made
// by the installed WindowHostFactory (the GTK host on a display, the
// headless host otherwise). Everything here runs on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window_table/window_handle.h"
#include "ui/kit/geometry.h"
#include "ui/kit/kit_input.h"

namespace ui {

class Window;

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Unique in the process, never kNoWindow.
  virtual WindowHandle Handle() const = 0;
  virtual void Show(bool activate) = 0;
  virtual void Hide() = 0;
  // Screen coordinates of the whole window.
  virtual void SetBounds(const Rect& bounds) = 0;
  // The rectangle, in client coordinates, needs painting again.
  virtual void Invalidate(const Rect& rect) = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual bool IsMinimized() const = 0;
  // A disabled window takes no input (the kit window ignores it as well).
  virtual void SetEnabled(bool enabled) = 0;
  // Brings the window to the front with the keyboard focus.
  virtual void Focus() = 0;
  // Marks the window as wanting the player (the task bar shows it) until
  // it next has the focus; nothing when it has the focus now.
  virtual void RequestAttention() = 0;
  // text near rect (client coordinates); an empty text hides it.
  virtual void SetToolTip(const std::string& text, const Rect& rect) = 0;
  virtual void CaptureMouse(bool capture) = 0;
  virtual void SetCursor(CursorKind cursor) = 0;
  // The whole window's opacity, 0..255 (the fade of a closing window).
  virtual void SetLayerAlpha(uint8_t alpha) = 0;
  // The window goes; no further calls follow.
  virtual void Destroy() = 0;
};

struct NativeWindowOptions {
  std::string className;
  std::string title;
  NativeWindow* owner = nullptr;  // none for a top-level window
  bool dialog = false;            // a modal dialog over its owner
  bool popup = false;             // borderless, never takes the focus
  Rect bounds;                    // screen coordinates
};

class WindowHostFactory {
 public:
  virtual ~WindowHostFactory() = default;
  // Null when the window cannot be made; the kit window then fails Create.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window,
                                                           const NativeWindowOptions& options) = 0;
  // The screen's work area, for centring windows that have no owner.
  virtual Rect WorkArea() = 0;
  // Dots per inch of the screen (96 is a scale of 100).
  virtual int ScreenDpi() = 0;
};

// Installs the host for later windows; null puts the headless host back.
void SetWindowHostFactory(std::shared_ptr<WindowHostFactory> factory);
WindowHostFactory& GetWindowHostFactory();

}  // namespace ui
