#include "platform/window_table/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/fd_io.h"
#include "platform/window_table/peer_credentials.h"

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Milliseconds left for poll; 0 once the deadline has passed.
int MillisecondsLeft(SocketDeadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return 0;
  return left.count() > 60000 ? 60000 : static_cast<int>(left.count()) + 1;
}

bool WaitFor(int fd, short events, SocketDeadline deadline) {
  for (;;) {
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready > 0) return true;
  }
}

}  // namespace

int ListenLocalSocket(const std::string& path, int backlog) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, backlog) != 0) {
    close(fd);
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

int ConnectLocalSocket(const std::string& path, SocketDeadline deadline) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      if (PeerIsThisUser(fd)) return fd;
      close(fd);
      return -1;
    }
    const int error = errno;
    close(fd);
    // A full backlog: the peer is slow, perhaps hung; try again until the
    // deadline rather than give up on a busy window at once.
    if ((error != EAGAIN && error != EINTR) || MillisecondsLeft(deadline) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int AcceptLocalSocket(int listenFd) {
  for (;;) {
    const int fd = RetryOnInterrupt(
        [&] { return accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); });
    if (fd < 0) return -1;
    if (PeerIsThisUser(fd)) return fd;
    close(fd);
  }
}

bool WriteAllUntil(int fd, const void* data, size_t size, SocketDeadline deadline) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t wrote =
        RetryOnInterrupt([&] { return send(fd, bytes + done, size - done, MSG_NOSIGNAL); });
    if (wrote > 0) {
      done += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline)) continue;
    return false;
  }
  return true;
}

bool ReadExactUntil(int fd, void* data, size_t size, SocketDeadline deadline) {
  auto* bytes = static_cast<uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t got = RetryOnInterrupt([&] { return recv(fd, bytes + done, size - done, 0); });
    if (got > 0) {
      done += static_cast<size_t>(got);
      continue;
    }
    if (got < 0 && errno == EAGAIN && WaitFor(fd, POLLIN, deadline)) continue;
    return false;
  }
  return true;
}
