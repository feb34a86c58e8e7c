#include "platform/window_table/window_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "platform/window_table/local_socket.h"
#include "platform/window_table/peer_credentials.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_record.h"
#include "platform/window_table/window_wire.h"

namespace {

constexpr int kBacklog = 32;
constexpr size_t kMaxPendingConnections = 64;
// A client that connects and then stalls is dropped after this.
constexpr auto kRequestDeadline = std::chrono::seconds(5);
constexpr auto kReplyDeadline = std::chrono::seconds(1);

WindowHandle NewHandle() {
  WindowHandle value = kNoWindow;
  for (int attempt = 0; attempt < 8 && value == kNoWindow; ++attempt) {
    if (getrandom(&value, sizeof(value), 0) != static_cast<ssize_t>(sizeof(value))) {
      value = kNoWindow;
      continue;
    }
    // Positive as a signed value, so a handle survives a trip through lParam.
    value &= 0x7fffffffffffffffULL;
  }
  return value;
}

uint64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<uint64_t>(now.tv_nsec);
}

// Created as a temporary name, locked, then linked into place, so the
// table never shows a lock file that is not yet held.
int CreateHeldLock(const std::string& folder, WindowHandle window) {
  const std::string path = WindowFilePath(folder, window, ".lock");
  const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
  const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool ok = fcntl(fd, F_OFD_SETLK, &lock) == 0 && link(temporary.c_str(), path.c_str()) == 0;
  unlink(temporary.c_str());
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

struct DispatchTarget {
  // Recursive: a handler may destroy its own host from the owner's thread.
  std::recursive_mutex mutex;
  bool alive = true;
  WindowMessageHandler handler;
};

struct PendingConnection {
  int fd = -1;
  pid_t peerPid = 0;
  SocketDeadline deadline;
  std::vector<uint8_t> buffer;
  bool haveHeader = false;
  WireRequest request;
  uint32_t payloadSize = 0;
};

enum class ReadOutcome { Incomplete, Complete, Failed };

ReadOutcome ReadMore(PendingConnection& connection) {
  for (;;) {
    const size_t wanted = connection.haveHeader ? kWireRequestHeaderSize + connection.payloadSize
                                                : kWireRequestHeaderSize;
    if (connection.buffer.size() == wanted) {
      if (connection.haveHeader) return ReadOutcome::Complete;
      auto request = DecodeWireRequestHeader(connection.buffer.data(), connection.payloadSize);
      if (!request) return ReadOutcome::Failed;
      connection.request = std::move(*request);
      connection.haveHeader = true;
      continue;
    }
    const size_t have = connection.buffer.size();
    connection.buffer.resize(wanted);
    const ssize_t got = RetryOnInterrupt(
        [&] { return recv(connection.fd, connection.buffer.data() + have, wanted - have, 0); });
    connection.buffer.resize(have + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got > 0) continue;
    if (got < 0 && errno == EAGAIN) return ReadOutcome::Incomplete;
    return ReadOutcome::Failed;
  }
}

void WriteReply(int fd, WireStatus status, int64_t result) {
  const auto reply = EncodeWireReply(WireReply{status, result});
  WriteAllUntil(fd, reply.data(), reply.size(), std::chrono::steady_clock::now() + kReplyDeadline);
}

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<WindowHandle, WindowHost*>& Registry() {
  static std::map<WindowHandle, WindowHost*> registry;
  return registry;
}

}  // namespace

class WindowHost::Impl {
 public:
  ~Impl() { Stop(); }

  bool Start(const std::string& className, WindowMessageHandler handler,
             WindowTaskRunner taskRunner, bool visible) {
    folder_ = WindowTableFolder();
    if (folder_.empty() || !IsWindowRecordName(className)) return false;
    for (int attempt = 0; attempt < 4 && lockFd_ < 0; ++attempt) {
      record_.handle = NewHandle();
      if (record_.handle != kNoWindow) lockFd_ = CreateHeldLock(folder_, record_.handle);
    }
    if (lockFd_ < 0) return false;
    listenFd_ = ListenLocalSocket(WindowFilePath(folder_, record_.handle, ".sock"), kBacklog);
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    record_.pid = getpid();
    record_.className = className;
    record_.visible = visible;
    record_.created = NowNanoseconds();
    target_ = std::make_shared<DispatchTarget>();
    target_->handler = std::move(handler);
    runner_ = std::move(taskRunner);
    if (listenFd_ < 0 || wakeFd_ < 0 || !WriteWindowRecord(folder_, record_)) return false;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (...) {
      return false;
    }
    return true;
  }

