// The main window's place in the window table: a window of class
// "Launcher" whose messages from other processes (the game, a second
// launcher, tools) become tasks on thread 0. Its visibility is kept in
// step by the form. Create and destroy on thread 0; once destroyed no
// handler call runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/window_table/window_handle.h"

class WindowHost;
struct WindowMessage;

namespace ui {

inline constexpr char kMainWindowClass[] = "Launcher";

class MainWindowEndpoint {
 public:
  // The handler runs on thread 0; its result goes back to a sender that
  // waits. Null when the table cannot take the window.
  using Handler = std::function<intptr_t(const WindowMessage&)>;
  static std::unique_ptr<MainWindowEndpoint> Create(Handler handler, bool visible);
  ~MainWindowEndpoint();
  MainWindowEndpoint(const MainWindowEndpoint&) = delete;
  MainWindowEndpoint& operator=(const MainWindowEndpoint&) = delete;

  WindowHandle handle() const;
  void SetVisible(bool visible);

 private:
  explicit MainWindowEndpoint(std::unique_ptr<WindowHost> host);
  std::unique_ptr<WindowHost> host_;
};

}  // namespace ui
