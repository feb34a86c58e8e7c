/*
 * Drives the kit's windows from JSON requests and answers in JSON. HandleMessage filters the
 * message, Reply parses its bytes, Run carries out the operation, and WriteReply puts the answer
 * in the file the request names; TestProbe::Answer enters at Reply and returns the text instead.
 * Pointer, text and key operations go through the window's input methods, so "ok" says the input
 * was handed over, not what it changed.
 */
#include "ui/kit/probe/test_probe.h"

#include <json/value.h>
#include <stdlib.h>

#include <cstdio>
#include <string_view>

#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"
#include "core/text/json_text.h"
#include "platform/window_table/window_host.h"
#include "platform/window_table/window_table_messages.h"
#include "ui/kit/box.h"
#include "ui/kit/check_box.h"
#include "ui/kit/folder_picker_answer.h"
#include "ui/kit/list.h"
#include "ui/kit/native_window.h"
#include "ui/kit/progress.h"
#include "ui/kit/tab_box.h"
#include "ui/kit/tray_actions.h"
#include "ui/kit/web_view_placeholder.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

struct KeyName {
  const char* name;
  KitKey key;
};

// Names match exactly, case included. KitKey::None has no entry, which lets Run use it to mean
// that no name matched.
constexpr KeyName kKeys[] = {
    {"Escape", KitKey::Escape}, {"Return", KitKey::Return}, {"Space", KitKey::Space},
    {"Tab", KitKey::Tab},       {"Left", KitKey::Left},     {"Right", KitKey::Right},
    {"Up", KitKey::Up},         {"Down", KitKey::Down},     {"Backspace", KitKey::Backspace},
    {"Delete", KitKey::Delete}, {"Home", KitKey::Home},     {"End", KitKey::End},
};

Json::Value Failure(const std::string& error) {
  Json::Value reply;
  reply["ok"] = false;
  reply["error"] = error;
  return reply;
}

Window* WindowOf(const Json::Value& request) {
  const std::string className = request.get("window", "").asString();
  if (className.empty()) {
    const auto& windows = KitWindowList();
    return windows.empty() ? nullptr : windows.back();
  }
  return FindKitWindowByClass(className);
}

// Edges, not a size: a 100 by 40 control at (10, 20) gives [10, 20, 110, 60].
Json::Value RectValue(const Rect& rect) {
  Json::Value value(Json::arrayValue);
  for (const int edge : {rect.left, rect.top, rect.right, rect.bottom}) value.append(edge);
  return value;
}

// Walks the tree depth first and appends each control before its children, so out is one flat
// array with no link to the parent. Hidden and unnamed controls are listed too.
void ListControls(Control* control, Json::Value& out) {
  if (control == nullptr) return;
  Json::Value entry;
  entry["name"] = control->GetName();
  entry["class"] = control->GetType();
  entry["text"] = control->GetText();
  entry["textId"] = control->GetTextId();
  entry["visible"] = control->IsInternVisible();
  entry["enabled"] = control->IsEnabled();
  const auto* checkable = dynamic_cast<const CheckBox*>(control);
  entry["selected"] = checkable != nullptr && checkable->IsSelected();
  entry["pos"] = RectValue(control->GetPos());
  if (const auto* progress = dynamic_cast<const Progress*>(control)) {
    entry["value"] = progress->GetValue();
  }
  if (const auto* web = dynamic_cast<const WebViewPlaceholder*>(control)) {
    entry["devToolsShown"] = web->DevToolsShown();
  }
  if (const auto* tabs = dynamic_cast<const TabBox*>(control)) {
    entry["selectedIndex"] = tabs->GetCurSel();
  } else if (const auto* list = dynamic_cast<const ListBox*>(control)) {
    entry["selectedIndex"] = list->GetCurSel();
    entry["scrollY"] = list->GetScrollPos().y;
  }
  out.append(entry);
  if (auto* box = dynamic_cast<Box*>(control)) {
    for (const auto& item : box->Items()) ListControls(item.get(), out);
  }
}

