// The host of kit windows when there is no screen: it shows nothing and
// records what each window was asked, for tests and for runs without a
// display. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/kit/native_window.h"

namespace ui {

class HeadlessNativeWindow final : public NativeWindow {
 public:
  HeadlessNativeWindow(WindowHandle handle, const NativeWindowOptions& options);
  ~HeadlessNativeWindow() override;

  WindowHandle Handle() const override { return handle_; }
  void Show(bool activate) override;
  void Hide() override { visible = false; }
  void SetBounds(const Rect& rect) override { bounds = rect; }
  void Invalidate(const Rect&) override { ++invalidations; }
  void Minimize() override { minimized = true; }
  void Restore() override { minimized = false; }
  bool IsMinimized() const override { return minimized; }
  void SetEnabled(bool value) override { enabled = value; }
  void Focus() override { ++focusCount; }
  void RequestAttention() override { ++attentionRequests; }
  void SetToolTip(const std::string& text, const Rect&) override { toolTip = text; }
  void CaptureMouse(bool capture) override { captured = capture; }
  void SetCursor(CursorKind kind) override { cursor = kind; }
  void SetLayerAlpha(uint8_t alpha) override { layerAlpha = alpha; }
  void Destroy() override { destroyed = true; }

  // What the window was asked, as it stands.
  NativeWindowOptions options;
  Rect bounds;
  bool visible = false;
  bool activated = false;  // the last Show took the focus
  bool minimized = false;
  bool enabled = true;
  bool destroyed = false;
  bool captured = false;
  int focusCount = 0;
  int attentionRequests = 0;
  int invalidations = 0;
  uint8_t layerAlpha = 255;
  std::string toolTip;
  CursorKind cursor = CursorKind::Arrow;

 private:
  WindowHandle handle_;
};

class HeadlessWindowHost final : public WindowHostFactory {
 public:
  explicit HeadlessWindowHost(Rect workArea = {0, 0, 1920, 1040}, int dpi = 96);
  ~HeadlessWindowHost() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window,
                                                   const NativeWindowOptions& options) override;
  Rect WorkArea() override { return workArea_; }
  int ScreenDpi() override { return dpi_; }

  // The live native window of a handle, or null.
  HeadlessNativeWindow* Find(WindowHandle handle) const;

  class Registry;

 private:
  Rect workArea_;
  int dpi_;
  std::shared_ptr<Registry> registry_;
};

}  // namespace ui
