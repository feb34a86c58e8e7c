// The forms' test bench: thread 0's loop on a manual clock, the headless
// host, the launcher's own skin and language files read from disk, and an
// owner window standing in for the main window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/manual_clock.h"
#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/fonts/kit_font_faces.h"
#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "core/skin/static_tables.h"
#include "core/startup/thread_ids.h"
#include "ui/forms/forms_ui_host.h"
#include "ui/kit/dpi_scale.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/headless_window_host.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/skin_builder.h"
#include "ui/kit/text_metrics.h"
#include "ui/kit/ui_kit.h"
#include "ui/kit/window.h"

namespace formstest {

inline const std::string kResourceRoot = std::string(LAUNCHER_RESOURCES) + "/";

// Logs the messages it gets; its skin is the test fixture's, read by
// absolute path, at a size the test picks.
class OwnerWindow : public ui::Window {
 public:
  explicit OwnerWindow(std::vector<uint32_t>* log) : log_(log) {}
  std::string GetWindowClassName() const override { return "Launcher"; }
  std::string GetSkinFolder() override { return ""; }
  std::string GetSkinFile() override { return std::string(FORMS_FIXTURE) + "/owner.xml"; }
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    log_->push_back(message);
    return ui::Window::HandleMessage(message, wParam, lParam);
  }

 private:
  std::vector<uint32_t>* log_;
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseResZip();
    ChannelName().Set("TW");
    KitFontFaces() = {"Sys Regular", "Sys Bold", "Sys Italic", "", "", ""};
    host_ = std::make_shared<ui::HeadlessWindowHost>(ui::Rect{0, 0, 1920, 1080}, 96);
    ui::SetWindowHostFactory(host_);
    ui::SetImageDecoder(nullptr);
    ui::SetTextMetrics(nullptr);
    ui::SetFaceProbe(nullptr);
    loop_ = std::make_unique<nbase::MessageLoop>(nullptr, &clock_);
    ASSERT_TRUE(nbase::RegisterThread(kUiThread));
    ASSERT_TRUE(ui::StartUiKit(kResourceRoot, nullptr, "themes/default", "en"));
    LauncherContext& context = LauncherContext::Instance();
    context.uiHost = &uiHost_;
    while (context.msgBoxOpen) context.msgBoxOpen.Close();
  }

  void TearDown() override {
    LauncherContext& context = LauncherContext::Instance();
    context.mainWindow = kNoWindow;
    context.uiHost = nullptr;
    while (context.msgBoxOpen) context.msgBoxOpen.Close();
    while (!ui::KitWindowList().empty()) delete ui::KitWindowList().back();
    loop_.reset();
    ui::ClearGlobalTables();
    ui::ClearKitImageCache();
    ui::SetDpiScale(100);
    ui::SetWindowHostFactory(nullptr);
    SetResourcePath("resources/themes/default/");
    KitLanguageCode().Set("zh_CN");
    LanguageStrings::GetInstance().Clear();
    KitFontFaces() = {};
  }

  void Advance(int milliseconds) {
    clock_.Advance(nbase::TimeDelta::FromMilliseconds(milliseconds));
    loop_->RunUntilIdle();
  }

  // The stand-in main window, shown, and known to the context as such.
  OwnerWindow* OpenOwner(ui::Size size = {1340, 750}) {
    auto* owner = new OwnerWindow(&ownerLog_);
    EXPECT_TRUE(owner->Create(nullptr, "Launcher"));
    owner->SetBounds({0, 0, size.cx, size.cy});
    owner->ShowWindow();
    LauncherContext::Instance().mainWindow = owner->GetHandle();
    return owner;
  }

  template <typename T>
  T* Newest() {
    return ui::KitWindowList().empty() ? nullptr : dynamic_cast<T*>(ui::KitWindowList().back());
  }

  static void Click(ui::Window* window, const std::string& control) {
    ui::Control* target = window->FindControl(control);
    ASSERT_NE(target, nullptr) << control;
    const ui::Rect pos = target->GetPos();
    const ui::Point at{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    window->ButtonDown(at, ui::MouseButton::Left);
    window->ButtonUp(at, ui::MouseButton::Left);
  }

  // Leaves a box the given way twice over ("escape", "frame close" or a
  // button's name): the second try must change nothing.
  static void LeaveTwice(ui::Window* box, const std::string& way) {
    for (int twice = 0; twice < 2; ++twice) {
      if (way == "escape") {
        box->KeyDown(ui::KitKey::Escape, 0);
      } else if (way == "frame close") {
        box->CloseRequest();
      } else {
        Click(box, way);
      }
    }
  }

  nbase::ManualClock clock_;
  std::unique_ptr<nbase::MessageLoop> loop_;
  std::shared_ptr<ui::HeadlessWindowHost> host_;
  ui::FormsUiHost uiHost_;
  std::vector<uint32_t> ownerLog_;
};

}  // namespace formstest
