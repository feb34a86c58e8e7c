/*
 * Keeps one child visible by adjusting selected_ as children come and go and then running
 * ShowSelected. selected_ is -1 while the box is empty, and only SelectItem fires the Select
 * event.
 */
#include "ui/kit/tab_box.h"

#include "ui/kit/attribute_text.h"

namespace ui {

bool TabBox::SelectItem(int index, bool quiet) {
  if (index < 0 || index >= GetCount()) return false;
  const int old = selected_;
  selected_ = index;
  ShowSelected();
  if (!quiet && old != index) {
    FireEvent(EventType::Select, {}, static_cast<uintptr_t>(old), index);
  }
  return true;
}

bool TabBox::Add(std::unique_ptr<Control> control) { return AddAt(std::move(control), GetCount()); }

bool TabBox::AddAt(std::unique_ptr<Control> control, int index) {
  if (!Box::AddAt(std::move(control), index)) return false;
  // With selectedid 2 and no window yet, the first two children leave 0 selected and the third
  // makes it 2.
  if (selected_ < 0) {
    selected_ = 0;
  } else if (GetWindow() == nullptr && index == initialSel_) {
    selected_ = initialSel_;  // the skin's choice, once its view is there
  } else if (index <= selected_) {
    ++selected_;  // the same view stays selected
  }
  ShowSelected();
  return true;
}

bool TabBox::RemoveAt(int index) {
  if (!Box::RemoveAt(index)) return false;
  // With 2 selected of three, removing 0 or 2 gives 1. Removing a selected child that is not last
  // shows the one that slides into its place.
  if (GetCount() == 0) {
    selected_ = -1;
  } else if (index < selected_ || selected_ >= GetCount()) {
    selected_ = std::max(0, selected_ - 1);
  }
  ShowSelected();
  return true;
}

bool TabBox::Remove(Control* control) { return RemoveAt(GetItemIndex(control)); }

void TabBox::RemoveAll() {
  Box::RemoveAll();
  selected_ = -1;
}

void TabBox::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "selectedid") {
    initialSel_ = ParseInt(value);
    // The skin builder sets attributes before adding children, so the index then waits in
    // initialSel_ for AddAt.
    if (initialSel_ < GetCount()) SelectItem(initialSel_, true);
  } else {
    Box::SetAttribute(name, value);
  }
}

void TabBox::ShowSelected() {
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == selected_);
}

}  // namespace ui
