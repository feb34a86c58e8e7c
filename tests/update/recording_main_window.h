// The UI side of the update tests: a main window that records what the
// worker sends it, message boxes answered from a script (or later by the
// test), and the count of skin reloads. Its calls come on thread 0, which
// the tests' own thread holds; the lock lets a test read from elsewhere.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/context_services.h"
#include "core/startup/thread_ids.h"

namespace updtest {

struct SentMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class RecordingMainWindow : public UiHost {
 public:
  bool SendToWindow(WindowHandle /*window*/, uint32_t message, uintptr_t wParam,
                    intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    sent_.push_back({message, wParam, lParam});
    return true;
  }

  // A scripted answer comes back the way the box's own would: posted to
  // thread 0 after the box has closed.
  bool ShowMsgBox(MsgBoxRequest request) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(request);
    if (!answers_.empty()) {
      const int answer = answers_.front();
      answers_.pop_front();
      if (request.callback) {
        nbase::PostTaskToThread(kUiThread,
                                [callback = request.callback, answer] { callback(answer); });
      }
    }
    return true;
  }
  bool ShowOptionsBox(WindowHandle /*parent*/, OptionsBoxRequest /*request*/) override {
    return false;
  }
  bool ReloadSkinPackage() override {
    std::lock_guard lock(mutex_);
    ++skinReloads_;
    return false;  // no kit: the context loads the language file
  }

  void ScriptAnswers(std::deque<int> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
  }
  std::vector<SentMessage> Sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  std::vector<SentMessage> SentOf(uint32_t message) const {
    std::vector<SentMessage> matching;
    for (const SentMessage& sent : Sent()) {
      if (sent.message == message) matching.push_back(sent);
    }
    return matching;
  }
  std::vector<MsgBoxRequest> Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  int SkinReloads() const {
    std::lock_guard lock(mutex_);
    return skinReloads_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<SentMessage> sent_;
  std::vector<MsgBoxRequest> boxes_;
  std::deque<int> answers_;
  int skinReloads_ = 0;
};

}  // namespace updtest
