// The window host on a display: each kit window gets an undecorated GTK
// window whose drawing area the painter fills, with the pointer, wheel and
// keys handed to the kit window, caption drags, the system close, tooltips,
// owners and fades; web views cover web-view placeholders when the web
// runtime is switched on. GTK must be initialised first. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/kit/native_window.h"

typedef struct _GtkWindow GtkWindow;

namespace ui {

struct GtkHostOptions {
  // Web views only with the runtime present (WebRuntimePresent).
  bool webViews = false;
};

class GtkWindowHost final : public WindowHostFactory {
 public:
  explicit GtkWindowHost(GtkHostOptions options = {});
  ~GtkWindowHost() override;

  std::unique_ptr<NativeWindow> CreateNativeWindow(Window& window,
                                                   const NativeWindowOptions& options) override;
  // The primary monitor's work area; the whole screen when it has none.
  Rect WorkArea() override;
  int ScreenDpi() override;

 private:
  GtkHostOptions options_;
};

// The GTK window behind a native window of this host, or null (another
// host's window, or none).
GtkWindow* GtkWindowOf(NativeWindow* window);

}  // namespace ui
