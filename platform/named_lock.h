// Named semaphores and mutexes between processes of this user, as lock
// files in the runtime folder. The kernel drops the lock when its holder
// dies, and the descriptor is close-on-exec so no child inherits it.
// Any thread; one NamedLock object per holder.
#pragma once

#include <string>

class NamedLock {
 public:
  NamedLock() = default;
  ~NamedLock();
  NamedLock(NamedLock&& other) noexcept;
  NamedLock& operator=(NamedLock&& other) noexcept;
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  enum class Result { Acquired, HeldElsewhere, Failed };

  // Takes the lock for this process when no one holds it.
  Result TryAcquire(const std::string& name);
  void Release();
  bool Held() const { return fd_ >= 0; }

  // True when another holder has the lock; never takes it.
  static bool IsHeld(const std::string& name);

 private:
  int fd_ = -1;
};
