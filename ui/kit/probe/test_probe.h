// The test probe of test builds: a window-table window that lets tests in
// other processes read a kit window's controls (name, kind, text, text id,
// visible, enabled, selected) and click, type or press keys by control
// name. Requests are JSON texts in copy-data messages; the answer is
// written to the file the request names. Create and destroy on thread 0;
// requests run there as tasks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class WindowHost;

namespace ui {

inline constexpr char kTestProbeClass[] = "LauncherTestProbe";
// The copy-data tag of a probe request.
inline constexpr intptr_t kTestProbeTag = 0x50524F42;
inline constexpr char kTestProbeVariable[] = "LAUNCHER_TEST_PROBE";

class TestProbe {
 public:
  // Only when LAUNCHER_TEST_PROBE is "1"; null otherwise, or when the
  // window table cannot take the window.
  static std::unique_ptr<TestProbe> StartIfEnabled();
  static std::unique_ptr<TestProbe> Start();
  ~TestProbe();

  // One request, answered on thread 0: the reply's JSON text.
  //   {"op": "list", "window": CLASS}                   the window's controls
  //   {"op": "click", "window": CLASS, "control": NAME}  a left click at its centre
  //   {"op": "type", "window": CLASS, "control": NAME, "text": TEXT}
  //   {"op": "key", "window": CLASS, "control": NAME, "key": KEY}
  //   {"op": "hover", "window": CLASS, "control": NAME}  the pointer over its centre
  //   {"op": "leave", "window": CLASS}       the pointer out of the window
  //   {"op": "wheel", "window": CLASS, "control": NAME, "delta": D}
  //                                          the wheel over it (120 a notch up)
  //   {"op": "close", "window": CLASS}       the frame's close button
  //   {"op": "windows"}                      the kit windows and the host's work area
  //   {"op": "tray", "action": "doubleclick"}          the tray icon's double click
  //   {"op": "tray", "action": "command", "id": ID}    a tray menu item
  //   {"op": "folder", "path": PATH} or {"op": "folder", "cancel": true}
  //                                          answers the open folder chooser
  // An empty or missing CLASS is the newest kit window; the control of a
  // key may be left out (the focused one takes it). KEY: Escape, Return,
  // Space, Tab, Left, Right, Up, Down, Backspace, Delete, Home, End.
  // A window entry holds its class, name, handle, visible, enabled and
  // bounds; a control's also its value (progress bars) and selectedIndex
  // (tab boxes and lists). Every reply has "ok" and, when it is false, "error".
  static std::string Answer(const std::string& request);

 private:
  explicit TestProbe(std::unique_ptr<WindowHost> host);
  std::unique_ptr<WindowHost> host_;
};

}  // namespace ui
