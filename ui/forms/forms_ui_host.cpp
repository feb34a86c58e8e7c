#include "ui/forms/forms_ui_host.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/context/window_messages.h"
#include "ui/forms/boxes/msg_box.h"
#include "ui/forms/boxes/options_box.h"
#include "ui/forms/main/main_form.h"
#include "ui/forms/main/main_window_endpoint.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

// One line per box; texts from servers may hold control characters, which
// must not reach the terminal as such.
void SayBoxOnTerminal(const MsgBoxRequest& request) {
  std::string line = BoxTextValue(request.title);
  const std::string content = BoxTextValue(request.content);
  const std::string detail = BoxTextValue(request.detail);
  if (!content.empty()) line += (line.empty() ? "" : ": ") + content;
  if (!detail.empty()) line += " (" + detail + ")";
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  std::fprintf(stderr, "launcher: %s\n", line.c_str());
}

}  // namespace

bool FormsUiHost::SendToWindow(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) {
  return kit_.SendToWindow(window, message, wParam, lParam);
}

bool FormsUiHost::ShowMsgBox(MsgBoxRequest request) {
  Window* owner = FindKitWindow(request.parent);
  if (owner == nullptr) return false;
  if (sayBoxesOnTerminal_) SayBoxOnTerminal(request);
  auto* box = new MsgBox();
  box->SetTitle(std::move(request.title));
  box->SetContent(std::move(request.content));
  box->SetDetail(std::move(request.detail));
  box->SetButtonTexts(std::move(request.noButton), std::move(request.yesButton));
  box->SetCountsAsOpen(request.setsMsgBoxOpen);
  if (!box->ShowModal(owner, std::move(request.callback), request.swapButtons)) {
    delete box;
    return false;
  }
  return true;
}

bool FormsUiHost::ShowOptionsBox(WindowHandle parent, OptionsBoxRequest request) {
  Window* owner = FindKitWindow(parent);
  if (owner == nullptr) return false;
  auto* box = new OptionsBox();
  box->SetRequest(request);
  if (!box->ShowModal(owner, std::move(request.callback))) {
    delete box;
    return false;
  }
  return true;
}

bool FormsUiHost::ReloadSkinPackage() { return kit_.ReloadSkinPackage(); }

bool FormsUiHost::StartKit(const std::string& languageCode) { return kit_.StartKit(languageCode); }

MainForm* FormsUiHost::mainForm() const { return mainFormAlive_.expired() ? nullptr : mainForm_; }

void FormsUiHost::Start() {
  auto* form = new MainForm();
  mainForm_ = form;
  mainFormAlive_ = form->GetWeakFlag();
  // A form that fails Create is not the kit's yet.
  if (!form->Create(nullptr, kMainWindowClass)) {
    if (!mainFormAlive_.expired()) delete form;
    mainForm_ = nullptr;
    return;
  }
  form->CenterWindow();
  form->ShowMain();
}

void FormsUiHost::Shutdown() {
  delete mainForm();
  mainForm_ = nullptr;
  // A box still open when the loop ended (over the main window at exit)
  // never reaches its delayed destroy; the newest first, before its owner.
  const std::vector<Window*> open = KitWindowList();
  for (auto window = open.rbegin(); window != open.rend(); ++window) delete *window;
  kit_.Shutdown();
}

bool FormsUiHost::RequestQuit() {
  MainForm* form = mainForm();
  if (form == nullptr) return false;
  // An exit already under way ends the loop by itself.
  if (!form->IsClosing()) form->SendMessage(LM_EXIT, 0, 0);
  return true;
}

}  // namespace ui
