// Asks a running streaming patch to stop. Set by the UI thread on exit,
// cleared by the apply state, read by the patcher on the worker; no data
// rides on it, so relaxed loads and stores are enough.
#pragma once

#include <atomic>

inline std::atomic<bool> PatchAbortFlag{false};
