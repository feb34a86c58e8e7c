#include "ui/forms/tray/tray_icon.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "core/skin/builtin_package.h"
#include "core/skin/resource_store.h"
#include "platform/tray_balloon_request.h"
#include "ui/forms/forms_test_env.h"
#include "ui/gtk/xvfb_session.h"
#include "ui/kit/gtk/tray_status_icon.h"
#include "ui/kit/tray_actions.h"

namespace {

using Sent = std::tuple<uint32_t, uintptr_t, intptr_t>;

struct Balloon {
  std::string title;
  std::string text;
  std::string sound;
  bool operator==(const Balloon&) const = default;
};

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenZip(BuiltinPackage()));
    SetResourcePath("resources/themes/default/");
    LanguageStrings::GetInstance().LoadFromMemory(
        "STRING_NOTIFYTRAY_OPEN = Open launcher\nSTRING_NOTIFYTRAY_EXIT = Exit\n");
  }
  void TearDown() override {
    LanguageStrings::GetInstance().Clear();
    CloseResZip();
  }

  std::unique_ptr<ui::TrayIcon> MakeIcon() {
    return std::make_unique<ui::TrayIcon>(
        [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
          sent_.emplace_back(message, wParam, lParam);
        },
        [this](const std::string& title, const std::string& text, const std::string& sound) {
          balloons_.push_back({title, text, sound});
          return true;
        });
  }

  std::vector<Sent> sent_;
  std::vector<Balloon> balloons_;
};

// The double click also asks for the launcher check (wParam 2); the open
// item only shows (wParam 0); exit is LM_EXIT itself. The texts are those
// of the language at creation, a reload leaves them.
TEST_F(TrayIconTest, MenuAndDoubleClickSendTheOwnerItsMessages) {
  auto icon = MakeIcon();
  LanguageStrings::GetInstance().LoadFromMemory("STRING_NOTIFYTRAY_OPEN = Öffnen\n");
  ASSERT_EQ(icon->menuItems().size(), 2u);
  EXPECT_EQ(icon->menuItems().begin()->first, LM_SHOW_WINDOW);
  EXPECT_EQ(icon->menuItems().at(LM_SHOW_WINDOW), "Open launcher");
  EXPECT_EQ(icon->menuItems().at(LM_EXIT), "Exit");

  icon->OnDoubleClick();
  EXPECT_TRUE(icon->OnMenuCommand(LM_SHOW_WINDOW));
  EXPECT_TRUE(icon->OnMenuCommand(LM_EXIT));
  EXPECT_FALSE(icon->OnMenuCommand(LM_EXIT - 1));
  EXPECT_EQ(sent_,
            (std::vector<Sent>{{LM_SHOW_WINDOW, 2, 0}, {LM_SHOW_WINDOW, 0, 0}, {LM_EXIT, 0, 0}}));

  // The same, as the test probe reaches them; gone with the icon.
  sent_.clear();
  ui::PublishedTrayActions().doubleClick();
  EXPECT_TRUE(ui::PublishedTrayActions().chooseMenuItem(LM_EXIT));
  EXPECT_EQ(sent_, (std::vector<Sent>{{LM_SHOW_WINDOW, 2, 0}, {LM_EXIT, 0, 0}}));
  icon.reset();
  EXPECT_FALSE(ui::PublishedTrayActions().doubleClick);
  EXPECT_FALSE(ui::PublishedTrayActions().chooseMenuItem);
}

TEST_F(TrayIconTest, OnlyWholeRecordsWithTagZeroShowABalloon) {
  auto icon = MakeIcon();
  TrayBalloonRequest request{"Update", "The game is ready", "", kNoWindow};
  const std::vector<uint8_t> record = EncodeTrayBalloonRequest(request);
  std::vector<uint8_t> longTitle = record;
  for (size_t k = 0; k < kTrayBalloonTitleUnits; ++k) longTitle[2 * k] = 'T';
  std::vector<uint8_t> longer = record;
  longer.resize(kTrayBalloonRequestSize + 10, 0xff);

  EXPECT_EQ(icon->ShowBalloon(1, record), 0);
  EXPECT_EQ(icon->ShowBalloon(0, std::vector<uint8_t>(record.begin(), record.end() - 1)), 0);
  EXPECT_TRUE(balloons_.empty()) << "another tag or a short record shows nothing";

  EXPECT_EQ(icon->ShowBalloon(0, record), 0);
  EXPECT_EQ(icon->ShowBalloon(0, longTitle), 0);
  EXPECT_EQ(icon->ShowBalloon(0, longer), 0);
  EXPECT_EQ(balloons_, (std::vector<Balloon>{{"Update", "The game is ready", ""},
                                             {std::string(63, 'T'), "The game is ready", ""},
                                             {"Update", "The game is ready", ""}}));
  EXPECT_TRUE(sent_.empty());
}

// On a display the status icon carries the same menu, and its own clicks
// reach the owner.
TEST_F(TrayIconTest, TheStatusIconOnADisplayCarriesTheMenu) {
  REQUIRE_XVFB();
  auto icon = MakeIcon();
  ui::TrayStatusIcon* status = icon->statusIcon();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->menuItems(), icon->menuItems());
  status->DoubleClick();
  status->ChooseMenuItem(LM_EXIT);
  EXPECT_EQ(sent_, (std::vector<Sent>{{LM_SHOW_WINDOW, 2, 0}, {LM_EXIT, 0, 0}}));
  // Every size of the theme's icon, for every window.
  ASSERT_TRUE(ui::InstallWindowIcons());
  GList* icons = gtk_window_get_default_icon_list();
  EXPECT_EQ(g_list_length(icons), 7u);
  g_list_free(icons);
}

}  // namespace

namespace {

class TrayFlashTest : public formstest::FormsTest {};

// The record's window is flashed only when it is one of the launcher's own
// windows, named by its table handle or its own, and only when the balloon
// was taken.
TEST_F(TrayFlashTest, TheNamedOwnWindowAsksForAttention) {
  formstest::OwnerWindow* owner = OpenOwner();
  constexpr WindowHandle kTableHandle = 0x4200001;
  owner->SetTableHandle(kTableHandle);
  ui::HeadlessNativeWindow* native = host_->Find(owner->GetHandle());
  ASSERT_NE(native, nullptr);

  bool taken = true;
  ui::TrayIcon icon(
      [](uint32_t, uintptr_t, intptr_t) {},
      [&taken](const std::string&, const std::string&, const std::string&) { return taken; });
  const auto show = [&icon](WindowHandle flash) {
    return icon.ShowBalloon(0, EncodeTrayBalloonRequest({"Update", "Ready", "", flash}));
  };

  EXPECT_EQ(show(kNoWindow), 0);
  EXPECT_EQ(show(0x7700001), 0) << "another process's window";
  EXPECT_EQ(native->attentionRequests, 0);

  EXPECT_EQ(show(kTableHandle), 0);
  EXPECT_EQ(show(owner->GetHandle()), 0);
  EXPECT_EQ(native->attentionRequests, 2);

  taken = false;
  EXPECT_EQ(show(kTableHandle), 0);
  EXPECT_EQ(native->attentionRequests, 2) << "a dropped balloon flashes nothing";
}

}  // namespace
