/*
 * Holds the one published set of tray actions in a function-local static, empty until the first
 * publish.
 */
#include "ui/kit/tray_actions.h"

#include <utility>

namespace ui {

namespace {

TrayActions& Published() {
  static TrayActions actions;
  return actions;
}

}  // namespace

void PublishTrayActions(TrayActions actions) { Published() = std::move(actions); }

const TrayActions& PublishedTrayActions() { return Published(); }

}  // namespace ui
