/*
 * Runs the launcher's main window: fills its controls, takes messages from this process and
 * others, and carries out showing, hiding and exit. InitWindow looks up the controls and registers
 * a handle in the context; messages then reach HandleMessage, those from the window table by way
 * of HandleTableMessage. Closing goes in stages: ConfirmClose may warn about running work,
 * AskCloseAction picks hiding or exit, LM_EXIT leads to Close, which lets go of the controls, and
 * OnFinalMessage ends the loop. Control pointers are null when the skin lacks the control or after
 * Close, so they are tested before use.
 */
#include "ui/forms/main/main_form.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/message_loop.h"
#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/context/window_messages.h"
#include "core/language/language_strings.h"
#include "core/startup/thread_ids.h"
#include "platform/link_opener.h"
#include "platform/window_table/window_directory.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "telemetry/telemetry_posters.h"
#include "ui/forms/main/game_check_start.h"
#include "ui/forms/main/language_reload_task.h"
#include "ui/forms/main/main_page_address.h"
#include "ui/forms/main/main_window_endpoint.h"
#include "ui/forms/main/update_machine_phase.h"
#include "ui/forms/predlc/tab_predlc.h"
#include "ui/forms/tray/tray_icon.h"
#include "ui/kit/box.h"
#include "ui/kit/button.h"
#include "ui/kit/label.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/web_view_placeholder.h"
#include "update/patch/patch_abort_flag.h"

