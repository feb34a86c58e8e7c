/*
 * Ties a WindowHost to the form: its messages go to the handler, and its tasks are posted to
 * kUiThread. An endpoint is built only around a host that was created, so the other methods use
 * host_ without a check.
 */
#include "ui/forms/main/main_window_endpoint.h"

#include <utility>

#include "base/thread_registry.h"
#include "core/startup/thread_ids.h"
#include "platform/window_table/window_host.h"

namespace ui {

std::unique_ptr<MainWindowEndpoint> MainWindowEndpoint::Create(Handler handler, bool visible) {
  auto host = WindowHost::Create(
      kMainWindowClass,
      [handler = std::move(handler)](const WindowMessage& message) { return handler(message); },
      [](std::function<void()> task) {
        return nbase::PostTaskToThread(kUiThread, std::move(task));
      },
      visible);
  if (!host) return nullptr;
  return std::unique_ptr<MainWindowEndpoint>(new MainWindowEndpoint(std::move(host)));
}

MainWindowEndpoint::MainWindowEndpoint(std::unique_ptr<WindowHost> host) : host_(std::move(host)) {}

// Defined here because destroying host_ needs the complete WindowHost type, which the header only
// declares.
MainWindowEndpoint::~MainWindowEndpoint() = default;

WindowHandle MainWindowEndpoint::handle() const { return host_->handle(); }

void MainWindowEndpoint::SetVisible(bool visible) { host_->SetVisible(visible); }

}  // namespace ui
