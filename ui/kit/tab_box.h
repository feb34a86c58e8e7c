// A box that shows one of its children, the selected one, in its whole
// area; the others are hidden. UI thread only.
#pragma once

#include <string>

#include "ui/kit/box.h"

namespace ui {

class TabBox : public Box {
 public:
  TabBox() : Box(LayoutKind::Overlay) {}
  std::string GetType() const override { return "TabBox"; }

  int GetCurSel() const { return selected_; }
  // Shows child index and hides the rest; false for a bad index. Fires
  // kSelect (wParam the old index) unless quiet or unchanged.
  bool SelectItem(int index, bool quiet = false);
  bool SelectItem(Control* control) { return SelectItem(GetItemIndex(control)); }
  bool AddAt(std::unique_ptr<Control> control, int index) override;
  using Box::Add;
  bool Add(std::unique_ptr<Control> control) override;
  bool RemoveAt(int index) override;
  bool Remove(Control* control) override;
  void RemoveAll() override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  void ShowSelected();
  int selected_ = -1;
  int initialSel_ = 0;
};

}  // namespace ui
