/*
 * Holds the process's one window host factory, which starts as the headless host and is never
 * null, since installing null makes a new headless one.
 */
#include "ui/kit/native_window.h"

#include "ui/kit/headless_window_host.h"

namespace ui {
namespace {

std::shared_ptr<WindowHostFactory>& Installed() {
  static std::shared_ptr<WindowHostFactory> factory = std::make_shared<HeadlessWindowHost>();
  return factory;
}

}  // namespace

void SetWindowHostFactory(std::shared_ptr<WindowHostFactory> factory) {
  Installed() = factory ? std::move(factory) : std::make_shared<HeadlessWindowHost>();
}

WindowHostFactory& GetWindowHostFactory() { return *Installed(); }

}  // namespace ui
