// A box's or form's answer to its caller: posted to thread 0, so that the
// caller runs once the window has begun to close, and given at most once
// (the callback is moved away). UI thread only.
#pragma once

#include <functional>
#include <utility>

#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"

namespace ui {

inline void PostAnswer(std::function<void(int)>& callback, int answer) {
  if (!callback) return;
  nbase::PostTaskToThread(kUiThread,
                          [callback = std::move(callback), answer] { callback(answer); });
  callback = nullptr;
}

}  // namespace ui
