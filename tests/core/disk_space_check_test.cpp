#include "core/settings/disk_space_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/files/launcher_folders.h"
#include "core/startup/thread_ids.h"
#include "settings_test_folder.h"

namespace {

constexpr uint64_t kGiB = 1073741824;

// Stands in for the real windows: it keeps each message box request for inspection and never calls
// its callback, so a test plays the user by calling it.
class RecordingUiHost : public UiHost {
 public:
  bool SendToWindow(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return false; }
  bool ShowMsgBox(MsgBoxRequest request) override {
    shown.push_back(std::move(request));
    return true;
  }
  bool ShowOptionsBox(WindowHandle, OptionsBoxRequest) override { return false; }

  std::vector<MsgBoxRequest> shown;
};

// Thread 0 is the test's own loop: the checks post their boxes there and
// the test runs what was posted.
class DiskSpaceCheck : public coretest::SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    savedQuery_ = DiskSpaceQuery();
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    // A game folder whose drive is known without asking the code: /proc is
    // always a mount point of its own.
    gamePath_ = "/proc/no-game-here";
    Context().settings.Update([this](SettingsRecord& s) { s.gamePath = gamePath_; });
    Context().uiHost = &host_;
    Context().mainWindow = WindowHandle{7};
    DiskSpaceQuery() = [this](const std::string& path) -> std::optional<uint64_t> {
      queried_.push_back(path);
      return path == gamePath_ ? gameFree_ : path == ExecutableFolder() ? launcherFree_ : 0;
    };
    LanguageTextLookup() = [this](const std::string& key) -> std::string {
      if (key == "STRING_ERROR_NEED_DISKSPACE_R") return "{p1} needs{p2}";
      if (key == "STRING_ERROR_NEED_DISKSPACE") return installPattern_;
      return "?";
    };
  }

  void TearDown() override {
    DiskSpaceQuery() = savedQuery_;
    SettingsTestFolder::TearDown();
  }

  // Boxes are only posted by the checks, so the loop has to run before host_.shown holds them.
  // Tests call this first and then read host_.shown directly.
  std::vector<MsgBoxRequest>& Shown() {
    loop_.RunUntilIdle();
    return host_.shown;
  }

  std::string installPattern_ = "Need %ls free";
  nbase::MessageLoop loop_;
  RecordingUiHost host_;
  std::string gamePath_;
  // Both drives start above the 4.00G named in the texts, so a test lowers just the one it is
  // about.
  std::optional<uint64_t> gameFree_ = 5 * kGiB;
  std::optional<uint64_t> launcherFree_ = 5 * kGiB;
  std::vector<std::string> queried_;

 private:
  FreeSpaceQuery savedQuery_;
};

TEST_F(DiskSpaceCheck, LowGameDriveAsksOnceAndLeavesTheLauncherDrive) {
  gameFree_ = 3 * kGiB;
  int answer = -1;
  EXPECT_FALSE(Context().CheckDiskSpace([&answer](int choice) { answer = choice; }));
  EXPECT_EQ(queried_, std::vector<std::string>{gamePath_});
  ASSERT_EQ(Shown().size(), 1u);
  const MsgBoxRequest& box = host_.shown[0];
  EXPECT_EQ(box.title.key, "STRING_ERROR_NOTICE");
  EXPECT_EQ(box.content.key, "");
  EXPECT_EQ(box.content.literal, "/proc needs 4.00G");
  EXPECT_EQ(box.noButton.key, "STRING_CANCEL");
  EXPECT_EQ(box.yesButton.key, "STRING_DOWNLOAD_CONTINUE");
  // A question is no notice: the automatic update waits for its answer, not for msgBoxOpen.
  EXPECT_FALSE(Context().msgBoxOpen);
  ASSERT_TRUE(box.callback);
  box.callback(1);
  EXPECT_EQ(answer, 1);
}

TEST_F(DiskSpaceCheck, EnoughOnBothDrivesGoesOnSilently) {
  // Exactly kRequiredFreeBytes is still enough; the next test shows that one byte less is not.
  for (const uint64_t free : {5 * kGiB, kRequiredFreeBytes}) {
    gameFree_ = launcherFree_ = free;
    queried_.clear();
    EXPECT_TRUE(Context().CheckDiskSpace([](int) {}));
    EXPECT_EQ(queried_, (std::vector<std::string>{gamePath_, ExecutableFolder()}));
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(DiskSpaceCheck, LowLauncherDriveNamesItsOwnDrive) {
  launcherFree_ = kRequiredFreeBytes - 1;
  EXPECT_FALSE(Context().CheckDiskSpace([](int) {}));
  ASSERT_EQ(Shown().size(), 1u);
  // The launcher's drive: a mount point above the launcher's folder.
  const std::string text = host_.shown[0].content.literal;
  const std::string needs = " needs 4.00G";
  ASSERT_TRUE(text.ends_with(needs)) << text;
  const std::string drive = text.substr(0, text.size() - needs.size());
  EXPECT_TRUE(drive.starts_with("/")) << text;
  EXPECT_TRUE(ExecutableFolder().starts_with(drive)) << text;
  EXPECT_NE(drive, "/proc");
}

TEST_F(DiskSpaceCheck, UnknownDriveShowsANoticeAndGoesOn) {
  gameFree_ = std::nullopt;
  EXPECT_TRUE(Context().CheckDiskSpace([](int) {}));
  // Already set when the check returns, before the loop has run the posted box.
  EXPECT_TRUE(Context().msgBoxOpen);
  ASSERT_EQ(Shown().size(), 1u);
  const MsgBoxRequest& notice = host_.shown[0];
  EXPECT_EQ(notice.title.key, "STRING_ERROR_NOTICE");
  EXPECT_EQ(notice.content.key, "STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(notice.noButton.key, "");
  EXPECT_EQ(notice.yesButton.key, "STRING_CONFIRM");
  EXPECT_FALSE(notice.callback);
  // An unknown game drive does not end the check: the launcher drive is still asked.
  EXPECT_EQ(queried_.size(), 2u);
}

TEST_F(DiskSpaceCheck, InstallCheckFormatsItsTextAndOffersOnlyConfirm) {
  gameFree_ = 3 * kGiB;
  EXPECT_FALSE(Context().CheckInstallDiskSpace([](int) {}));
  ASSERT_EQ(Shown().size(), 1u);
  // Two spaces: one from the pattern and one from the size text " 4.00G".
  EXPECT_EQ(host_.shown[0].content.literal, "Need  4.00G free");
  EXPECT_EQ(host_.shown[0].noButton.key, "");
  EXPECT_EQ(host_.shown[0].yesButton.key, "STRING_CONFIRM");
}

TEST_F(DiskSpaceCheck, ALongInstallTextIsShownWhole) {
  // Far past the 260 units of a fixed text buffer, with a character of two
  // UTF-16 units where such a buffer would end.
  installPattern_.clear();
  for (int i = 0; i < 258; ++i) installPattern_ += "\xE4\xB8\xAD";
  installPattern_ += "\xF0\x9F\x98\x80 %ls, %n%x";
  gameFree_ = 3 * kGiB;
  EXPECT_FALSE(Context().CheckInstallDiskSpace([](int) {}));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(host_.shown[0].content.literal,
            installPattern_.substr(0, 258 * 3) + "\xF0\x9F\x98\x80  4.00G, %n%x");
}

}  // namespace
