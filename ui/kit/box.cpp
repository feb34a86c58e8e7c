#include "ui/kit/box.h"

#include <algorithm>

#include "ui/kit/attribute_text.h"
#include "ui/kit/window.h"

namespace ui {
namespace {

// Folds A to Z only, so bytes outside ASCII must match exactly. Two empty names count as equal.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One axis of a row or column: main is the stacking direction.
struct Axis {
  // Swaps the roles of width and height so that one algorithm serves rows and columns. For a
  // column, a size 30 wide and 10 high has Main 10 and Cross 30.
  bool vertical;
  int Main(Size s) const { return vertical ? s.cy : s.cx; }
  int Cross(Size s) const { return vertical ? s.cx : s.cy; }
  Size Make(int main, int cross) const { return vertical ? Size{cross, main} : Size{main, cross}; }
  int MainLength(const Control& c) const {
    return vertical ? c.GetFixedHeight() : c.GetFixedWidth();
  }
  int MarginBefore(const Rect& m) const { return vertical ? m.top : m.left; }
  int MarginAfter(const Rect& m) const { return vertical ? m.bottom : m.right; }
  int CrossBefore(const Rect& m) const { return vertical ? m.left : m.top; }
  int CrossAfter(const Rect& m) const { return vertical ? m.right : m.bottom; }
};

// Where a child of size length sits in [start, end) by its alignment
// (0 start, 1 centre, 2 end).
int Place(int start, int end, int length, int align) {
  // Centring a length of 40 in [0, 100) gives 0 + (100 - 40) / 2 = 30. A length of 140 gives -20,
  // so a child too long for its room sticks out equally on both sides.
  if (align == 1) return start + (end - start - length) / 2;
  if (align == 2) return end - length;
  return start;
}

int HorIndex(HorAlign a) { return a == HorAlign::Center ? 1 : (a == HorAlign::Right ? 2 : 0); }
int VerIndex(VerAlign a) { return a == VerAlign::Center ? 1 : (a == VerAlign::Bottom ? 2 : 0); }

}  // namespace

Box::Box(LayoutKind layout) : layout_(layout) {}

Box::~Box() {
  // Children leave the window while this box still is one of its controls.
  items_.clear();
}

Control* Box::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

// Gives -1 for null or a control that is not a direct child. RemoveAt rejects that index, which is
// how Remove returns false for a stranger.
int Box::GetItemIndex(const Control* control) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == control) return static_cast<int>(i);
  }
  return -1;
}

bool Box::Add(std::unique_ptr<Control> control) { return AddAt(std::move(control), GetCount()); }

bool Box::AddAt(std::unique_ptr<Control> control, int index) {
  // An index equal to the count is valid and appends.
  if (!control || index < 0 || index > GetCount()) return false;
  Control* raw = control.get();
  items_.insert(items_.begin() + index, std::move(control));
  // The child is already in items_ here, so the window's callback and OnChildAdded find it among
  // its parent's items. raw stays valid because items_ now owns the object.
  raw->SetWindow(window_, this);
  OnChildAdded(raw);
  ArrangeAncestor();
  Invalidate();
  return true;
}

bool Box::Remove(Control* control) { return RemoveAt(GetItemIndex(control)); }

bool Box::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // The hook runs while the child is still listed, so an override can still ask for its index.
  OnChildRemoving(GetItemAt(index));
  // Out of the list first, so that the child's teardown never finds itself
  // among its parent's items.
  std::unique_ptr<Control> gone = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  gone.reset();
  ArrangeAncestor();
  Invalidate();
  return true;
}

// Goes through RemoveAt, last child first, so each one gets OnChildRemoving and the indexes of the
// others do not shift.
void Box::RemoveAll() {
  while (!items_.empty()) RemoveAt(GetCount() - 1);
}

std::unique_ptr<Control> Box::Detach(Control* control) {
  const int index = GetItemIndex(control);
  if (index < 0) return nullptr;
  OnChildRemoving(control);
  std::unique_ptr<Control> out = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  // Clears the window and parent links before the caller gets the control. For a box, SetWindow
  // carries the null window down its subtree.
  out->SetWindow(nullptr, nullptr);
  ArrangeAncestor();
  return out;
}

// Searches depth first in child order, a box before its own children, so with duplicate names the
// earliest in that order wins.
Control* Box::FindSubControl(std::string_view name) {
  if (SameNameIgnoringCase(GetName(), name)) return this;
  for (const auto& item : items_) {
    if (auto* box = dynamic_cast<Box*>(item.get())) {
      if (Control* found = box->FindSubControl(name)) return found;
    } else if (SameNameIgnoringCase(item->GetName(), name)) {
      return item.get();
    }
  }
  return nullptr;
}

void Box::SetPadding(const Rect& padding, bool dpiScale) {
  padding_ = dpiScale ? ScaleRect(padding) : padding;
  ArrangeAncestor();
}

