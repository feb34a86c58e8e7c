// Containers: Box lays its children over each other inside its padding,
// HBox in a row and VBox in a column, with the child margin between
// entries. A box owns its children. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/kit/control.h"

namespace ui {

enum class LayoutKind { Overlay, Horizontal, Vertical };

class Box : public Control {
 public:
  explicit Box(LayoutKind layout = LayoutKind::Overlay);
  ~Box() override;

  std::string GetType() const override { return "Box"; }
  LayoutKind GetLayoutKind() const { return layout_; }

  int GetCount() const { return static_cast<int>(items_.size()); }
  Control* GetItemAt(int index) const;
  int GetItemIndex(const Control* control) const;
  // Takes ownership; false (and the control deleted) for a bad index.
  virtual bool Add(std::unique_ptr<Control> control);
  virtual bool AddAt(std::unique_ptr<Control> control, int index);
  // Destroys the child.
  virtual bool Remove(Control* control);
  virtual bool RemoveAt(int index);
  virtual void RemoveAll();
  // Gives the child up without destroying it.
  std::unique_ptr<Control> Detach(Control* control);

  // The first control of that name in this subtree (this box included),
  // names compared without regard to ASCII case; null when none.
  Control* FindSubControl(std::string_view name);
  template <typename T>
  T* FindSubControlAs(std::string_view name) {
    return dynamic_cast<T*>(FindSubControl(name));
  }

  const Rect& GetPadding() const { return padding_; }
  void SetPadding(const Rect& padding, bool dpiScale = true);
  int GetChildMargin() const { return childMargin_; }
  void SetChildMargin(int margin, bool dpiScale = true);
  // Where the children sit along the box's main axis when they leave space.
  void SetChildHorAlign(HorAlign align) { childHorAlign_ = align; }
  void SetChildVerAlign(VerAlign align) { childVerAlign_ = align; }
  // Whether the box's own size (auto lengths) follows the children.
  Size EstimateContent(Size available) override;

  void SetWindow(Window* window, Box* parent) override;
  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetPos(const Rect& pos) override;
  void SetVisible(bool visible) override;
  void OnVisibilityChanged() override;
  void SetEnabled(bool enabled) override;
  Control* FindControlAt(Point point) override;
  void Paint(RenderContext& context, const Rect& dirty) override;
  void ClearImageCache() override;

  // Lays out the children in rect (the box's inner area); offset shifts
  // them (scrolling). Gives the size the children take along the main axis.
  Size ArrangeChildren(const Rect& inner, Point offset);
  const std::vector<std::unique_ptr<Control>>& Items() const { return items_; }

 protected:
  virtual void OnChildAdded(Control*) {}
  virtual void OnChildRemoving(Control*) {}
  LayoutKind layout_;

 private:
  std::vector<std::unique_ptr<Control>> items_;
  Rect padding_;
  int childMargin_ = 0;
  HorAlign childHorAlign_ = HorAlign::Left;
  VerAlign childVerAlign_ = VerAlign::Top;
};

class HBox : public Box {
 public:
  HBox() : Box(LayoutKind::Horizontal) {}
  std::string GetType() const override { return "HBox"; }
};

class VBox : public Box {
 public:
  VBox() : Box(LayoutKind::Vertical) {}
  std::string GetType() const override { return "VBox"; }
};

// Finds a subtree control by name and kind; null when missing or another
// kind.
template <typename T>
T* FindAs(Box* root, std::string_view name) {
  return root == nullptr ? nullptr : dynamic_cast<T*>(root->FindSubControl(name));
}

}  // namespace ui
