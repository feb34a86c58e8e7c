// The settings window on the headless host over a stand-in main window:
// its tabs and scrolling, the general page's copy with its speed boxes and
// the ways out, the edits kept when the main window hides, and the
// game-files and version pages against the update machine and the game.
#include "ui/forms/setting/setting_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/context/state.h"
#include "core/files/file_read.h"
#include "core/scratch_folder.h"
#include "platform/named_lock.h"
#include "support/temp_runtime_folder.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/forms_test_env.h"
#include "ui/forms/main_form_fixture.h"
#include "ui/forms/setting/speed_text.h"
#include "ui/forms/setting/tab_page_resource.h"
#include "ui/forms/stand_in_state.h"
#include "ui/kit/button.h"
#include "ui/kit/check_box.h"
#include "ui/kit/edit.h"
#include "ui/kit/list.h"
#include "ui/kit/option.h"

namespace formstest {
namespace {

namespace fs = std::filesystem;

// Both functions get the same raw text, so the columns are independent. "5" stays "5" while typed,
// since more digits may follow, but commits as 100, the lower bound. "20000" is already past the
// upper bound, so it turns into 10240 at once.
TEST(SpeedText, SnapsWhileTypedAndCommitsWithinTheBoundsWithoutOverflow) {
  const struct {
    const char* text;
    const char* shown;  // while typed
    int32_t committed;
  } cases[] = {
      {"", "", 100},
      {"5", "5", 100},
      {"05", "5", 100},
      {"100", "100", 100},
      {"4096", "4096", 4096},
      {"10240", "10240", 10240},
      {"20000", "10240", 10240},
      // Too large for 32 bits, and for 64: saturated, never wrapped.
      {"4294967396", "10240", 10240},
      {"99999999999999999999999", "10240", 10240},
      {"12ab", "12", 100},
      {"ab", "", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::SnapSpeedText(c.text), c.shown);
    EXPECT_EQ(ui::CommitSpeedValue(c.text), c.committed);
  }
}

// Fixture for one settings window at a time over owner_. The close callback appends to results_: 1
// after a confirm, 0 after the other ways out. The launcher context is a singleton that outlives a
// test, so SetUp puts its settings and state view back to known values.
class SettingFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // This has to come before "save" is created: that path is relative, and so is the one
    // EnvConfig() reads.
    folder_.EnterAsWorkingFolder();
    fs::create_directories("save");
    LauncherContext& context = LauncherContext::Instance();
    // The defaults are the baseline the tests compare with, such as Stored() == SettingsRecord{}
    // or the download speed of 4096.
    context.settings.Set(SettingsRecord{});
    context.currentStateView.Publish(nullptr);
    owner_ = OpenOwner();
  }
  void TearDown() override {
    // The view holds a plain pointer, which may name a state local to a test body. It is cleared
    // before the window below is opened.
    LauncherContext::Instance().currentStateView.Publish(nullptr);
    // No edits wait for the next test.
    if (auto* form = Open()) form->Cancel();
    // Gives the closing time to finish while the fixture still exists, because the close callback
    // writes to results_ through this.
    Advance(400);
    FormsTest::TearDown();
  }

  // A form whose Create fails is deleted here and reported as null. After a success nothing here
  // deletes it, and the pointer is of use just until the window has closed, so tests call Open()
  // again for the next one. The modal call returns at once, which lets the test drive the window.
  ui::SettingForm* Open() {
    auto* form = new ui::SettingForm();
    if (!form->Create(owner_, ui::SettingForm::kClassName, ui::WindowKind::Dialog)) {
      delete form;
      return nullptr;
    }
    form->SetCloseCallback([this](int result) { results_.push_back(result); });
    form->ShowModalDialog();
    return form;
  }