namespace ui {

namespace {

constexpr char kCloseOptionsGroup[] = "shutdown_options";
// The position of the exit text in the option list of AskCloseAction; the two must change
// together.
constexpr int kCloseOptionExit = 1;

LauncherContext& Context() { return LauncherContext::Instance(); }

// A missing key gives an empty string, so RefreshTitles blanks the label instead of leaving an old
// title there.
std::string TitleEntry(const char* key) {
  const auto& titles = Context().titles;
  const auto it = titles.find(key);
  return it != titles.end() ? it->second : std::string();
}

}  // namespace

MainForm::MainForm() = default;

MainForm::~MainForm() = default;

std::string MainForm::GetWindowClassName() const { return kMainWindowClass; }

void MainForm::InitWindow() {
  InstallWindowIcons();
  BindSettingsButton();
  closeButton_ = FindControlAs<Button>("btn_close");
  if (closeButton_ != nullptr) {
    // The weak wrapper makes the handler do nothing once the form is gone; the other callbacks
    // handed out here rely on it too.
    closeButton_->AttachClick(ToWeakCallback([this](const EventArgs&) {
      ConfirmClose();
      return false;
    }));
  }
  titleLabel_ = FindControlAs<Label>("wnd_title");
  versionLabel_ = FindControlAs<Label>("text_version");
  titleMainLabel_ = FindControlAs<Label>("text_title_main");
  titleSubLabel_ = FindControlAs<Label>("text_title_sub");
  RefreshTitles();

  InitAssetViews();
  InitPreDlcViews();

  linkBar_ = FindControlAs<HBox>("jump_links");
  RefreshCommunityLinks();

  // Other processes find the window by its class and its mark; without the
  // table the window still works for this process.
  endpoint_ = MainWindowEndpoint::Create(
      ToWeakCallback([this](const WindowMessage& message) { return HandleTableMessage(message); }),
      false);
  // The context gets the table handle when there is one, since that is the handle other processes
  // can use; otherwise it gets the window's own.
  if (endpoint_) {
    SetTableHandle(endpoint_->handle());
    Context().SetMainWindow(endpoint_->handle());
  } else {
    Context().SetMainWindow(GetHandle());
  }

  trayIcon_ = std::make_unique<TrayIcon>(
      ToWeakCallback([this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        SendMessage(message, wParam, lParam);
      }));
  InitWebView();
}

void MainForm::InitWebView() {
  webView_ = FindControlAs<WebViewPlaceholder>("webview");
  if (webView_ == nullptr) return;
  // Hidden until a page has loaded, so the player never sees a blank or
  // half-drawn page; without the web runtime no load ever ends.
  webView_->SetVisible(false);
  webView_->SetLoadEndHandler(ToWeakCallback([this] {
    // LoadWebPage sets an empty address when there is no page, and a load ending in that state
    // must not bring the view back.
    if (webView_ != nullptr && !webView_->GetUrl().empty()) webView_->SetVisible(true);
  }));
  webView_->SetOpenLinkHandler(ToWeakCallback([this](const std::string& url) {
    // Close sets mainWindow to kNoWindow, so a link that arrives after that is dropped.
    if (Context().mainWindow != kNoWindow) OpenLink(url);
  }));
  // The developer tools are for whoever pointed the launcher at a page of
  // their own; the players' page never gets them.
  if (!Context().overrides.activityUrl.empty()) {
    webView_->SetDevToolsView(FindControlAs<WebViewPlaceholder>("webview_debug"));
  }
  LoadWebPage();
}

// Also run on LM_RELOAD_UI and LM_REFRESH_CONTENT, because the address is built from the settings'
// language and the context's activity address, and both can change while the window is open.
void MainForm::LoadWebPage() {
  if (webView_ == nullptr) return;
  LauncherContext& context = Context();
  const MainPageAddress page =
      BuildMainPageAddress(context.overrides.activityUrl, context.activityAddr.Get(),
                           context.settings.Get().languageCode);
  if (page.url.empty()) {
    // Said without the address itself, which came from outside.
    if (!page.refused.empty()) {
      std::fputs("launcher: the news page address is not http or https; no page is shown\n",
                 stderr);
    }
    // Hidden before the address is cleared, so the player does not watch the old page go blank.
    webView_->SetVisible(false);
    webView_->SetUrl(std::string());
    return;
  }
  webView_->SetUrl(page.url);
}

void MainForm::ShowMain() {
  if (IsMinimized()) {
    Restore();
  } else {
    ShowWindow(true, true);
  }
  // The table's record follows the real window, so other processes see the same visibility;
  // HideMain does the reverse.
  if (endpoint_) endpoint_->SetVisible(true);
}

void MainForm::HideMain() {
  ShowWindow(false);
  if (endpoint_) endpoint_->SetVisible(false);
}

void MainForm::RefreshTitles() {
  if (titleLabel_ != nullptr) titleLabel_->SetTextId("STRING_GAME_TITLE");
  if (versionLabel_ != nullptr) versionLabel_->SetText(Context().displayGameVersion.Get());
  if (titleMainLabel_ != nullptr) titleMainLabel_->SetText(TitleEntry("title_main"));
  if (titleSubLabel_ != nullptr) titleSubLabel_->SetText(TitleEntry("title_sub"));
}

void MainForm::RefreshCommunityLinks() {
  if (linkBar_ == nullptr) return;
  // The bar is rebuilt from nothing, so a second refresh does not double the buttons and tooltips
  // come out in the current language.
  linkBar_->RemoveAll();
  for (const LinkRecord& link : Context().forumLinks) {
    auto button = std::make_unique<Button>();
    button->SetAttribute("width", "auto");
    button->SetAttribute("height", "auto");
    button->SetAttribute("halign", "center");
    button->SetAttribute("valign", "center");
    button->SetStateImage(ControlState::Normal, link.normalImage);
    button->SetStateImage(ControlState::Hot, link.hotImage);
    // The click handler gets only the sender, so the data id is what tells it which link to open.
    button->SetDataID(link.dataId);
    if (!link.tooltipKey.empty()) {
      button->SetToolTipText(LanguageStrings::GetInstance().GetString(link.tooltipKey));
    }
    button->AttachClick(ToWeakCallback([this](const EventArgs& args) {
      OnCommunityLinkClick(args.sender);
      return false;
    }));
    linkBar_->Add(std::move(button));
  }
}

void MainForm::OnCommunityLinkClick(Control* sender) {
  const std::string dataId = sender->GetDataID();
  Context().OpenUrl(dataId, true);
  constexpr std::string_view kForumPrefix = "Forum_";
  // The prefix is cut for telemetry only: "Forum_abc" is reported as "abc", while an id without it
  // is reported whole. OpenUrl above gets the full id.
  const std::string action =
      dataId.rfind(kForumPrefix, 0) == 0 ? dataId.substr(kForumPrefix.size()) : dataId;
  SendUiClickEvent("community", action);
}

void MainForm::ApplyPendingLanguage() {
  LauncherContext& context = Context();
  // The exchange reads and clears the flag in one step, so one change of language posts one reload
  // however often LM_TOP_WINDOW arrives.
  if (!context.languageChanged.exchange(false)) return;
  const std::string code = context.settings.Get().languageCode;
  // The code is captured by value because the task runs later, after the message being handled now
  // has returned.
  nbase::PostTaskToThread(kUiThread, [code] { LanguageReloadTask(code); });
}

// Every way to close that asks the player starts here: the close button and the frame's close. It
// only asks; the hiding or exit itself comes from the message AskCloseAction sends.
void MainForm::ConfirmClose() {
  LauncherContext& context = Context();
  // With closeToHide set, the warning about running downloads is left out.
  if (context.settings.Get().closeToHide) {
    AskCloseAction();
    return;
  }
  // Either one is enough for the warning: a busy update machine, or a pre-download that is present
  // even if the machine is idle.
  if (IsUpdateMachineBusy(context.currentStateView.Read()) ||
      context.preDownloadStateView.Read().present) {
    context.ShowMsgBoxAsync(kNoWindow, "STRING_NOTICE", "STRING_CLOSE_CONFIRM_FOR_DOWNLOAD",
                            "STRING_CANCEL", "STRING_CONFIRM", ToWeakCallback([this](int answer) {
                              // An answer of 0 ends the matter and the window stays as it is.
                              if (answer != 0) AskCloseAction();
                            }),
                            true);
    return;
  }
  AskCloseAction();
}

void MainForm::AskCloseAction() {
  LauncherContext& context = Context();
  // The first test keeps the flag untouched outside a first run. The flag is cleared when the box
  // is asked for, not when it is answered, so after an Escape the next close follows the saved
  // setting without asking again.
  if (context.firstRun && context.closeChoicePending.exchange(false)) {
    context.ShowOptionsBoxAsync(
        "STRING_SHUT_OPTION_NOTICE", kCloseOptionsGroup,
        {"STRING_SHUT_OPTION_TRAYICON", "STRING_SHUT_OPTION_EXIT"}, "STRING_CONFIRM",
        ToWeakCallback([this](int index) {
          LauncherContext& chosen = Context();
          // Index 0, the tray, stores closeToHide as true; index 1, the exit, stores false.
          chosen.settings.Update(
              [index](SettingsRecord& record) { record.closeToHide = index != kCloseOptionExit; });
          chosen.WriteEnvConfig();
          chosen.NotifyMain(LM_STATE_CHANGED, 0, 0);
          // Sent last: LM_EXIT closes this form, so the choice must be stored and written out
          // before it.
          SendMessage(index == kCloseOptionExit ? LM_EXIT : LM_HIDE_WINDOW, 0, 0);
        }));
    return;
  }
  SendMessage(context.settings.Get().closeToHide ? LM_HIDE_WINDOW : LM_EXIT, 0, 0);
}

// Returning true keeps the frame from closing the window by itself; the close then happens only
// through the player's choice.
bool MainForm::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return false;
  ConfirmClose();
  return true;
}

