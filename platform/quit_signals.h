// SIGINT and SIGTERM as a request to quit: the handler only wakes a small
// watcher thread, which calls the given function outside signal context.
// Install once from the start thread; Stop before the process ends.
#pragma once

#include <functional>

class QuitSignals {
 public:
  // onQuit runs on the watcher thread, once per signal received.
  static bool Install(std::function<void()> onQuit);
  // Restores the default handlers and joins the watcher.
  static void Stop();
};