  void Stop() {
    if (target_) {
      std::lock_guard lock(target_->mutex);
      target_->alive = false;
    }
    if (thread_.joinable()) {
      // The loop's own thread cannot wait for itself; see the header.
      assert(thread_.get_id() != std::this_thread::get_id());
      const uint64_t one = 1;
      (void)!write(wakeFd_, &one, sizeof(one));
      thread_.join();
    }
    if (!folder_.empty() && lockFd_ >= 0) RemoveWindowFiles(folder_, record_.handle);
    for (int* fd : {&listenFd_, &wakeFd_, &lockFd_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }

  WindowHandle handle() const { return record_.handle; }

  template <typename Change>
  bool ChangeRecord(Change change) {
    std::lock_guard lock(recordMutex_);
    WindowRecord next = record_;
    change(next);
    if (!WriteWindowRecord(folder_, next)) return false;
    record_ = std::move(next);
    return true;
  }

 private:
  void Run() {
    std::vector<PendingConnection> pending;
    for (;;) {
      std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
      const auto now = std::chrono::steady_clock::now();
      int timeout = -1;
      for (const PendingConnection& connection : pending) {
        fds.push_back({connection.fd, POLLIN, 0});
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(connection.deadline - now);
        const int ms = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
        if (timeout < 0 || ms < timeout) timeout = ms;
      }
      if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
      if (fds[0].revents != 0) break;

      // Complete requests go out in the order their connections arrived.
      std::vector<PendingConnection> waiting;
      const auto checked = std::chrono::steady_clock::now();
      for (size_t i = 0; i < pending.size(); ++i) {
        PendingConnection& connection = pending[i];
        ReadOutcome outcome = ReadOutcome::Incomplete;
        if (fds[i + 2].revents != 0) outcome = ReadMore(connection);
        if (outcome == ReadOutcome::Complete) {
          Deliver(std::move(connection));
        } else if (outcome == ReadOutcome::Failed || checked >= connection.deadline) {
          close(connection.fd);
        } else {
          waiting.push_back(std::move(connection));
        }
      }
      pending = std::move(waiting);

      if ((fds[1].revents & POLLIN) != 0) {
        for (int fd = AcceptLocalSocket(listenFd_); fd >= 0; fd = AcceptLocalSocket(listenFd_)) {
          if (pending.size() >= kMaxPendingConnections) {
            close(fd);
            continue;
          }
          PendingConnection connection;
          connection.fd = fd;
          const auto peer = ReadPeerCredentials(fd);
          connection.peerPid = peer ? peer->pid : 0;
          connection.deadline = std::chrono::steady_clock::now() + kRequestDeadline;
          pending.push_back(std::move(connection));
        }
      }
    }
    for (const PendingConnection& connection : pending) close(connection.fd);
  }

  void Deliver(PendingConnection connection) {
    auto socket = std::make_shared<UniqueFd>(connection.fd);
    const WireRequest& request = connection.request;
    if (request.target != record_.handle) {
      if (request.kind == WireKind::Send) WriteReply(socket->get(), WireStatus::NoSuchWindow, 0);
      return;
    }
    WindowMessage message;
    message.window = request.target;
    message.message = request.message;
    message.wParam = request.wParam;
    message.lParam = request.lParam;
    message.data.assign(connection.buffer.begin() + kWireRequestHeaderSize,
                        connection.buffer.end());
    message.sent = request.kind == WireKind::Send;
    message.senderPid = connection.peerPid;
    // A post's sender is free as soon as the request is read.
    if (!message.sent) socket.reset();

    auto task = [target = target_, message = std::move(message), socket] {
      intptr_t result = 0;
      bool handled = false;
      {
        std::lock_guard lock(target->mutex);
        if (target->alive && target->handler) {
          result = target->handler(message);
          handled = true;
        }
      }
      if (socket) {
        WriteReply(socket->get(), handled ? WireStatus::Handled : WireStatus::NotDelivered, result);
      }
    };
    if (runner_) {
      runner_(std::move(task));
    } else {
      task();
    }
  }

  std::string folder_;
  std::mutex recordMutex_;
  WindowRecord record_;
  int lockFd_ = -1;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
  std::shared_ptr<DispatchTarget> target_;
  WindowTaskRunner runner_;
};

std::unique_ptr<WindowHost> WindowHost::Create(const std::string& className,
                                               WindowMessageHandler handler,
                                               WindowTaskRunner runner, bool visible) {
  auto impl = std::make_unique<Impl>();
  if (!impl->Start(className, std::move(handler), std::move(runner), visible)) return nullptr;
  std::unique_ptr<WindowHost> host(new WindowHost(std::move(impl)));
  std::lock_guard lock(RegistryMutex());
  Registry()[host->handle()] = host.get();
  return host;
}

WindowHost::WindowHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WindowHost::~WindowHost() {
  {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(handle());
  }
  impl_.reset();
}

WindowHandle WindowHost::handle() const { return impl_->handle(); }

bool WindowHost::SetProperty(const std::string& name, uint64_t value) {
  if (!IsWindowRecordName(name)) return false;
  return impl_->ChangeRecord([&](WindowRecord& record) { record.properties[name] = value; });
}

bool WindowHost::RemoveProperty(const std::string& name) {
  return impl_->ChangeRecord([&](WindowRecord& record) { record.properties.erase(name); });
}

bool WindowHost::SetVisible(bool visible) {
  return impl_->ChangeRecord([&](WindowRecord& record) { record.visible = visible; });
}

bool WindowHost::SetLocalProperty(WindowHandle window, const std::string& name, uint64_t value) {
  std::lock_guard lock(RegistryMutex());
  const auto found = Registry().find(window);
  return found != Registry().end() && found->second->SetProperty(name, value);
}