  // A choice on a page as a click on it makes it, wherever the page is
  // scrolled; and a button pressed the same way.
  static void Choose(ui::Window* form, const std::string& name) {
    auto* box = form->FindControlAs<ui::CheckBox>(name);
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on. The
    // name in the message tells which control was not found.
    ASSERT_NE(box, nullptr) << name;
    box->Activate();
  }
  static void Press(ui::Window* form, const std::string& name) {
    auto* button = form->FindControlAs<ui::Button>(name);
    ASSERT_NE(button, nullptr) << name;
    button->Activate();
  }
  // Sends one character per call, so the box reacts after each as it does to a keyboard. The text
  // is added to what the box already holds, so a test that wants a fresh number empties the box
  // first. The split is by byte, which suits the digits used here.
  static void Type(ui::Window* form, const std::string& box, const std::string& text) {
    ui::Control* edit = form->FindControl(box);
    ASSERT_NE(edit, nullptr);
    edit->SetFocus();
    for (const char c : text) form->TextInput(std::string(1, c));
  }
  static std::string TextOf(ui::Window* form, const std::string& name) {
    return form->FindControl(name)->GetText();
  }
  // An empty result stands for a file that could not be read. SetUp makes the folder but no file,
  // so tests compare with "" to show that nothing was saved.
  static std::string EnvConfig() {
    std::string text;
    return ReadTextFile("save/EnvConfig.json", text) ? text : std::string();
  }
  // A missing box counts as not selected, so a wrong name fails a test that expects true but would
  // pass one that expects false.
  static bool IsSelected(ui::Window* form, const std::string& name) {
    const auto* box = form->FindControlAs<ui::CheckBox>(name);
    return box != nullptr && box->IsSelected();
  }
  static SettingsRecord Stored() { return LauncherContext::Instance().settings.Get(); }

  coretest::ScratchFolder folder_;
  testsupport::TempRuntimeFolder runtime_;
  OwnerWindow* owner_ = nullptr;
  std::vector<int> results_;
};

TEST_F(SettingFormTest, OpensModalWithThreeLabelsAndPagesAndTheFirstMarked) {
  ui::SettingForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(owner_->IsEnabled());
  auto* labels = form->FindControlAs<ui::ListBox>("setting_btns");
  auto* pages = form->FindControlAs<ui::ListBox>("setting_pages");
  ASSERT_EQ(labels->GetCount(), 3);
  ASSERT_EQ(pages->GetCount(), 3);
  EXPECT_EQ(form->currentTab(), 0);
  EXPECT_EQ(labels->GetCurSel(), 0);
  EXPECT_EQ(TextOf(form, "0"), "");  // the label box; its name holds the text
  EXPECT_EQ(form->FindControl("tab_name")->GetText(), "General");
  EXPECT_FALSE(form->FindControl("tab_name")->IsEnabled());  // black when marked
  // The language choice is never offered.
  EXPECT_FALSE(form->FindControl("vbox_set_language")->IsInternVisible());
}

