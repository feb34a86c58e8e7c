// The launcher's main window: the title bar, the campaign titles, the slots
// of the views it hosts, the close flow, and the window procedure that the
// launcher's threads, the tray and other processes reach. It is the window
// table's "Launcher" window, marked "_ZEB_LAUNCHER_TW" with its own handle;
// its close ends thread 0's loop and with it the program. Made with new:
// the kit owns it once Create has run. Thread 0.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/kit/window.h"

struct WindowMessage;

namespace ui {

class Button;
class Control;
class HBox;
class Label;
class MainWindowEndpoint;
class TabBox;
class TabPreDlc;
class TabPreDlcDownload;
class TrayIcon;
class WebViewPlaceholder;

class MainForm final : public Window {
 public:
  static constexpr std::string_view kSkinFile = "main/skin.xml";
  // What InitWindow looks up in the skin.
  static constexpr std::array<std::string_view, 11> kControlNames = {
      "btn_close",  "wnd_title",  "text_version", "text_title_main", "text_title_sub", "btn_game",
      "tab_assets", "tab_predlc", "webview",      "jump_links",      "btn_settings"};
  // The language keys the window's code sets or asks boxes with.
  static constexpr std::array<std::string_view, 16> kTextIds = {
      "STRING_GAME_TITLE",
      "STRING_START_GAME",
      "STRING_GET_GAME",
      "STRING_UPDATE_GAME",
      "STRING_DOWNLOAD_CONTINUE",
      "STRING_DLC_PAUSED",
      "STRING_ERROR_EXCEED_MAX_GAME_INSTANCE",
      "STRING_ERROR_CREATE_GAME_PATH",
      "STRING_NOTICE",
      "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD",
      "STRING_CANCEL",
      "STRING_CONFIRM",
      "STRING_SHUT_OPTION_NOTICE",
      "STRING_SHUT_OPTION_TRAYICON",
      "STRING_SHUT_OPTION_EXIT",
      "STRING_ERROR_NOTICE"};

  MainForm();
  ~MainForm() override;

  std::string GetWindowClassName() const override;
  std::string GetSkinFolder() override { return "main"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  bool OnSysCommand(uintptr_t command) override;
  // The teardown, then the kit's close; the loop ends once the window is gone.
  void Close(int code = 0) override;
  void OnFinalMessage() override;

  // Shows (restoring a minimised window) or hides, with the window table's
  // visibility in step.
  void ShowMain();
  void HideMain();

  // The close button and the system close.
  void ConfirmClose();
  void AskCloseAction();
  void RefreshTitles();
  void RefreshCommunityLinks();
  // Loads the news page (BuildMainPageAddress); without one the view hides.
  void LoadWebPage();
  void ApplyPendingLanguage();

  // The main button (main_form_button.cpp): caption, enabled state, asset
  // view and the automatic continue and update; the click; the caption
  // while the transfers pause (1) or resume.
  void RefreshMainButton();
  bool OnMainButtonClick(Control* sender);
  void ShowPausedCaption(intptr_t paused);

  // A message from another process through the window table.
  intptr_t HandleTableMessage(const WindowMessage& message);

  // The settings window (main_form_settings.cpp).
  void OnSettingsClick();
  void RefreshSettingPages();
  // For hiding: the settings window closes and keeps its edits.
  void CloseSettingsForHide();

 private:
  intptr_t HandleGameLink(uint32_t message, intptr_t lParam);
  void RegisterGameWindow(WindowHandle window);
  // The pre-download area (main_form_predlc.cpp).
  void InitPreDlcViews();
  void ReleasePreDlcViews();
  TabPreDlc* CurrentPreDlcView() const;
  TabPreDlcDownload* CurrentPreDlcDownloadView() const;
  // view 0 to 3 selects it, any other keeps the selection; then the
  // current view's refresh with code.
  void ShowPreDlcView(uintptr_t view, intptr_t code);
  void RefreshPreDlcView(int32_t code);
  // LM_PREDLC_VIEW and LM_UI_TICK; false for every other message.
  bool HandlePreDlcMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  void OnPreDlcTick();
  void AnswerPreDlcQuery(uint32_t message);
  void OnCommunityLinkClick(Control* sender);
  void InitWebView();
  void BindSettingsButton();
  void InitAssetViews();
  void ReleaseAssetViews();
  // LM_CHECK_PROGRESS and the transfer reports for the asset views.
  intptr_t HandleAssetMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The transfer reports while the pre-download machine downloads.
  void HandlePreDlcTransfer(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // The selected asset view when it is a View, else null.
  template <typename View>
  View* CurrentAssetView() const;

  std::unique_ptr<MainWindowEndpoint> endpoint_;
  Button* closeButton_ = nullptr;
  Label* titleLabel_ = nullptr;
  Label* versionLabel_ = nullptr;
  Label* titleMainLabel_ = nullptr;
  Label* titleSubLabel_ = nullptr;
  TabBox* assetTabs_ = nullptr;
  Button* mainButton_ = nullptr;
  // The caption saved while the transfers are paused.
  std::string savedButtonTextId_;
  TabBox* preDlcTabs_ = nullptr;
  HBox* linkBar_ = nullptr;
  WebViewPlaceholder* webView_ = nullptr;
  std::unique_ptr<TrayIcon> trayIcon_;
  // The process whose message is being handled; this process's own for
  // messages from its threads.
  pid_t senderPid_ = 0;
};

}  // namespace ui
