/*
 * Adds group exclusion to a check box: selecting an option first unselects the others of its
 * group, then itself. Groups are not registered anywhere; each selection searches the whole
 * control tree, so options added or moved later are found. An empty group name excludes nothing.
 */
#include "ui/kit/option.h"

#include <vector>

#include "ui/kit/box.h"

namespace ui {
namespace {

// Descends through nested boxes, so options of one group may sit in different containers.
void CollectGroup(Control* control, const std::string& group, std::vector<Option*>& out) {
  if (auto* option = dynamic_cast<Option*>(control); option != nullptr) {
    if (option->GetGroup() == group) out.push_back(option);
  }
  if (auto* box = dynamic_cast<Box*>(control); box != nullptr) {
    for (const auto& item : box->Items()) CollectGroup(item.get(), group, out);
  }
}

}  // namespace

Option::~Option() = default;

void Option::SetGroup(const std::string& group) { group_ = group; }

void Option::Selected(bool selected, bool quiet) {
  if (selected == selected_) return;
  if (selected && !group_.empty()) {
    // The group lives in the tree this option is in (the window's, or a
    // tree being built).
    Control* top = this;
    while (top->GetParent() != nullptr) top = top->GetParent();
    std::vector<Option*> group;
    CollectGroup(top, group_, group);
    for (Option* other : group) {
      // The qualified call skips Option's override and goes straight to the check box's own
      // unselecting.
      if (other != this && other->IsSelected()) other->CheckBox::Selected(false, quiet);
    }
  }
  CheckBox::Selected(selected, quiet);
}

void Option::Activate() {
  if (!IsEnabled()) return;
  const auto alive = GetWeakFlag();
  // A handler of the selection may destroy this option, hence the test before Click. An option
  // already selected still fires Click.
  if (!selected_) Selected(true);
  if (!alive.expired()) FireEvent(EventType::Click);
}

void Option::SetWindow(Window* window, Box* parent) { CheckBox::SetWindow(window, parent); }

void Option::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "group") {
    SetGroup(value);
  } else {
    CheckBox::SetAttribute(name, value);
  }
}

}  // namespace ui