void Box::SetChildMargin(int margin, bool dpiScale) {
  childMargin_ = dpiScale ? ScaleSigned(margin) : margin;
  ArrangeAncestor();
}

Size Box::EstimateContent(Size available) {
  const Size inner{std::max(0, available.cx - padding_.left - padding_.right),
                   std::max(0, available.cy - padding_.top - padding_.bottom)};
  int main = 0;
  int cross = 0;
  int count = 0;
  const Axis axis{layout_ == LayoutKind::Vertical};
  for (const auto& item : items_) {
    if (!item->IsVisible() || item->IsFloat()) continue;
    const Rect& m = item->GetMargin();
    const Size room{std::max(0, inner.cx - m.left - m.right),
                    std::max(0, inner.cy - m.top - m.bottom)};
    Size size = item->EstimateSize(room);
    if (layout_ == LayoutKind::Overlay) {
      // A stretching child takes whatever the box has; it asks for nothing.
      if (item->GetFixedWidth() == kLengthStretch) size.cx = 0;
      if (item->GetFixedHeight() == kLengthStretch) size.cy = 0;
      main = std::max(main, size.cy + m.top + m.bottom);
      cross = std::max(cross, size.cx + m.left + m.right);
      continue;
    }
    if (axis.MainLength(*item) == kLengthStretch) size = axis.Make(0, axis.Cross(size));
    main += axis.Main(size) + axis.MarginBefore(m) + axis.MarginAfter(m);
    cross = std::max(cross, axis.Cross(size) + axis.CrossBefore(m) + axis.CrossAfter(m));
    ++count;
  }
  if (count > 1) main += childMargin_ * (count - 1);
  Size content = layout_ == LayoutKind::Overlay ? Size{cross, main} : axis.Make(main, cross);
  content.cx += padding_.left + padding_.right;
  content.cy += padding_.top + padding_.bottom;
  const Size own = Control::EstimateContent(available);
  return {std::max(content.cx, own.cx), std::max(content.cy, own.cy)};
}

void Box::SetWindow(Window* window, Box* parent) {
  Control::SetWindow(window, parent);
  for (const auto& item : items_) item->SetWindow(window, this);
}

void Box::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "padding") {
    SetPadding(ParseRect(value));
  } else if (name == "childmargin") {
    SetChildMargin(ParseInt(value));
  } else if (name == "childhalign") {
    SetChildHorAlign(value == "center" ? HorAlign::Center
                                       : (value == "right" ? HorAlign::Right : HorAlign::Left));
  } else if (name == "childvalign") {
    SetChildVerAlign(value == "center" || value == "vcenter"
                         ? VerAlign::Center
                         : (value == "bottom" ? VerAlign::Bottom : VerAlign::Top));
  } else {
    Control::SetAttribute(name, value);
  }
}

void Box::SetPos(const Rect& pos) {
  Control::SetPos(pos);
  // Runs even when pos is unchanged and the base returns early, because a child may have changed
  // its size, margin or visibility since the last layout.
  ArrangeChildren(pos.Deflate(padding_), {});
}