TEST_F(SettingFormTest, ALabelScrollsToItsPageAndScrollingMarksThePageInView) {
  ui::SettingForm* form = Open();
  auto* labels = form->FindControlAs<ui::ListBox>("setting_btns");
  auto* pages = form->FindControlAs<ui::ListBox>("setting_pages");
  // Precondition for the rest: if the pages fitted the view, there would be nothing to scroll and
  // no label change to see.
  ASSERT_GT(pages->GetScrollRange().y, 0);

  Click(form, "1");
  EXPECT_EQ(form->currentTab(), 1);
  EXPECT_EQ(pages->GetScrollPos().y, pages->GetItemOffset(1));
  Click(form, "0");
  EXPECT_EQ(form->currentTab(), 0);
  EXPECT_EQ(pages->GetScrollPos().y, 0);

  // The wheel, notch by notch, marks each page as its top passes.
  std::vector<int> marked;
  // The cap of 40 notches ends the loop even if the wheel moves nothing; the check on the marked
  // tabs then fails instead of the test hanging.
  for (int notch = 0; notch < 40 && pages->GetScrollPos().y < pages->GetScrollRange().y; ++notch) {
    form->MouseWheel({600, 300}, -120);
    // Notes a tab just when it differs from the last one noted. The list {0, 1, 2} therefore shows
    // that no page was skipped and that the mark never jumped back.
    if (marked.empty() || marked.back() != form->currentTab()) marked.push_back(form->currentTab());
  }
  EXPECT_EQ(marked, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(labels->GetCurSel(), 2);
}

TEST_F(SettingFormTest, SpeedBoxesSnapCommitAndConfirmAppliesTheCopy) {
  ui::SettingForm* form = Open();
  Choose(form, "option_limit_speed");
  EXPECT_TRUE(form->FindControl("text_speed")->IsEnabled());
  // Clears the default 4096. The keys then give 2, 20, 200 and 2000, all within the upper bound,
  // and the last zero makes 20000, which snaps to 10240.
  form->FindControlAs<ui::Edit>("text_speed")->SetText("");
  Type(form, "text_speed", "20000");
  EXPECT_EQ(TextOf(form, "text_speed"), "10240");
  // The length bound holds against a paste.
  form->FindControlAs<ui::Edit>("text_speed")->SetText("");
  form->TextInput("123456789012345678901234567890");
  EXPECT_EQ(TextOf(form, "text_speed"), "10240");

  form->FindControlAs<ui::Edit>("text_speed")->SetText("");
  Type(form, "text_speed", "5");
  form->KeyDown(ui::KitKey::Return, 0);  // only commits: the window stays
  EXPECT_EQ(TextOf(form, "text_speed"), "100");
  EXPECT_FALSE(form->IsClosing());
  EXPECT_EQ(Stored().downloadSpeed, 4096) << "nothing stored before confirm";

  Choose(form, "option_trayicon");
  Choose(form, "option_off");
  Click(form, "btn_confirm");
  EXPECT_TRUE(form->IsClosing());
  EXPECT_TRUE(results_.empty());  // never inside the click
  // The result is delivered after the click has returned, once time has moved on; a test that
  // reads results_ without this step finds it empty.
  Advance(400);
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_TRUE(owner_->IsEnabled());
  const SettingsRecord stored = Stored();
  EXPECT_TRUE(stored.downloadLimit);
  EXPECT_EQ(stored.downloadSpeed, 100);
  EXPECT_TRUE(stored.closeToHide);
  EXPECT_FALSE(stored.autoUpdate);
  // The search text includes the spaces around the colon, so it depends on how the JSON writer
  // lays out the file.
  EXPECT_NE(EnvConfig().find("\"downloadSpeed\" : 100"), std::string::npos) << EnvConfig();
}

TEST_F(SettingFormTest, EveryWayOutButConfirmLeavesTheSettingsAsTheyWere) {
  for (const char* way : {"btn_cancel", "btn_close", "escape", "frame close"}) {
    SCOPED_TRACE(way);
    // The four windows of this loop share results_, so the entry of the previous way out must go
    // first.
    results_.clear();
    ui::SettingForm* form = Open();
    Choose(form, "option_trayicon");
    Choose(form, "checkbox_start");
    Choose(form, "option_limit_speed");
    LeaveTwice(form, way);
    Advance(400);
    // Comparing the whole vector also catches a callback that runs more than once for one window.
    EXPECT_EQ(results_, std::vector<int>{0});
    EXPECT_EQ(Stored(), SettingsRecord{});
    EXPECT_EQ(EnvConfig(), "");
    EXPECT_TRUE(owner_->IsEnabled());
  }
}

TEST_F(SettingFormTest, EscapeInTheDownloadBoxOnlyLeavesItAndReturnInThePreDownloadBoxConfirms) {
  ui::SettingForm* form = Open();
  Choose(form, "option_limit_speed");
  Type(form, "text_speed", "7");  // 40967 snaps to 10240
  // With the focus in this box, Escape takes the focus away and the window stays. Losing the focus
  // is what commits the typed number to the form's copy.
  form->KeyDown(ui::KitKey::Escape, 0);
  EXPECT_FALSE(form->IsClosing());
  EXPECT_EQ(form->GetFocus(), nullptr);
  EXPECT_EQ(form->settingsCopy().downloadSpeed, 10240) << "committed as it lost the focus";

  Choose(form, "predlc_option_limit_speed");
  form->FindControlAs<ui::Edit>("predlc_text_speed")->SetText("");
  Type(form, "predlc_text_speed", "250");
  // Unlike Return in text_speed, which commits and stays, Return in this box commits 250 and
  // confirms the window as well.
  form->KeyDown(ui::KitKey::Return, 0);
  Advance(400);
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(Stored().predlcSpeed, 250);
  EXPECT_TRUE(Stored().predlcLimit);
  EXPECT_EQ(Stored().downloadSpeed, 10240);
}

TEST_F(SettingFormTest, HidingKeepsTheEditsForTheNextOpeningWithoutApplyingThem) {
  ui::SettingForm* form = Open();
  Choose(form, "option_trayicon");
  Choose(form, "option_limit_speed");
  form->FindControlAs<ui::Edit>("text_speed")->SetText("");
  Type(form, "text_speed", "300");  // still in the box when the window goes
  // Reports 0 just as a cancel does, but the edits outlive the form: the next Open() builds a new
  // one and still shows them.
  form->CloseKeepingEdits();
  Advance(400);
  EXPECT_EQ(results_, std::vector<int>{0});
  EXPECT_EQ(Stored(), SettingsRecord{});
  EXPECT_EQ(EnvConfig(), "");

  // Meanwhile another setting changes; the kept edits do not undo it.
  LauncherContext::Instance().settings.Update([](SettingsRecord& r) { r.autoUpdate = false; });
  form = Open();
  EXPECT_TRUE(IsSelected(form, "option_trayicon"));
  EXPECT_TRUE(IsSelected(form, "option_limit_speed"));
  // This switch was not among the edits, so the new window shows the value changed meanwhile. Had
  // the whole old record been kept, the confirm below would have turned autoUpdate on again.
  EXPECT_TRUE(IsSelected(form, "option_off"));
  EXPECT_EQ(TextOf(form, "text_speed"), "300");
  Click(form, "btn_confirm");
  Advance(400);
  EXPECT_TRUE(Stored().closeToHide);
  EXPECT_EQ(Stored().downloadSpeed, 300);
  EXPECT_FALSE(Stored().autoUpdate);

  // A cancel drops them for good.
  form = Open();
  Choose(form, "option_exit");
  form->CloseKeepingEdits();
  Advance(400);
  form = Open();
  // The window opens with the kept option_exit, and cancelling it discards that edit. The next
  // opening shows the tray option again, from the stored closeToHide.
  Click(form, "btn_cancel");
  Advance(400);
  form = Open();
  EXPECT_TRUE(IsSelected(form, "option_trayicon"));
}

// Adds two folders: game_ with a minimal game, and empty_, which exists but holds none. The stored
// path starts at empty_, so a refused choice shows as a path that did not move, and an accepted
// one as a change to game_.
class GameFolderTest : public SettingFormTest {
 protected:
  void SetUp() override {
    SettingFormTest::SetUp();
    fs::create_directories(game_.path() + "/save");
    std::ofstream(game_ / "QUIL.exe") << "game";
    std::ofstream(game_ / "version_map.txt") << "{\"version\": \"10077_0_1\", \"files\": {}}";
    fs::create_directories(empty_.path());
    LauncherContext::Instance().settings.Update(
        [this](SettingsRecord& r) { r.gamePath = empty_.path(); });
  }
  ui::SettingComponents::TabPageResource* Page(ui::SettingForm* form) {
    return dynamic_cast<ui::SettingComponents::TabPageResource*>(
        form->FindControlAs<ui::ListBox>("setting_pages")->GetItemAt(1));
  }
  // The newest message box and its text key; the box is answered.
  std::optional<std::string> TakeBox(ui::Window* owner) {
    Advance(0);
    auto* box = Newest<ui::MsgBox>();
    // No box gives nullopt, which differs from any key, so a test that expects a notice fails
    // cleanly when none appeared.
    if (box == nullptr) return std::nullopt;
    EXPECT_EQ(box->GetOwner(), owner);
    const std::string key = box->FindControl("content")->GetTextId();
    // The box must be gone before the caller continues, or the next look for the newest box could
    // find this one again.
    box->KeyDown(ui::KitKey::Escape, 0);
    Advance(400);
    return key;
  }

  coretest::ScratchFolder game_;
  coretest::ScratchFolder empty_;
};

TEST_F(GameFolderTest, AFolderWithoutTheGameOrTooLongIsRefusedOverTheWindow) {
  ui::SettingForm* form = Open();
  // This folder does not exist either, yet it gets the notice about length and not the one about a
  // missing game.
  const std::string tooLong = game_.path() + "/" + std::string(300, 'x');
  const struct {
    std::string path;
    const char* notice;
  } cases[] = {{empty_.path() + "/none", "STRING_ERROR_INVALID_GAME_PATH"},
               {"", "STRING_ERROR_INVALID_GAME_PATH"},
               {tooLong, "STRING_ERROR_GAME_PATH_TOO_LONG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Page(form)->OnGameFolderChosen(1, c.path);
    EXPECT_EQ(TakeBox(form), std::optional<std::string>(c.notice));
    EXPECT_EQ(Stored().gamePath, empty_.path());
    EXPECT_EQ(TextOf(form, "text_game_path"), empty_.path());
  }
  // The folder is a valid one, so the result 0 alone must keep it from being stored.
  Page(form)->OnGameFolderChosen(0, game_.path());  // a cancelled picker
  EXPECT_EQ(Stored().gamePath, empty_.path());
  EXPECT_EQ(EnvConfig(), "");
}

TEST_F(GameFolderTest, AGameFolderIsStoredAndShownAtOnceAndACancelKeepsIt) {
  ui::SettingForm* form = Open();
  // The path skips the form's copy: it reaches the settings and the file without a confirm, which
  // is why the cancel below cannot take it back. The version comes from the folder's
  // version_map.txt.
  Page(form)->OnGameFolderChosen(1, game_.path());
  EXPECT_EQ(TextOf(form, "text_game_path"), game_.path());
  EXPECT_EQ(Stored().gamePath, game_.path());
  EXPECT_NE(EnvConfig().find(game_.path()), std::string::npos);
  EXPECT_EQ(LauncherContext::Instance().localGameVersion.Get(), "10077_0_1");
  Click(form, "btn_cancel");
  Advance(400);
  EXPECT_EQ(Stored().gamePath, game_.path());
}

TEST_F(GameFolderTest, NoRepairNorGameUpdateWhileTheGameRunsWithoutAWindow) {
  NamedLock game;
  // Holding this named lock makes the game count as running. It lives until the test ends, so it
  // covers both buttons, and no game window exists to bring forward.
  ASSERT_EQ(game.TryAcquire("_Quil_Instance_"), NamedLock::Result::Acquired);
  LauncherContext::Instance().settings.Update(
      [this](SettingsRecord& r) { r.gamePath = game_.path(); });
  for (const char* button : {"btn_repair_game", "btn_game_update"}) {
    SCOPED_TRACE(button);
    ui::SettingForm* form = Open();
    Press(form, button);
    EXPECT_EQ(TakeBox(form), std::optional<std::string>("STRING_ERROR_GAME_RUNNING"));
    EXPECT_FALSE(form->IsClosing()) << "the player stays where they were";
    EXPECT_TRUE(fs::exists(game_ / "version_map.txt"));
    form->Cancel();
    Advance(400);
  }
}

TEST_F(GameFolderTest, TheButtonsFollowTheUpdateMachine) {
  const struct {
    const char* what;
    bool present;
    StateMode mode;
    StateTypeId type;
    // One value serves both update buttons. During launcher files in Prepare, for example, the
    // folder can still be chosen while repair and both updates are disabled.
    bool find, repair, updates;
  } cases[] = {
      {"no state", false, StateMode::GameFiles, StateTypeId::Base, true, true, true},
      {"launcher files", true, StateMode::LauncherFiles, StateTypeId::Prepare, true, false, false},
      {"game download", true, StateMode::GameFiles, StateTypeId::DownloadFiles, false, false,
       false},
      {"game waiting", true, StateMode::GameFiles, StateTypeId::EnterGame, true, true, true},
  };
  // One window serves all rows, so the last row also proves that buttons disabled by the download
  // row are enabled again.
  ui::SettingForm* form = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StandInState state(c.type, c.mode);
    LauncherContext::Instance().currentStateView.Publish(c.present ? &state : nullptr);
    // The rows change the state behind an open window, and this call makes the pages read it
    // again.
    form->RefreshPages();
    EXPECT_EQ(form->FindControl("btn_find_game")->IsEnabled(), c.find);
    EXPECT_EQ(form->FindControl("btn_repair_game")->IsEnabled(), c.repair);
    EXPECT_EQ(form->FindControl("btn_launcher_update")->IsEnabled(), c.updates);
    EXPECT_EQ(form->FindControl("btn_game_update")->IsEnabled(), c.updates);
  }
  LauncherContext::Instance().launcherVersion.Set("1.0.1");
  form->RefreshPages();
  EXPECT_EQ(TextOf(form, "label_launcher_version"), "Current version: 1.0.1");
}

}  // namespace
}  // namespace formstest
