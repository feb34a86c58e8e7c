#include "ui/kit/gtk/glib_message_pump.h"

namespace ui {

namespace {

// std::chrono::steady_clock and g_get_monotonic_time both read
// CLOCK_MONOTONIC, so a due time converts to a GLib ready time as it is.
gint64 ToMonotonicMicroseconds(std::chrono::steady_clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}

}  // namespace

struct GlibMessagePump::WorkSource {
  GSource source;
  GlibMessagePump* pump;
};

GlibMessagePump::GlibMessagePump(GMainContext* context)
    : context_(context != nullptr ? g_main_context_ref(context)
                                  : g_main_context_ref(g_main_context_default())) {
  static GSourceFuncs funcs = {&GlibMessagePump::Prepare,
                               &GlibMessagePump::Check,
                               &GlibMessagePump::Dispatch,
                               nullptr,
                               nullptr,
                               nullptr};
  source_ = g_source_new(&funcs, sizeof(WorkSource));
  reinterpret_cast<WorkSource*>(source_)->pump = this;
  // Below input, resizing and redrawing: a task that keeps posting itself
  // leaves the window responsive.
  g_source_set_priority(source_, G_PRIORITY_DEFAULT_IDLE);
  g_source_set_name(source_, "launcher task loop");
  // Tasks keep running inside a nested main loop (a task that waits on
  // GLib), as posted work does inside a modal loop.
  g_source_set_can_recurse(source_, TRUE);
  g_source_attach(source_, context_);
}

GlibMessagePump::~GlibMessagePump() {
  g_source_destroy(source_);
  g_source_unref(source_);
  g_main_context_unref(context_);
}

void GlibMessagePump::Run(Delegate& delegate) {
  delegate_ = &delegate;
  // Anything posted before Run (during Init) is waiting already.
  moreWork_ = true;
  const bool acquired = g_main_context_acquire(context_);
  while (!quit_.load()) g_main_context_iteration(context_, TRUE);
  if (acquired) g_main_context_release(context_);
  delegate_ = nullptr;
}

void GlibMessagePump::Quit() {
  quit_.store(true);
  g_main_context_wakeup(context_);
}

void GlibMessagePump::ScheduleWork() {
  workScheduled_.store(true);
  g_main_context_wakeup(context_);
}

bool GlibMessagePump::WorkReady() const {
  return delegate_ != nullptr && !quit_.load() && (moreWork_ || workScheduled_.load());
}

gboolean GlibMessagePump::Prepare(GSource* source, gint* timeout) {
  // Due times come through the source's ready time; here only posted work.
  *timeout = -1;
  return reinterpret_cast<WorkSource*>(source)->pump->WorkReady();
}

gboolean GlibMessagePump::Check(GSource* source) {
  return reinterpret_cast<WorkSource*>(source)->pump->WorkReady();
}

gboolean GlibMessagePump::Dispatch(GSource* source, GSourceFunc, gpointer) {
  GlibMessagePump* pump = reinterpret_cast<WorkSource*>(source)->pump;
  if (pump->delegate_ != nullptr) pump->RunBatch();
  return G_SOURCE_CONTINUE;
}

void GlibMessagePump::RunBatch() {
  // Cleared before the tasks run: a post that comes during the batch sets it
  // again, so it is never lost.
  workScheduled_.store(false);
  moreWork_ = false;
  g_source_set_ready_time(source_, -1);
  NextWork next;
  for (int ran = 0; ran < kMaxTasksPerDispatch && !quit_.load(); ++ran) {
    next = delegate_->DoWork();
    if (!next.didWork) break;
  }
  if (quit_.load()) return;
  if (next.didWork) {
    moreWork_ = true;
  } else if (next.wakeAt) {
    g_source_set_ready_time(source_, ToMonotonicMicroseconds(*next.wakeAt));
  }
}

}  // namespace ui
