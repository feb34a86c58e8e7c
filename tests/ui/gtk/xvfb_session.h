// A private X server for the GTK tests: one Xvfb per test process on a
// free display number, GTK opened on it, the accessibility bridge off and
// the XDG folders in a temporary folder. Helpers pump the default GLib
// context with a bound, take screenshots and drive the pointer.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace gtktest {

class XvfbSession {
 public:
  // Starts the server and GTK once; false when Xvfb is missing or GTK
  // cannot open the display (the test then skips).
  static bool Ensure();
  static const std::string& Display();
  // A temporary folder that lives as long as the process.
  static const std::string& ScratchFolder();
};

// Iterates the default main context until condition holds; false when
// timeout passed first.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Runs pending GLib work for a moment, letting X round trips complete.
void PumpFor(std::chrono::milliseconds duration);

// Runs thread 0 (registered as the UI thread) on the GLib pump: start runs
// as its first task, then the loop runs until done holds or timeout passes.
// False on the time-out. Tasks left when it returns are dropped.
bool RunUiLoopUntil(const std::function<void()>& start, const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Runs a tool of the X display (xdotool, import) and waits for it; true
// when it exited with 0.
bool RunDisplayTool(const std::vector<std::string>& argv);
bool ClickAt(int x, int y);
bool Screenshot(const std::string& pngPath);
// The colour at a point of a screenshot as 0xRRGGBB, or -1.
long PixelAt(const std::string& pngPath, int x, int y);

}  // namespace gtktest

#define REQUIRE_XVFB()                                                          \
  do {                                                                          \
    if (!gtktest::XvfbSession::Ensure()) GTEST_SKIP() << "no X server for GTK"; \
  } while (false)
