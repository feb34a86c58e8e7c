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
    loop_ = loop.get();
    running_ = true;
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
    loop_ = nullptr;
  }
  Cleanup();
  // The loop goes before Stop may return: it releases the id and drops what
  // is left.
  loop.reset();
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    runningOn_ = {};
  }
  changed_.notify_all();
}

bool FrameworkThread::Start() {
  std::unique_lock lock(mutex_);
  if (running_ || thread_.joinable()) return false;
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
  if (loop_ != nullptr) loop_->Quit();
  if (runningOn_ == std::this_thread::get_id()) return;
  if (thread_.joinable()) {
    std::thread thread = std::move(thread_);
    lock.unlock();
    thread.join();
    return;
  }
  changed_.wait(lock, [this] { return !running_; });
}

void FrameworkThread::Quit() {
  std::lock_guard lock(mutex_);
  if (loop_ != nullptr) loop_->Quit();
}

}  // namespace nbase
