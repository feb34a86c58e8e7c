#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"

namespace {

using namespace std::chrono_literals;

struct Pipe {
  Pipe() {
    int fds[2] = {-1, -1};
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    in.reset(fds[0]);
    out.reset(fds[1]);
  }
  UniqueFd in;
  UniqueFd out;
};

std::atomic<int> signalsSeen{0};
void CountSignal(int) { signalsSeen.fetch_add(1); }

// SIGUSR1 without SA_RESTART, so a blocked call fails with EINTR.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, &previous_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }

  // Interrupts thread once it has had time to block.
  static void Interrupt(std::thread& thread) {
    const int before = signalsSeen.load();
    std::this_thread::sleep_for(100ms);
    pthread_kill(thread.native_handle(), SIGUSR1);
    while (signalsSeen.load() == before) std::this_thread::sleep_for(1ms);
  }

 private:
  struct sigaction previous_ {};
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  return text;
}

TEST(FdIo, ReadUpToGathersPiecesAndStopsAtTheEnd) {
  Pipe pipe;
  std::thread writer([&] {
    ASSERT_TRUE(WriteAll(pipe.out.get(), "abc", 3));
    std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(WriteAll(pipe.out.get(), "def", 3));
    pipe.out.reset();
  });
  char buffer[16] = {};
  EXPECT_EQ(ReadUpTo(pipe.in.get(), buffer, sizeof buffer), 6);
  EXPECT_EQ(std::string(buffer), "abcdef");
  EXPECT_EQ(ReadSome(pipe.in.get(), buffer, sizeof buffer), 0);
  writer.join();
}

TEST(FdIo, PreadExactFailsWhenTheFileEndsFirst) {
  char name[] = "/tmp/fd_io_test_XXXXXX";
  const UniqueFd file(mkstemp(name));
  ASSERT_TRUE(file.valid());
  unlink(name);
  ASSERT_TRUE(PwriteAll(file.get(), "0123456789", 10, 0));
  char buffer[8] = {};
  EXPECT_TRUE(PreadExact(file.get(), buffer, 4, 6));
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_FALSE(PreadExact(file.get(), buffer, 5, 6));
}

TEST(FdIo, WriteAllFinishesShortWritesInOrder) {
  Pipe pipe;
  // Far more than a pipe holds, so the writes come back short.
  std::vector<char> data(4 << 20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);
  std::string received;
  std::thread reader([&] { received = Drain(pipe.in.get()); });
  size_t written = 0;
  EXPECT_TRUE(WriteAll(pipe.out.get(), data.data(), data.size(), &written));
  EXPECT_EQ(written, data.size());
  pipe.out.reset();
  reader.join();
  EXPECT_TRUE(received == std::string(data.begin(), data.end()));
}

TEST(FdIo, WriteAllReportsHowFarItGotOnAnError) {
  Pipe pipe;
  const auto previous = signal(SIGPIPE, SIG_IGN);
  pipe.in.reset();
  size_t written = 99;
  EXPECT_FALSE(WriteAll(pipe.out.get(), "abc", 3, &written));
  EXPECT_EQ(errno, EPIPE);
  signal(SIGPIPE, previous);
  EXPECT_EQ(written, 0u);
}

TEST(FdIo, ReadRidesOutASignal) {
  const InterruptingSignal interrupting;
  Pipe pipe;
  ssize_t got = -2;
  char buffer[4] = {};
  std::thread reader([&] { got = ReadUpTo(pipe.in.get(), buffer, sizeof buffer); });
  InterruptingSignal::Interrupt(reader);
  ASSERT_TRUE(WriteAll(pipe.out.get(), "ping", 4));
  reader.join();
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
}

TEST(FdIo, WriteRidesOutASignal) {
  const InterruptingSignal interrupting;
  Pipe pipe;
  // Fill the pipe so the next write blocks.
  ASSERT_EQ(fcntl(pipe.out.get(), F_SETFL, O_NONBLOCK), 0);
  const std::string filler(4096, 'f');
  size_t queued = 0;
  while (write(pipe.out.get(), filler.data(), filler.size()) > 0) queued += filler.size();
  ASSERT_EQ(fcntl(pipe.out.get(), F_SETFL, 0), 0);

  bool ok = false;
  std::thread writer([&] {
    ok = WriteAll(pipe.out.get(), "tail", 4);
    pipe.out.reset();
  });
  InterruptingSignal::Interrupt(writer);
  const std::string received = Drain(pipe.in.get());
  writer.join();
  EXPECT_TRUE(ok);
  ASSERT_GE(received.size(), 4u);
  EXPECT_EQ(received.substr(received.size() - 4), "tail");
}

TEST(UniqueFd, ClosesOnceAndHandsOnWhenMoved) {
  Pipe pipe;
  const int fd = pipe.in.get();
  UniqueFd moved(std::move(pipe.in));
  EXPECT_FALSE(pipe.in.valid());
  EXPECT_EQ(moved.get(), fd);
  EXPECT_GE(fcntl(fd, F_GETFD), 0);
  EXPECT_TRUE(moved.Close());
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_TRUE(moved.Close());  // nothing held
}

}  // namespace
