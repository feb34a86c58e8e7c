// Thread ids for work across threads: a thread with a task loop registers
// an id, and any thread posts to it by that id. The launcher holds two: 0,
// the UI thread on the process's start thread, and 1, the worker. Every
// function may be called from any thread; Register and Unregister act for
// the calling thread. The registry has a lock of its own.
#pragma once

#include <cassert>

#include "base/closure.h"
#include "base/time_delta.h"

namespace nbase {

inline constexpr int kNoThreadId = -1;

// Binds id to the calling thread's loop. False when id is negative, the
// thread has no loop or already holds another id, or a live thread holds id.
bool RegisterThread(int id);
// Releases the calling thread's id; false when it held none. Destroying a
// loop releases it too.
bool UnregisterThread();
// The calling thread's id, or kNoThreadId.
int CurrentThreadId();

// Queues task on the thread that holds id. False when no live thread holds
// it, including one whose loop has quit; the task is then destroyed on the
// calling thread, outside every lock of this layer, once the call is over.
bool PostTaskToThread(int id, Closure task);
// The same, run once delay has passed on the loop's clock.
bool PostDelayedTaskToThread(int id, Closure task, TimeDelta delay);

// For functions bound to one thread: a debug-build check that costs nothing
// in release builds.
inline void AssertOnThread([[maybe_unused]] int id) { assert(CurrentThreadId() == id); }

}  // namespace nbase
