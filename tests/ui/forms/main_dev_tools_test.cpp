// The page view's developer tools: asked for only when the settings point
// the launcher at a page of their own, and then shown in "webview_debug".
#include <gtest/gtest.h>

#include <string>

#include "support/temp_runtime_folder.h"
#include "ui/forms/forms_test_env.h"
#include "ui/forms/main/main_form.h"
#include "ui/kit/web_view_placeholder.h"

namespace formstest {
namespace {

class MainDevToolsTest : public FormsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    LauncherContext::Instance().overrides.activityUrl.clear();
    FormsTest::TearDown();
  }
  testsupport::TempRuntimeFolder runtime_;
};

TEST_P(MainDevToolsTest, OnlyTheOverriddenPageGetsThem) {
  const std::string override = GetParam();
  LauncherContext::Instance().overrides.activityUrl = override;
  auto* form = new ui::MainForm();
  ASSERT_TRUE(form->Create(nullptr, "Launcher"));
  auto* page = form->FindControlAs<ui::WebViewPlaceholder>("webview");
  auto* debug = form->FindControlAs<ui::WebViewPlaceholder>("webview_debug");
  ASSERT_NE(page, nullptr);
  ASSERT_NE(debug, nullptr);

  EXPECT_EQ(page->GetDevToolsView(), override.empty() ? nullptr : debug);
  EXPECT_EQ(debug->GetDevToolsView(), nullptr);
  EXPECT_TRUE(debug->GetUrl().empty()) << "the tools' view never gets a page";
  EXPECT_FALSE(debug->IsVisible()) << "left as the skin built it";
}

INSTANTIATE_TEST_SUITE_P(Overrides, MainDevToolsTest,
                         ::testing::Values("", "http://127.0.0.1:9/news"));

}  // namespace
}  // namespace formstest
