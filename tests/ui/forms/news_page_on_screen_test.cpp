// The main window's news page in the real launcher with the web runtime
// beside it: hidden until the page has loaded, then shown where the skin
// puts it; a link that asks for a new window goes to the desktop's opener
// and the view stays on its page.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "core/context/window_messages.h"
#include "ui/forms/demo_service.h"
#include "ui/forms/launcher_on_screen.h"

namespace formstest {
namespace {

// The page on loopback; its answer waits until released.
class NewsServer {
 public:
  NewsServer() {
    server_.Get("/news", [this](const httplib::Request&, httplib::Response& response) {
      ++pageRequests_;
      testsupport::WaitUntil([&] { return released_.load(); }, 30s);
      response.set_content(
          "<html><body style='margin:0;background:#ff0000'>"
          "<a href='" +
              Base() +
              "/elsewhere' target='_blank' "
              "style='display:block;width:100%;height:100%'></a></body></html>",
          "text/html");
    });
    server_.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
      ++elsewhereRequests_;
      response.set_content("<html><body style='background:#00ff00'></body></html>", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~NewsServer() {
    released_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Release() { released_ = true; }
  int pageRequests() const { return pageRequests_; }
  int elsewhereRequests() const { return elsewhereRequests_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> released_{false};
  std::atomic<int> pageRequests_{0};
  std::atomic<int> elsewhereRequests_{0};
};

std::optional<Json::Value> WebViewEntry(LauncherOnScreen& screen) {
  return screen.probe().FindControl("Launcher", "webview");
}

bool IsRed(long color) {
  return color >= 0 && ((color >> 16) & 0xff) > 0xe0 && ((color >> 8) & 0xff) < 0x30 &&
         (color & 0xff) < 0x30;
}

TEST(NewsPageOnScreen, ShownOnceLoadedAndItsNewWindowsGoToTheOpener) {
  REQUIRE_XVFB();
  LauncherOnScreen screen("news_page_on_screen");
  DemoService demo(screen.folder().parent_path() / "server");
  ASSERT_GT(demo.port(), 0);
  NewsServer news;
  fs::create_directories(screen.folder() / "cef");
  // The same settings with the page's address as the override.
  Json::Value overrides;
  overrides["ActivityURL"] = news.Base() + "/news";
  demo.WriteSettings(screen.folder(), overrides);
  // A stand-in for the desktop's opener that notes what it was asked.
  const fs::path bin = screen.folder().parent_path() / "bin";
  const fs::path opened = screen.folder().parent_path() / "opened";
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string()
                                  << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  screen.AddEnvironment("PATH=" + bin.string() + ":/usr/bin:/bin");

  const WindowHandle window = screen.Start();
  ASSERT_NE(window, kNoWindow);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return news.pageRequests() > 0; }, 60s))
      << "the page was never asked for";
  std::this_thread::sleep_for(500ms);
  auto entry = WebViewEntry(screen);
  ASSERT_TRUE(entry.has_value());
  EXPECT_FALSE((*entry)["visible"].asBool()) << "shown before its page had loaded";

  news.Release();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        entry = WebViewEntry(screen);
        return entry && (*entry)["visible"].asBool();
      },
      60s))
      << "not shown after its page loaded";
  // The address came from the settings, so the page's developer tools open.
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] {
        entry = WebViewEntry(screen);
        return entry && (*entry)["devToolsShown"].asBool();
      },
      60s))
      << "the developer tools never opened";
  const auto main = screen.MainWindowEntry();
  ASSERT_TRUE(main.has_value());
  const Json::Value& pos = (*entry)["pos"];
  const int x = (*main)["bounds"][0].asInt() + (pos[0].asInt() + pos[2].asInt()) / 2;
  const int y = (*main)["bounds"][1].asInt() + (pos[1].asInt() + pos[3].asInt()) / 2;
  const std::string shot = std::string(FORMS_ARTIFACT_DIR) + "/news_page.png";
  fs::create_directories(FORMS_ARTIFACT_DIR);
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return gtktest::Screenshot(shot) && IsRed(gtktest::PixelAt(shot, x, y)); }, 30s))
      << "the page is not where the skin puts it: " << shot;

  // The link asks for a new window: the opener gets it, the view keeps
  // its page.
  ASSERT_TRUE(gtktest::ClickAt(x, y));
  EXPECT_TRUE(
      testsupport::WaitUntil([&] { return ReadAll(opened) == news.Base() + "/elsewhere\n"; }, 30s))
      << "the opener was asked for: \"" << ReadAll(opened) << "\"";
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(news.elsewhereRequests(), 0) << "the link opened inside the launcher";
  EXPECT_EQ(ReadAll(opened), news.Base() + "/elsewhere\n") << "opened more than once";

  screen.table().SendMessage(window, LM_EXIT, 0, 0);
  EXPECT_EQ(screen.launcher().WaitForExit(30s), std::optional<int>(0));
}

}  // namespace
}  // namespace formstest
