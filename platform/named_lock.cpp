/*
 * Turns a name into a lock file in the runtime folder and locks it through an open descriptor.
 * Holding the lock and owning that descriptor are the same thing, so moving, releasing and
 * destroying the object come down to who closes it. The file itself stays behind; unlinking it
 * would let two processes lock different files under one name.
 */
#include "platform/named_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/runtime_folder.h"

namespace {

// Names are ours ("_ZEB_LAUNCHER_TW", "_Quil_Instance_"), but keep any
// other text from reaching outside the folder.
std::string LockPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return {};
  }
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return {};
  return folder + "/" + name + ".lock";
}

// A length of 0 reaches to the end of the file, whatever its size. The zeroed l_pid matters, as
// the kernel rejects open-file-description requests without it.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

NamedLock::~NamedLock() { Release(); }

NamedLock::NamedLock(NamedLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

NamedLock& NamedLock::operator=(NamedLock&& other) noexcept {
  // Without this check, self-assignment would drop the lock.
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

NamedLock::Result NamedLock::TryAcquire(const std::string& name) {
  // One object holds one lock: while it does, the name is not looked at.
  if (fd_ >= 0) return Result::Acquired;
  const std::string path = LockPath(name);
  if (path.empty()) return Result::Failed;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::Failed;
  // Open-file-description locks: released when this descriptor closes or
  // the process dies, and visible to F_OFD_GETLK probes.
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    close(fd);
    return (error == EAGAIN || error == EACCES) ? Result::HeldElsewhere : Result::Failed;
  }
  fd_ = fd;
  return Result::Acquired;
}

void NamedLock::Release() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool NamedLock::IsHeld(const std::string& name) {
  const std::string path = LockPath(name);
  if (path.empty()) return false;
  // Without O_CREAT, a probe leaves no file behind; a missing file means not held.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock = WholeFile(F_WRLCK);
  // The kernel sets F_UNLCK when the lock could be taken. The fresh descriptor makes a lock held
  // by this process count too.
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}
