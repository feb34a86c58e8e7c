// Thread 0's task loop inside the GLib main loop that the windows use: the
// loop's tasks run from a GLib source below input and redraw priority, a
// bounded batch per dispatch, and delayed tasks wake it at their due time;
// a main loop nested inside a task keeps running tasks.
// Create and Run on the thread that owns the context; Quit and ScheduleWork
// from any thread.
#pragma once

#include <glib.h>

#include <atomic>
#include <chrono>
#include <optional>

#include "base/message_pump.h"

namespace ui {

class GlibMessagePump final : public nbase::MessagePump {
 public:
  // Tasks run at most this many at a time before GLib looks at input again.
  static constexpr int kMaxTasksPerDispatch = 16;

  // A null context is the default one, where GTK's windows live.
  explicit GlibMessagePump(GMainContext* context = nullptr);
  ~GlibMessagePump() override;
  GlibMessagePump(const GlibMessagePump&) = delete;
  GlibMessagePump& operator=(const GlibMessagePump&) = delete;

  void Run(Delegate& delegate) override;
  void Quit() override;
  void ScheduleWork() override;

 private:
  struct WorkSource;
  static gboolean Prepare(GSource* source, gint* timeout);
  static gboolean Check(GSource* source);
  static gboolean Dispatch(GSource* source, GSourceFunc, gpointer);
  bool WorkReady() const;
  void RunBatch();

  GMainContext* const context_;
  GSource* source_ = nullptr;
  Delegate* delegate_ = nullptr;  // while Run runs
  std::atomic<bool> workScheduled_{false};
  std::atomic<bool> quit_{false};
  // Thread 0 only: a batch stopped with tasks left.
  bool moreWork_ = false;
};

}  // namespace ui
