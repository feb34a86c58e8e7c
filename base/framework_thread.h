// A named thread with a task loop; Init runs on it before the loop and
// Cleanup after. Start runs it on a thread of its own; Run runs it on the
// calling thread, as the UI thread does on the process's start thread.
// Start, Stop and the destructor: any thread but this one's own; Quit: any.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/message_pump.h"
#include "base/support_weak_callback.h"

namespace nbase {

class MessageLoop;

class FrameworkThread : public SupportWeakCallback {
 public:
  using PumpFactory = std::function<std::unique_ptr<MessagePump>()>;

  // Without makePump the loop is the plain one; the window host gives the UI
  // thread a pump that runs inside its own event loop.
  explicit FrameworkThread(std::string name, PumpFactory makePump = nullptr);
  // Stops a thread that still runs. Stop in the subclass's destructor
  // instead: by the time this one runs, the subclass's Cleanup is gone.
  ~FrameworkThread() override;
  FrameworkThread(const FrameworkThread&) = delete;
  FrameworkThread& operator=(const FrameworkThread&) = delete;

  // The thread's body, on the calling thread: creates the loop, Init, marks
  // the thread started, runs the loop until it quits, Cleanup. Tasks posted
  // during Init run once the loop runs; tasks left when it quits never run.
  virtual void Run();

  // Runs Run on a new thread and returns once Init has returned there. False
  // while this thread runs already.
  bool Start();
  // Quits the loop and returns once Run has ended, Cleanup included. On the
  // thread itself it can only quit.
  void Stop();
  // Makes the loop return after the task running now. Asked before the loop
  // runs (before Run, or during Init), the loop ends right after Init, so a
  // quit signal during start-up is not lost; asked during Cleanup, it does
  // nothing. It takes a lock, so a signal handler must not call it: let the
  // handler wake a watcher thread (a self-pipe) and call Quit there.
  void Quit();

  const std::string& name() const { return name_; }

 protected:
  virtual void Init() {}
  virtual void Cleanup() {}

 private:
  const std::string name_;
  const PumpFactory makePump_;

  enum class Phase {
    Idle,
    Starting,   // Start has made the thread; its loop does not exist yet
    Looping,    // Init and the loop
    CleaningUp  // the loop has ended
  };

  std::mutex stopMutex_;  // one Stop at a time
  std::mutex mutex_;
  std::condition_variable changed_;
  Phase phase_ = Phase::Idle;
  MessageLoop* loop_ = nullptr;  // while kLooping
  bool quitPending_ = false;     // a Quit that came before the loop existed
  bool initDone_ = false;
  std::thread::id runningOn_;
  std::thread thread_;
};

}  // namespace nbase