Json::Value WindowEntry(Window& window) {
  Json::Value entry;
  entry["class"] = window.GetWindowClassName();
  entry["name"] = window.GetWindowName();
  entry["handle"] = Json::UInt64(window.GetHandle());
  entry["visible"] = window.IsVisible();
  entry["enabled"] = window.IsEnabled();
  entry["bounds"] = RectValue(window.GetBounds());
  entry["owner"] = window.GetOwner() != nullptr ? window.GetOwner()->GetWindowClassName() : "";
  return entry;
}

// A control that a player could reach: live, shown and enabled.
Control* ReachableControl(Window& window, const Json::Value& request, std::string& error) {
  const std::string name = request.get("control", "").asString();
  Control* control = window.FindControl(name);
  // The first test that fails decides the error: a control both hidden and disabled is reported as
  // hidden.
  if (control == nullptr) {
    error = "no control named \"" + name + "\"";
  } else if (!control->IsInternVisible()) {
    error = "control \"" + name + "\" is hidden";
  } else if (!control->IsEnabled()) {
    error = "control \"" + name + "\" is disabled";
  } else {
    return control;
  }
  return nullptr;
}

Json::Value Run(const Json::Value& request) {
  const std::string op = request.get("op", "").asString();
  // Starts out as a success. Failure builds a fresh value, so a failed request drops whatever was
  // filled in here, the "window" entry included.
  Json::Value reply;
  reply["ok"] = true;
  if (op == "windows") {
    reply["windows"] = Json::Value(Json::arrayValue);
    for (Window* window : KitWindowList()) reply["windows"].append(WindowEntry(*window));
    // Tells which host the windows get: the screen's, or the headless one's.
    reply["workArea"] = RectValue(GetWindowHostFactory().WorkArea());
    return reply;
  }
  // Tray and folder requests are settled before WindowOf, so they work with no kit window open.
  if (op == "tray") {
    const TrayActions& tray = PublishedTrayActions();
    const std::string action = request.get("action", "").asString();
    // An unset function tests false, so an unpublished or unknown action falls through to the
    // failure below.
    if (action == "doubleclick" && tray.doubleClick) {
      tray.doubleClick();
      return reply;
    }
    if (action == "command" && tray.chooseMenuItem) {
      if (!tray.chooseMenuItem(request.get("id", 0).asUInt())) return Failure("no such menu item");
      return reply;
    }
    return Failure("no tray icon for \"" + action + "\"");
  }
  if (op == "folder") {
    const FolderPickerAnswer& answer = PublishedFolderPickerAnswer();
    const bool cancel = request.get("cancel", false).asBool();
    const std::string path = request.get("path", "").asString();
    // A choice is passed as (1, path), a cancel as (0, ""), which ignores any path sent with it.
    // The empty test comes first because calling an empty std::function throws.
    if (!answer || !answer(cancel ? 0 : 1, cancel ? std::string() : path)) {
      return Failure("no folder chooser is open");
    }
    return reply;
  }
  Window* window = WindowOf(request);
  if (window == nullptr) return Failure("no such kit window");
  // Taken before the operation runs, so after a click or a close it still shows the earlier state.
  reply["window"] = WindowEntry(*window);
  if (op == "list") {
    reply["controls"] = Json::Value(Json::arrayValue);
    ListControls(window->GetRoot(), reply["controls"]);
    return reply;
  }
  // "list" has returned by now, so a disabled window can still be read while input and close are
  // refused.
  if (!window->IsEnabled()) return Failure("the window is disabled");
  std::string error;
  if (op == "close") {
    // The frame's close button, as the window manager delivers it.
    window->CloseRequest();
    return reply;
  }
  if (op == "click") {
    Control* control = ReachableControl(*window, request, error);
    if (control == nullptr) return Failure(error);
    const Rect& pos = control->GetPos();
    // Edges 10, 20, 50, 41 give (30, 30), as integer division drops the half. The point is a copy
    // worked out once, so press and release stay at one spot even if the move shifts the control.
    const Point center{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    // Through the window's own hit testing, as a real click goes.
    window->MouseMove(center);
    window->ButtonDown(center, MouseButton::Left);
    window->ButtonUp(center, MouseButton::Left);
    return reply;
  }
  if (op == "hover" || op == "wheel") {
    Control* control = ReachableControl(*window, request, error);
    if (control == nullptr) return Failure(error);
    const Rect& pos = control->GetPos();
    const Point center{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
    window->MouseMove(center);
    if (op == "wheel") window->MouseWheel(center, request.get("delta", 120).asInt());
    return reply;
  }
  if (op == "leave") {
    window->MouseLeave();
    return reply;
  }
  if (op == "type") {
    Control* control = ReachableControl(*window, request, error);
    if (control == nullptr) return Failure(error);
    // TextInput names no control, so the focus set here is what directs the text.
    control->SetFocus();
    window->TextInput(request.get("text", "").asString());
    return reply;
  }
  if (op == "key") {
    const std::string keyName = request.get("key", "").asString();
    KitKey key = KitKey::None;
    for (const KeyName& known : kKeys) {
      if (keyName == known.name) key = known.key;
    }
    // Tested before the focus moves, so a misspelt key leaves the focus where it was.
    if (key == KitKey::None) return Failure("unknown key \"" + keyName + "\"");
    if (request.isMember("control")) {
      Control* control = ReachableControl(*window, request, error);
      if (control == nullptr) return Failure(error);
      control->SetFocus();
    }
    window->KeyDown(key, 0);
    return reply;
  }
  // Reached only with an enabled window; without one, an unknown op gets the window's error
  // instead.
  return Failure("unknown op \"" + op + "\"");
}

bool WriteReply(const std::string& path, const std::string& text) {
  // Written whole under another name first, so a reader never sees half.
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed even after a short write, and the result counts because buffered bytes may fail only at
  // this flush.
  const bool closed = std::fclose(file) == 0;
  // The partial file lies in the same directory as path, so the rename never crosses file systems.
  // After a failed step it is skipped and path keeps what it held.
  return written && closed && std::rename(partial.c_str(), path.c_str()) == 0;
}

// request is an output too: HandleMessage reads "reply" from it afterwards. Bad text or, say, an
// array is replaced by an empty object, because JsonCpp's get by key does not accept an array;
// such a request therefore names no reply file.
Json::Value Reply(const std::string& text, Json::Value& request) {
  std::string errors;
  if (!ParseJsonText(text, request, errors) || !request.isObject()) {
    request = Json::Value(Json::objectValue);
    return Failure("the request is not a JSON object");
  }
  return Run(request);
}

// 1 when the request was carried out, 0 otherwise; the reply file tells.
intptr_t HandleMessage(const WindowMessage& message) {
  if (message.message != kCopyDataMessage || message.lParam != kTestProbeTag) return 0;
  Json::Value request;
  const Json::Value reply = Reply(std::string(message.data.begin(), message.data.end()), request);
  const std::string path = request.get("reply", "").asString();
  // Without a "reply" path the return value is the only answer. A failed write also returns 0,
  // though the operation has already run by then.
  if (!path.empty() && !WriteReply(path, JsonToCompactText(reply))) return 0;
  return reply["ok"].asBool() ? 1 : 0;
}

}  // namespace

std::string TestProbe::Answer(const std::string& text) {
  Json::Value request;
  return JsonToCompactText(Reply(text, request));
}

std::unique_ptr<TestProbe> TestProbe::StartIfEnabled() {
  const char* value = getenv(kTestProbeVariable);
  if (value == nullptr || std::string_view(value) != "1") return nullptr;
  return Start();
}

std::unique_ptr<TestProbe> TestProbe::Start() {
  auto host = WindowHost::Create(kTestProbeClass, HandleMessage, [](std::function<void()> task) {
    return nbase::PostTaskToThread(kUiThread, std::move(task));
  });
  if (!host) return nullptr;
  return std::unique_ptr<TestProbe>(new TestProbe(std::move(host)));
}

TestProbe::TestProbe(std::unique_ptr<WindowHost> host) : host_(std::move(host)) {}

// Defined here because deleting the host needs the complete WindowHost, which the header only
// declares.
TestProbe::~TestProbe() = default;

}  // namespace ui
