#include "platform/window_table/peer_credentials.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/window_table/local_socket.h"

namespace {

constexpr uid_t kOtherUser = 65534;

TEST(PeerCredentialsTest, OnlyAKnownPeerOfTheSameUserPasses) {
  EXPECT_TRUE(IsSameUserPeer(PeerCredentials{10, 1000, 1000}, 1000));
  // A matching third value does not help when the second, the user id, differs.
  EXPECT_FALSE(IsSameUserPeer(PeerCredentials{10, 1001, 1000}, 1000));
  EXPECT_FALSE(IsSameUserPeer(PeerCredentials{10, 0, 0}, 1000)) << "root is another user too";
  EXPECT_FALSE(IsSameUserPeer(std::nullopt, 1000));
}

TEST(PeerCredentialsTest, ReadsTheKernelsRecordOfTheOtherEnd) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const auto peer = ReadPeerCredentials(pair[0]);
  ASSERT_TRUE(peer);
  // socketpair makes both ends here, so the recorded peer is this very process.
  EXPECT_EQ(peer->pid, getpid());
  EXPECT_EQ(peer->uid, geteuid());
  EXPECT_TRUE(PeerIsThisUser(pair[0]));
  close(pair[0]);
  close(pair[1]);

  const int lonely = socket(AF_UNIX, SOCK_STREAM, 0);
  EXPECT_FALSE(ReadPeerCredentials(lonely)) << "an unconnected socket has no peer";
  close(lonely);
}

// Real processes of another user need root to make; the folder is opened
// up so that the other user can reach the socket at all.
class OtherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
    char pattern[] = "/tmp/peer_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    chmod(folder_.c_str(), 0777);
    path_ = folder_ + "/endpoint.sock";
  }
  void TearDown() override {
    // The guard matters: kill with -1 would signal every process root can reach.
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  static bool BecomeOtherUser() { return setresuid(kOtherUser, kOtherUser, kOtherUser) == 0; }

  // Connects with bare system calls, so that no user check on the client side takes part; -1 if
  // the connection fails.
  static int RawConnect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and its last path byte is never written, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  std::string folder_;
  std::string path_;
  pid_t child_ = -1;
};

TEST_F(OtherUserTest, EndpointRefusesAClientOfAnotherUser) {
  const int listenFd = ListenLocalSocket(path_, 4);
  ASSERT_GE(listenFd, 0);
  chmod(path_.c_str(), 0666);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    // The failing steps have exit codes of their own, which the parent's check then prints.
    if (!BecomeOtherUser()) _exit(10);
    const int fd = RawConnect(path_);
    if (fd < 0) _exit(11);
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    char byte = 0;
    // The endpoint closes a refused connection: end of file, not a time-out.
    _exit(read(fd, &byte, 1) == 0 ? 0 : 12);
  }
  // Bounds the wait, should the child exit before it connects.
  pollfd entry{listenFd, POLLIN, 0};
  ASSERT_EQ(poll(&entry, 1, 10000), 1);
  const int accepted = AcceptLocalSocket(listenFd);
  EXPECT_EQ(accepted, -1);
  int status = 0;
  ASSERT_EQ(waitpid(child_, &status, 0), child_);
  // Already reaped: TearDown must not signal a pid that may be in use again.
  child_ = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  if (accepted >= 0) close(accepted);
  close(listenFd);
}

TEST_F(OtherUserTest, ClientRefusesAnEndpointOfAnotherUser) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) {
    char ok = 0;
    if (BecomeOtherUser()) {
      const int fd = ListenLocalSocket(path_, 4);
      ok = fd >= 0 && chmod(path_.c_str(), 0666) == 0 ? 1 : 0;
    }
    (void)!write(ready[1], &ok, 1);
    // Keeps the listening socket open until TearDown kills the child.
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  close(ready[1]);
  ASSERT_EQ(ok, 1);

  // A plain connection succeeds here, so the refusal below cannot be blamed on a missing or
  // unreachable socket.
  const int raw = RawConnect(path_);
  ASSERT_GE(raw, 0) << "the socket itself is reachable";
  close(raw);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  EXPECT_EQ(ConnectLocalSocket(path_, deadline), -1);
}

}  // namespace