Size Box::ArrangeChildren(const Rect& inner, Point offset) {
  std::vector<Control*> flow;
  for (const auto& item : items_) {
    if (!item->IsVisible()) continue;
    if (item->IsFloat()) {
      const Rect& f = item->GetFloatPos();
      Rect r = f.Offset(inner.left, inner.top);
      const Size size = item->EstimateSize({f.Width(), f.Height()});
      if (f.Width() <= 0) r.right = r.left + size.cx;
      if (f.Height() <= 0) r.bottom = r.top + size.cy;
      item->SetPos(r);
      continue;
    }
    flow.push_back(item.get());
  }

  if (layout_ == LayoutKind::Overlay) {
    Size used;
    for (Control* item : flow) {
      const Rect room = inner.Deflate(item->GetMargin());
      const Size size = item->EstimateSize({std::max(0, room.Width()), std::max(0, room.Height())});
      const int x = Place(room.left, room.right, size.cx, HorIndex(item->GetHorAlign()));
      const int y = Place(room.top, room.bottom, size.cy, VerIndex(item->GetVerAlign()));
      item->SetPos(Rect{x, y, x + size.cx, y + size.cy}.Offset(-offset.x, -offset.y));
      used.cx = std::max(used.cx, size.cx + item->GetMargin().left + item->GetMargin().right);
      used.cy = std::max(used.cy, size.cy + item->GetMargin().top + item->GetMargin().bottom);
    }
    return used;
  }

  const Axis axis{layout_ == LayoutKind::Vertical};
  const int innerMain = axis.Main({inner.Width(), inner.Height()});
  const int innerCross = axis.Cross({inner.Width(), inner.Height()});
  std::vector<Size> sizes(flow.size());
  int used = 0;
  int stretchCount = 0;
  for (size_t i = 0; i < flow.size(); ++i) {
    const Rect& m = flow[i]->GetMargin();
    used += axis.MarginBefore(m) + axis.MarginAfter(m);
    if (axis.MainLength(*flow[i]) == kLengthStretch) {
      ++stretchCount;
      continue;
    }
    const int crossRoom = std::max(0, innerCross - axis.CrossBefore(m) - axis.CrossAfter(m));
    sizes[i] = flow[i]->EstimateSize(axis.Make(std::max(0, innerMain - used), crossRoom));
    used += axis.Main(sizes[i]);
  }
  if (flow.size() > 1) used += childMargin_ * static_cast<int>(flow.size() - 1);
  const int remaining = std::max(0, innerMain - used);
  int stretchLeft = remaining;
  int stretchSeen = 0;
  for (size_t i = 0; i < flow.size(); ++i) {
    if (axis.MainLength(*flow[i]) != kLengthStretch) continue;
    const Rect& m = flow[i]->GetMargin();
    ++stretchSeen;
    const int share = stretchSeen == stretchCount ? stretchLeft : remaining / stretchCount;
    stretchLeft -= share;
    const int crossRoom = std::max(0, innerCross - axis.CrossBefore(m) - axis.CrossAfter(m));
    sizes[i] = flow[i]->EstimateSize(axis.Make(share, crossRoom));
    used += axis.Main(sizes[i]);
  }

  // With space left over, the group sits by the box's child alignment.
  int cursor = axis.vertical ? inner.top : inner.left;
  if (stretchCount == 0 && used < innerMain) {
    const int align = axis.vertical ? VerIndex(childVerAlign_) : HorIndex(childHorAlign_);
    cursor = Place(cursor, cursor + innerMain, used, align);
  }
  const int start = axis.vertical ? inner.top : inner.left;
  for (size_t i = 0; i < flow.size(); ++i) {
    Control* item = flow[i];
    const Rect& m = item->GetMargin();
    cursor += axis.MarginBefore(m);
    const int main = axis.Main(sizes[i]);
    const int cross = axis.Cross(sizes[i]);
    Rect r;
    if (axis.vertical) {
      const int x =
          Place(inner.left + m.left, inner.right - m.right, cross, HorIndex(item->GetHorAlign()));
      r = {x, cursor, x + cross, cursor + main};
    } else {
      const int y =
          Place(inner.top + m.top, inner.bottom - m.bottom, cross, VerIndex(item->GetVerAlign()));
      r = {cursor, y, cursor + main, y + cross};
    }
    item->SetPos(r.Offset(-offset.x, -offset.y));
    cursor += main + axis.MarginAfter(m) + childMargin_;
  }
  const int content = flow.empty() ? 0 : cursor - childMargin_ - start;
  return axis.Make(std::max(0, content), innerCross);
}

void Box::SetVisible(bool visible) { Control::SetVisible(visible); }

void Box::OnVisibilityChanged() {
  // Only notifies: the children keep their own visible flags, so showing the box again does not
  // reveal a child hidden by itself.
  for (const auto& item : items_) item->OnVisibilityChanged();
}

void Box::SetEnabled(bool enabled) {
  Control::SetEnabled(enabled);
  // Overwrites each child's own flag, so enabling a box also enables a child that had been
  // disabled separately.
  for (const auto& item : items_) item->SetEnabled(enabled);
}

Control* Box::FindControlAt(Point point) {
  if (!IsVisible() || !GetPos().Contains(point)) return nullptr;
  // Children are painted first to last, so the last one is on top and must be asked first.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (Control* hit = (*it)->FindControlAt(point)) return hit;
  }
  // With the mouse disabled the box itself lets the point through, but its children could still be
  // hit above.
  return IsMouseEnabled() ? this : nullptr;
}

void Box::Paint(RenderContext& context, const Rect& dirty) {
  if (!IsVisible() || GetPos().Intersect(dirty).IsEmpty()) return;
  const bool layered = GetAlpha() < 255;
  // The layer stays open until after the border, so the alpha applies to the box and its children
  // as one picture. Each push here needs its pop below.
  if (layered) context.PushLayerAlpha(static_cast<uint8_t>(GetAlpha()));
  PaintBackground(context);
  PaintStateImages(context);
  PaintText(context);
  const Rect clip = GetPos().Intersect(dirty);
  // Children are cut off at the box's edge. The clip ends before the border, which is drawn over
  // them.
  context.PushClip(clip);
  for (const auto& item : items_) item->Paint(context, clip);
  context.PopClip();
  PaintBorder(context);
  if (layered) context.PopLayerAlpha();
}

void Box::ClearImageCache() {
  Control::ClearImageCache();
  for (const auto& item : items_) item->ClearImageCache();
}

}  // namespace ui
