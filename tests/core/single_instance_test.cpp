#include "core/startup/single_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/context/window_messages.h"
#include "platform/window_table/user_window_table.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "support/temp_runtime_folder.h"

namespace {

using namespace std::chrono_literals;

// The first launcher's main window, as a host in the test process.
class FirstInstance {
 public:
  explicit FirstInstance(bool visible, bool marked = true) {
    host_ = WindowHost::Create(
        "Launcher",
        [this](const WindowMessage& message) -> intptr_t {
          std::lock_guard lock(mutex_);
          received_.push_back(message.message);
          arrived_.notify_all();
          return 0;
        },
        {}, visible);
    // The mark is the window's own handle; without it the window still has the launcher's title.
    if (host_ && marked) host_->SetProperty("_ZEB_LAUNCHER_TW", host_->handle());
  }
  bool ok() const { return host_ != nullptr; }
  std::vector<uint32_t> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    // After ten seconds the list comes back as it is, so a lost message fails the comparison
    // instead of hanging the test.
    arrived_.wait_for(lock, 10s, [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<uint32_t> received_;
  // Declared last and so destroyed first: the handler uses the three members above.
  std::unique_ptr<WindowHost> host_;
};

class SingleInstanceTest : public ::testing::Test {
 protected:
  testsupport::TempRuntimeFolder runtime_;
  UserWindowTable table_;
};

TEST_F(SingleInstanceTest, HiddenFirstInstanceIsShownThenBroughtForward) {
  FirstInstance first(false);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(ShowFirstInstance(table_));
  EXPECT_EQ(first.WaitFor(2), (std::vector<uint32_t>{LM_SHOW_WINDOW, kActivateWindowMessage}));
}

TEST_F(SingleInstanceTest, VisibleFirstInstanceIsOnlyBroughtForward) {
  FirstInstance first(true);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(ShowFirstInstance(table_));
  EXPECT_EQ(first.WaitFor(1), (std::vector<uint32_t>{kActivateWindowMessage}));
}

TEST_F(SingleInstanceTest, OnlyAWindowMarkedWithItsOwnHandleCounts) {
  EXPECT_FALSE(ShowFirstInstance(table_)) << "no window at all";
  FirstInstance unmarked(true, false);
  ASSERT_TRUE(unmarked.ok());
  auto wrongMark =
      WindowHost::Create("Launcher", [](const WindowMessage&) -> intptr_t { return 0; });
  ASSERT_TRUE(wrongMark);
  // A mark is present but holds another value, so finding the property is not enough.
  wrongMark->SetProperty("_ZEB_LAUNCHER_TW", wrongMark->handle() + 1);
  EXPECT_FALSE(ShowFirstInstance(table_));

  // Both refused windows still exist here and must be passed over.
  FirstInstance marked(true);
  ASSERT_TRUE(marked.ok());
  EXPECT_TRUE(ShowFirstInstance(table_));
  EXPECT_EQ(marked.WaitFor(1).size(), 1u);
}

}  // namespace