void MainForm::Close(int code) {
  // A second call, such as another LM_EXIT during the close, must not repeat the teardown.
  if (IsClosing()) return;
  // The pointers are dropped before the window goes, so a refresh that still arrives finds null
  // instead of a destroyed control.
  closeButton_ = nullptr;
  titleLabel_ = versionLabel_ = titleMainLabel_ = titleSubLabel_ = nullptr;
  ReleaseAssetViews();
  ReleasePreDlcViews();
  if (linkBar_ != nullptr) linkBar_->RemoveAll();
  linkBar_ = nullptr;
  if (webView_ != nullptr) {
    // The handlers go first, so a load or link event during the teardown does not reach the form.
    webView_->SetLoadEndHandler(nullptr);
    webView_->SetOpenLinkHandler(nullptr);
  }
  webView_ = nullptr;
  trayIcon_.reset();
  // Out of the window table: no process finds or reaches the window now.
  endpoint_.reset();
  SetTableHandle(kNoWindow);
  // From here on, code that reads mainWindow sees that there is no main window.
  Context().mainWindow = kNoWindow;
  Window::Close(code);
}

void MainForm::OnFinalMessage() {
  // The end of the main window is the end of thread 0's loop.
  if (nbase::CurrentThreadId() == kUiThread) {
    if (nbase::MessageLoop* loop = nbase::MessageLoop::Current()) loop->Quit();
  }
  Window::OnFinalMessage();
}

// Receives what comes through the window table. Activation, close and balloon requests are dealt
// with here; everything else goes on to HandleMessage, the same path as messages from this
// process.
intptr_t MainForm::HandleTableMessage(const WindowMessage& message) {
  switch (message.message) {
    case kActivateWindowMessage:
      ShowMain();
      Activate();
      return 0;
    case kCloseWindowMessage:
      CloseRequest();
      return 0;
    case kCopyDataMessage:
      // A balloon another program of this user asks for.
      return trayIcon_ ? trayIcon_->ShowBalloon(message.lParam, message.data) : 0;
    default:
      break;
  }
  // Set only for the length of this call, so RegisterGameWindow can check who sent the message. At
  // other times it is 0, and a registration is then refused.
  senderPid_ = message.senderPid;
  const intptr_t result = HandleMessage(message.message, message.wParam, message.lParam);
  senderPid_ = 0;
  return result;
}

