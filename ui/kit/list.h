// A scrolling list: a vertical (or horizontal) box whose content may be
// larger than itself, moved by the wheel or by code, firing kScrollChange;
// its ListContainerElement entries can be selected, one at a time, firing
// kSelect on the list. UI thread only.
#pragma once

#include <array>
#include <string>

#include "ui/kit/box.h"

namespace ui {

class ListBox;

// One entry of a list: a box with state images and a selected state,
// selected by a click.
class ListContainerElement : public Box {
 public:
  ListContainerElement();
  std::string GetType() const override { return "ListContainerElement"; }

  bool IsSelected() const { return selected_; }
  // Tells the owning list unless quiet.
  void Selected(bool selected, bool quiet = false);
  // The list it is an entry of, or null.
  ListBox* GetOwnerList() const;

  void SetAttribute(const std::string& name, const std::string& value) override;
  void PaintStateImages(RenderContext& context) override;
  void ClearImageCache() override;
  void OnMouseEnter(Point point) override;
  void OnMouseLeave() override;
  void OnButtonDown(Point point, MouseButton button) override;
  void OnButtonUp(Point point, MouseButton button, bool inside) override;
  bool IsFocusable() const override { return false; }

 private:
  friend class ListBox;
  void SetChildrenState(ControlState state);
  std::array<ImageAttribute, kControlStateCount> stateImages_;
  std::string hotColor_;
  std::string pushedColor_;
  std::string selectedColor_;
  ImageAttribute selectedImage_;
  bool selected_ = false;
};

class ListBox : public Box {
 public:
  explicit ListBox(LayoutKind layout = LayoutKind::Vertical);
  std::string GetType() const override {
    return layout_ == LayoutKind::Horizontal ? "HListBox" : "VListBox";
  }

  // Scrolling, in pixels from the content's start.
  Point GetScrollPos() const { return scroll_; }
  // The largest scroll position (content size minus the list's size).
  Point GetScrollRange() const;
  // Clamped to the range; fires kScrollChange when it moves.
  void SetScrollPos(Point pos);
  int GetScrollStep() const { return scrollStep_; }
  // The content offset of child index from the content's start (its top in
  // a vertical list); -1 for a bad index.
  int GetItemOffset(int index) const;
  // Scrolls so that child index starts at the list's top (or left).
  void ScrollToItem(int index);
  bool HasScrollBar() const { return scrollBar_; }

  int GetCurSel() const { return selected_; }
  // Selects the entry at index (a ListContainerElement); fires kSelect on
  // the list (wParam the old index) unless quiet.
  bool SelectItem(int index, bool quiet = false);

  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetPos(const Rect& pos) override;
  bool OnMouseWheel(Point point, int delta) override;
  void Paint(RenderContext& context, const Rect& dirty) override;
  bool RemoveAt(int index) override;
  bool Remove(Control* control) override;
  void RemoveAll() override;

 private:
  friend class ListContainerElement;
  void OnElementClicked(ListContainerElement* element);
  Point scroll_;
  Size content_;
  int scrollStep_ = 60;
  int selected_ = -1;
  bool scrollBar_ = false;
};

}  // namespace ui
