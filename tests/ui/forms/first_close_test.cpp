// The first close of a launcher started without "EnvConfig.json": the
// frame's close asks with the options box (the tray choice preselected);
// "exit" ends the program and stores closeToHide false, "tray" hides the
// window and stores true, and the next close asks nothing. The start-up
// check runs against the demo service.
#include <gtest/gtest.h>

#include "core/context/window_messages.h"
#include "core/files/file_read.h"
#include "core/text/json_text.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

constexpr char kOptionsBox[] = "OptionsBox";

// The option of the box with that text id.
std::optional<Json::Value> OptionOf(ui::ProbeClient& probe, const std::string& textId) {
  const auto controls = probe.ListControls(kOptionsBox);
  if (!controls) return std::nullopt;
  for (const Json::Value& control : *controls) {
    if (control["class"].asString() == "Option" && control["textId"].asString() == textId) {
      return control;
    }
  }
  return std::nullopt;
}

// Clicks the option on screen, with the real pointer.
bool ClickOption(ui::ProbeClient& probe, const std::string& textId) {
  const auto box = WindowEntry(probe, kOptionsBox);
  const auto option = OptionOf(probe, textId);
  if (!box || !option) return false;
  const Json::Value& bounds = (*box)["bounds"];
  const Json::Value& pos = (*option)["pos"];
  return gtktest::ClickAt(bounds[0].asInt() + pos[0].asInt() + 12,
                          bounds[1].asInt() + (pos[1].asInt() + pos[3].asInt()) / 2);
}

std::optional<bool> StoredCloseToHide(const LauncherOnScreen& screen) {
  Json::Value root;
  std::string errors;
  const fs::path path = screen.folder() / "save" / "EnvConfig.json";
  std::string text;
  if (!ReadTextFile(path.string(), text) || !ParseJsonText(text, root, errors) ||
      !root.isMember("closeToHide"))
    return std::nullopt;
  return root["closeToHide"].asBool();
}

TEST(FirstClose, TheOptionsBoxAsksOnceAndItsChoiceIsKept) {
  REQUIRE_XVFB();
  for (const bool exit : {true, false}) {
    SCOPED_TRACE(exit ? "exit" : "tray");
    LauncherOnScreen screen(exit ? "first_close_exit" : "first_close_tray");
    // The start-up check ends against the demo service, so nothing is busy.
    DemoService demo(screen.folder().parent_path() / "server");
    ASSERT_GT(demo.port(), 0);
    demo.WriteSettings(screen.folder());
    const WindowHandle window = screen.Start();
    ASSERT_NE(window, kNoWindow);
    size_t settled = 0;
    ASSERT_TRUE(demo.WaitUntilSettled(settled)) << demo.Log();

    ASSERT_TRUE(Closes(screen.probe(), "Launcher"));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return OptionOf(screen.probe(), "STRING_SHUT_OPTION_EXIT").has_value(); }, 10s));
    EXPECT_TRUE((*OptionOf(screen.probe(), "STRING_SHUT_OPTION_TRAYICON"))["selected"].asBool());
    EXPECT_FALSE((*screen.MainWindowEntry())["enabled"].asBool());
    TakeScreenshot(exit ? "first_close_options" : "first_close_options_tray");

    if (exit) {
      ASSERT_TRUE(ClickOption(screen.probe(), "STRING_SHUT_OPTION_EXIT"));
      ASSERT_TRUE(testsupport::WaitUntil(
          [&] {
            const auto option = OptionOf(screen.probe(), "STRING_SHUT_OPTION_EXIT");
            return option && (*option)["selected"].asBool();
          },
          10s));
      ASSERT_TRUE(screen.probe().Click(kOptionsBox, "btn_ok"));
      EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
      EXPECT_EQ(StoredCloseToHide(screen), std::optional<bool>(false));
      continue;
    }
    ASSERT_TRUE(screen.probe().Click(kOptionsBox, "btn_ok"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));
    EXPECT_EQ(StoredCloseToHide(screen), std::optional<bool>(true));

    // Shown again, the next close hides it at once, asking nothing.
    screen.table().SendMessage(window, LM_SHOW_WINDOW, 0, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return screen.table().IsVisible(window); }, 10s));
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !WindowEntry(screen.probe(), kOptionsBox).has_value(); }, 10s));
    ASSERT_TRUE(Closes(screen.probe(), "Launcher"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !screen.table().IsVisible(window); }, 10s));
    EXPECT_FALSE(WindowEntry(screen.probe(), kOptionsBox).has_value());
    EXPECT_TRUE(screen.launcher().Running());

    screen.table().SendMessage(window, LM_EXIT, 0, 0);
    EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
  }
}

}  // namespace
}  // namespace formstest
