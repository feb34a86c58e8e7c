// Work that runs again and again on a registered thread, such as the UI and
// worker ticks. Any thread may post one; it runs on the target thread.
#pragma once

#include "base/closure.h"
#include "base/support_weak_callback.h"
#include "base/time_delta.h"

namespace nbase {

// Runs task on thread id one delay after the post, then one delay after the
// end of each run, so a slow run pushes the next one back. A positive count
// runs it that many times; a negative one (the launcher passes -1) until the
// task's owner is gone. The task is dropped once its owner is gone, its count
// is used up or thread id no longer takes posts. False when the first post
// fails or count is 0.
bool PostRepeatedTask(int id, const WeakCallback<Closure>& task, TimeDelta delay, int count);

}  // namespace nbase
