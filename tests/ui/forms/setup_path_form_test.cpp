// The install folder form over a stand-in main window (its saved file is
// seen on screen): the game folder in a picked folder, the space texts and their colour, the
// answers, and the folders it refuses (unreadable space, a path too long) without changing
// anything.
#include "ui/forms/setup/setup_path_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/settings/disk_space_check.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/forms_test_env.h"
#include "ui/kit/label.h"

namespace formstest {
namespace {

namespace fs = std::filesystem;
constexpr uint64_t kGiB = uint64_t{1} << 30;

TEST(GameFolderIn, AddsTheSubfolderOnceAndRefusesWhatDoesNotFit) {
  EXPECT_EQ(ui::GameFolderIn("/"), std::optional<std::string>("/Emberfall Game"));
  EXPECT_EQ(ui::GameFolderIn("/mnt/games"),
            std::optional<std::string>("/mnt/games/Emberfall Game"));
  EXPECT_EQ(ui::GameFolderIn("/mnt/games/"),
            std::optional<std::string>("/mnt/games/Emberfall Game"));
  EXPECT_EQ(ui::GameFolderIn(""), std::nullopt);
  // 259 characters fit with the terminator, 260 do not; a character
  // beyond U+FFFF counts twice.
  const std::string suffix = "/Emberfall Game";
  const std::string fits = "/" + std::string(259 - suffix.size() - 1, 'a');
  EXPECT_EQ(ui::GameFolderIn(fits)->size(), 259u);
  EXPECT_EQ(ui::GameFolderIn(fits + "a"), std::nullopt);
  EXPECT_EQ(ui::GameFolderIn(fits.substr(0, fits.size() - 1) + "\xF0\x9F\x8E\xAE"), std::nullopt);
}

class SetupPathFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    savedQuery_ = DiskSpaceQuery();
    DiskSpaceQuery() = [this](const std::string&) { return free_; };
    LauncherContext::Instance().settings.Update(
        [this](SettingsRecord& record) { record.gamePath = start_; });
    owner_ = OpenOwner();
  }
  void TearDown() override {
    DiskSpaceQuery() = savedQuery_;
    LauncherContext::Instance().settings.Set(SettingsRecord{});
    FormsTest::TearDown();
  }

  ui::SetupPathForm* Open() {
    auto* form = new ui::SetupPathForm([this](int answer) { answers_.push_back(answer); });
    EXPECT_TRUE(form->ShowModal(owner_));
    return form;
  }
  static std::string Text(ui::Window* window, const char* name) {
    ui::Control* control = window->FindControl(name);
    return control != nullptr ? control->GetText() : "<missing>";
  }
  static std::string Colour(ui::Window* window, const char* name) {
    auto* label = window->FindControlAs<ui::Label>(name);
    return label != nullptr ? label->GetStateTextColor(ui::ControlState::Normal) : "<missing>";
  }
  std::string Notice() {
    auto* box = Newest<ui::MsgBox>();
    ui::Control* content = box != nullptr ? box->FindControl("content") : nullptr;
    return content != nullptr ? content->GetTextId() : std::string();
  }
  std::string GamePath() const { return LauncherContext::Instance().settings.Get().gamePath; }

  testsupport::TempRuntimeFolder runtime_;
  const std::string start_ = "/opt/launcher/Emberfall Game";
  std::optional<uint64_t> free_ = 7 * kGiB / 2;
  FreeSpaceQuery savedQuery_;
  OwnerWindow* owner_ = nullptr;
  std::vector<int> answers_;
};

TEST_F(SetupPathFormTest, APickBecomesTheGameFolderAtOnceAndEscapeStillAnswersNo) {
  ui::SetupPathForm* form = Open();
  EXPECT_FALSE(owner_->IsEnabled());
  EXPECT_EQ(Text(form, "text_set_path"), start_) << "the game folder as it stands";
  EXPECT_EQ(Text(form, "lable_need_space"), "Required disk space:  4.00G");
  EXPECT_EQ(Text(form, "lable_free_space"), "Available disk space:  3.50G");
  EXPECT_EQ(Colour(form, "lable_free_space"), "red");

  free_ = 4 * kGiB;
  form->SetPath(runtime_.path(), true);
  const std::string picked = runtime_.path() + "/Emberfall Game";
  EXPECT_EQ(GamePath(), picked);
  EXPECT_EQ(Text(form, "text_set_path"), picked);
  EXPECT_EQ(Text(form, "lable_free_space"), "Available disk space:  4.00G");
  EXPECT_EQ(Colour(form, "lable_free_space"), "graya2");
  EXPECT_FALSE(fs::exists(picked)) << "no folder is made before the install";

  form->KeyDown(ui::KitKey::Escape, 0);
  form->KeyDown(ui::KitKey::Return, 0);
  Advance(400);
  EXPECT_EQ(answers_, std::vector<int>({0}));
  EXPECT_EQ(GamePath(), picked);
  EXPECT_TRUE(owner_->IsEnabled());
}

TEST_F(SetupPathFormTest, InstallAnswersYesAndKeepsTheFolder) {
  ui::SetupPathForm* form = Open();
  Click(form, "btn_ok");
  Advance(400);
  EXPECT_EQ(answers_, std::vector<int>({1}));
  EXPECT_EQ(GamePath(), start_);
}

TEST_F(SetupPathFormTest, UnreadableSpaceOrAPathTooLongIsSaidAndChangesNothing) {
  ui::SetupPathForm* form = Open();
  const std::string freeText = Text(form, "lable_free_space");

  free_ = std::nullopt;
  form->SetPath("/srv/share", true);
  Advance(10);
  EXPECT_EQ(Notice(), "STRING_ERROR_INVALID_DISKSPACE");
  EXPECT_EQ(GamePath(), start_);
  EXPECT_EQ(Text(form, "text_set_path"), start_);
  Newest<ui::MsgBox>()->Close();
  Advance(400);

  free_ = 10 * kGiB;
  form->SetPath("/" + std::string(250, 'd'), true);
  Advance(10);
  EXPECT_EQ(Notice(), "STRING_ERROR_GAME_PATH_TOO_LONG");
  EXPECT_EQ(GamePath(), start_) << "refused, not cut";
  EXPECT_EQ(Text(form, "text_set_path"), start_);
  EXPECT_EQ(Text(form, "lable_free_space"), freeText);
}

}  // namespace
}  // namespace formstest