intptr_t MainForm::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  LauncherContext& context = Context();
  // The pre-DLC part sees each message first, and one it handles does not reach the switch.
  if (HandlePreDlcMessage(message, wParam, lParam)) return 0;
  switch (message) {
    case LM_SHOW_WINDOW: {
      ShowMain();
      Activate();
      // The button keeps its hover look when the window was hidden through it.
      if (closeButton_ != nullptr) closeButton_->OnMouseLeave();
      // wParam 1 asks for a game check, with lParam 1 as its automatic start, and 2 for a launcher
      // check. Both are skipped while the machine is busy, and any other value just shows the
      // window.
      const bool idle = !IsUpdateMachineBusy(context.currentStateView.Read());
      if (wParam == 1 && idle) StartLatchedGameCheck(lParam == 1, false);
      if (wParam == 2 && idle) context.StartLauncherCheck();
      return 0;
    }
    case LM_HIDE_WINDOW:
      // The settings are closed before the window they belong to is hidden.
      CloseSettingsForHide();
      HideMain();
      return 0;
    case LM_EXIT:
      // A streaming patch stops at its next piece, so the worker ends soon.
      PatchAbortFlag = true;
      Close(0);
      return 0;
    case LM_STATE_CHANGED:
      RefreshTitles();
      RefreshMainButton();
      RefreshSettingPages();
      return 0;
    case LM_RELOAD_UI:
      RefreshTitles();
      LoadWebPage();
      RefreshMainButton();
      RefreshPreDlcView(PREDLC_REFRESH_RELABEL);
      RefreshCommunityLinks();
      return 0;
    case LM_REFRESH_MAIN_BUTTON:
      RefreshMainButton();
      return 0;
    case LM_CHECK_PROGRESS:
    case LM_DOWNLOAD_SPEED:
    case LM_DOWNLOAD_PROGRESS:
    case LM_DOWNLOAD_PAUSED:
      // Progress and speed messages go to the asset views, whose result is passed back to the
      // sender.
      return HandleAssetMessage(message, wParam, lParam);
    case LM_REFRESH_CONTENT:
      LoadWebPage();
      return 0;
    case LM_TOP_WINDOW:
      ApplyPendingLanguage();
      return 0;
    case GM_REGISTER_GAME_WINDOW:
    case GM_QUERY_PREDLC_STATE:
    case GM_QUERY_PREDLC_PROGRESS:
    case GM_QUERY_PREDLC_SPEED:
    case GM_ECHO:
      return HandleGameLink(message, lParam);
    default:
      return Window::HandleMessage(message, wParam, lParam);
  }
}

// The result is 0 for each message; an echo is answered by a separate GM_ECHO to the game, not by
// the return value.
intptr_t MainForm::HandleGameLink(uint32_t message, intptr_t lParam) {
  LauncherContext& context = Context();
  switch (message) {
    case GM_REGISTER_GAME_WINDOW:
      RegisterGameWindow(static_cast<WindowHandle>(lParam));
      break;
    case GM_QUERY_PREDLC_STATE:
    case GM_QUERY_PREDLC_PROGRESS:
    case GM_QUERY_PREDLC_SPEED:
      AnswerPreDlcQuery(message);
      break;
    case GM_ECHO:
      context.NotifyGame(GM_ECHO, 0, 0);
      break;
    default:
      break;
  }
  return 0;
}

void MainForm::RegisterGameWindow(WindowHandle window) {
  LauncherContext& context = Context();
  WindowTable* table = context.windowTable;
  // Without a table no handle can be checked, so nothing is listed.
  if (table == nullptr) return;
  // Only a window of the process that sends the registration, and never
  // one of this process: no one lists another program's window, or the
  // launcher's own, as the game's.
  const auto record = window != kNoWindow ? ReadLiveWindowRecord(window) : std::nullopt;
  // With sender 500 and the launcher at 400, a window of process 500 is accepted; one of 400 or
  // 600 is not, nor is any when the sender is 0.
  const bool accepted = record && senderPid_ != 0 && record->pid == senderPid_ &&
                        record->pid != getpid() && table->IsWindow(window);
  context.gameWindows.Update([&](std::vector<WindowHandle>& windows) {
    // Windows that no longer exist are removed on every registration, even a refused one, so the
    // list does not grow with each game start.
    std::erase_if(windows, [table](WindowHandle listed) { return !table->IsWindow(listed); });
    // A game that registers the same window twice stays listed once, so it is not notified twice.
    if (accepted && std::find(windows.begin(), windows.end(), window) == windows.end()) {
      windows.push_back(window);
    }
  });
}

}  // namespace ui
