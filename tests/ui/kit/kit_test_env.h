// The kit's test bench: thread 0's loop on a manual clock, the headless
// host, the fixture skin read from disk, and small windows and a drawing
// recorder for the tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/fonts/kit_font_faces.h"
#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "core/skin/static_tables.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/dpi_scale.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/headless_window_host.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/label.h"
#include "ui/kit/render_context.h"
#include "ui/kit/skin_builder.h"
#include "ui/kit/text_metrics.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace kittest {

// Gives tests a started kit with no real screen and a clock that moves on request. The fixture
// sets up process-wide state before a test and resets it afterwards; in between, a test opens
// windows, moves the clock, and inspects the logged messages, the host's native window or what a
// paint drew. Skin paths are appended straight to the root, so it has to end in a slash.
inline const std::string kFixtureRoot = std::string(UI_KIT_FIXTURE) + "/";

// A window of the fixture skin that logs the messages it gets as
// "class:message", into a log that outlives it.
class TestWindow : public ui::Window {
 public:
  TestWindow(std::string className, std::string folder, std::string file,
             std::vector<std::string>* log = nullptr)
      : className_(std::move(className)),
        folder_(std::move(folder)),
        file_(std::move(file)),
        log_(log) {}

  std::string GetWindowClassName() const override { return className_; }
  std::string GetSkinFolder() override { return folder_; }
  std::string GetSkinFile() override { return file_; }
  std::unique_ptr<ui::Control> CreateControl(const std::string& element) override {
    if (element != "Custom") return nullptr;
    auto label = std::make_unique<ui::Label>();
    label->SetText("made by the form");
    return label;
  }
  // The entry goes in before the base class acts, so messages the base sends back to this window
  // while handling this one are logged after it.
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    if (log_ != nullptr) log_->push_back(className_ + ":" + std::to_string(message));
    return ui::Window::HandleMessage(message, wParam, lParam);
  }

 private:
  std::string className_;
  std::string folder_;
  std::string file_;
  std::vector<std::string>* log_;
};

// What a paint drew, in order.
class RecordingContext : public ui::RenderContext {
 public:
  void FillRect(const ui::Rect& rect, ui::ArgbColor color, ui::Size) override {
    fills.push_back({rect, color});
  }
  void DrawBorder(const ui::Rect&, int, ui::ArgbColor, ui::Size) override {}
  // Keeps the image's own size beside the target rectangle, so a test can tell which image was
  // picked even when it is drawn stretched.
  void DrawImage(const ui::KitImage& image, const ui::Rect&, const ui::Rect& dest, const ui::Rect&,
                 uint8_t alpha) override {
    images.push_back({image.Width(), image.Height(), dest, alpha});
  }
  void DrawText(std::string_view text, const ui::Rect& rect, const ui::KitFont& font,
                ui::ArgbColor color, ui::TextStyle) override {
    texts.push_back({std::string(text), rect, font.id, color});
  }
  void PushClip(const ui::Rect&) override {}
  void PopClip() override {}
  void PushLayerAlpha(uint8_t alpha) override { layers.push_back(alpha); }
  void PopLayerAlpha() override {}

  struct Fill {
    ui::Rect rect;
    ui::ArgbColor color;
  };
  struct Image {
    int width;
    int height;
    ui::Rect dest;
    uint8_t alpha;
  };
  struct Text {
    std::string text;
    ui::Rect rect;
    std::string fontId;
    ui::ArgbColor color;
  };
  // Order holds inside a list but is lost between them, so a fill and a text cannot be ranked.
  // Nothing clears them: a second paint into the same context appends.
  std::vector<Fill> fills;
  std::vector<Image> images;
  std::vector<Text> texts;
  std::vector<uint8_t> layers;
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseResZip();
    ChannelName().Set("TW");
    // Has to precede StartUiKit, because faces are probed when the kit starts or reloads; the
    // empty ones resolve to kFallbackFace.
    KitFontFaces() = {"Sys Regular", "Sys Bold", "Sys Italic", "", "", ""};
    // The DPI given here becomes the kit's scale when it starts: 96 gives 100, and 144 gives 150.
    host_ = std::make_shared<ui::HeadlessWindowHost>(ui::Rect{0, 0, 1600, 900}, dpi_);
    ui::SetWindowHostFactory(host_);
    ui::SetImageDecoder(nullptr);
    ui::SetTextMetrics(nullptr);
    ui::SetFaceProbe(nullptr);
    loop_ = std::make_unique<nbase::MessageLoop>(nullptr, &clock_);
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    ASSERT_TRUE(ui::StartUiKit(kFixtureRoot, nullptr, "themes/default", "zh_TW"));
  }

  // Windows go first, while the loop, the tables and the host are still there. Each delete must
  // take its window off the list, or the while loop would not end.
  void TearDown() override {
    // Windows a test left open go without their final message.
    while (!ui::KitWindowList().empty()) delete ui::KitWindowList().back();
    loop_.reset();
    ui::ClearGlobalTables();
    ui::ClearKitImageCache();
    // Tests without this fixture in the same process count on 100: at 150 a fixed width of 21
    // would become 32.
    ui::SetDpiScale(100);
    ui::SetWindowHostFactory(nullptr);
    ui::SetGlobalCreateControl(nullptr);
    SetResourcePath("resources/themes/default/");
    KitLanguageCode().Set("zh_CN");
    LanguageStrings::GetInstance().Clear();
    KitFontFaces() = {};
  }

  // Moves thread 0's clock and runs what came due.
  void Advance(int milliseconds) {
    clock_.Advance(nbase::TimeDelta::FromMilliseconds(milliseconds));
    loop_->RunUntilIdle();
  }

  TestWindow* OpenMain(std::vector<std::string>* log = nullptr) {
    auto* window = new TestWindow("Launcher", "main", "skin.xml", log);
    // EXPECT_TRUE, because a failing ASSERT_TRUE returns void and would not compile here; the
    // window is returned even when Create fails.
    EXPECT_TRUE(window->Create(nullptr, "Launcher"));
    return window;
  }

  ui::HeadlessNativeWindow* NativeOf(ui::Window* window) {
    return host_->Find(window->GetHandle());
  }

  // Read once in SetUp, so a derived fixture changes it before calling KitTest::SetUp.
  int dpi_ = 96;
  // Declared before the loop that points to it, so that it is destroyed after the loop.
  nbase::ManualClock clock_;
  std::unique_ptr<nbase::MessageLoop> loop_;
  std::shared_ptr<ui::HeadlessWindowHost> host_;
};

}  // namespace kittest
