// Asks a running streaming patch to stop: the UI thread sets it when the
// launcher is told to exit, the apply state clears it when it starts, and
// the patcher on the worker reads it after every piece and triple. No data
// rides on it, so relaxed loads and stores are enough.
#pragma once

#include <atomic>

inline std::atomic<bool> PatchAbortFlag{false};
