#include "base/framework_thread.h"

#include <pthread.h>

#include <utility>

#include "base/message_loop.h"

namespace nbase {

FrameworkThread::FrameworkThread(std::string name, PumpFactory makePump)
    : name_(std::move(name)), makePump_(std::move(makePump)) {}

FrameworkThread::~FrameworkThread() { Stop(); }

void FrameworkThread::Run() {
  auto loop = std::make_unique<MessageLoop>(makePump_ ? makePump_() : nullptr);
  {
    std::lock_guard lock(mutex_);
    phase_ = Phase::Looping;
    loop_ = loop.get();
    if (std::exchange(quitPending_, false)) loop_->Quit();
    runningOn_ = std::this_thread::get_id();
  }
  Init();
  {
    std::lock_guard lock(mutex_);
    initDone_ = true;
  }
  changed_.notify_all();
  loop->Run();
  {
    std::lock_guard lock(mutex_);
    phase_ = Phase::CleaningUp;
    loop_ = nullptr;
  }
  Cleanup();
  // The loop goes before Stop may return: it releases the id and drops what
  // is left.
  loop.reset();
  {
    std::lock_guard lock(mutex_);
    phase_ = Phase::Idle;
    runningOn_ = {};
  }
  changed_.notify_all();
}

bool FrameworkThread::Start() {
  std::unique_lock lock(mutex_);
  if (phase_ != Phase::Idle) return false;
  // A thread that ended by its own quit is done but not yet joined.
  if (thread_.joinable()) thread_.join();
  phase_ = Phase::Starting;
  initDone_ = false;
  thread_ = std::thread([this] {
    // The kernel keeps 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    Run();
  });
  changed_.wait(lock, [this] { return initDone_; });
  return true;
}

void FrameworkThread::Stop() {
  std::lock_guard stopLock(stopMutex_);
  std::unique_lock lock(mutex_);
  if (phase_ == Phase::Looping) loop_->Quit();
  if (phase_ == Phase::Starting) quitPending_ = true;
  if (runningOn_ == std::this_thread::get_id()) return;
  if (thread_.joinable()) {
    std::thread thread = std::move(thread_);
    lock.unlock();
    thread.join();
    return;
  }
  changed_.wait(lock, [this] { return phase_ == Phase::Idle; });
}

void FrameworkThread::Quit() {
  std::lock_guard lock(mutex_);
  switch (phase_) {
    case Phase::Idle:
    case Phase::Starting:
      quitPending_ = true;
      break;
    case Phase::Looping:
      loop_->Quit();
      break;
    case Phase::CleaningUp:
      break;
  }
}

}  // namespace nbase
