/*
 * Lays out entries shifted by a scroll offset and keeps one selected index in step with a flag on
 * the entry itself. A left click released inside an entry goes from OnButtonUp to the list's
 * OnElementClicked and on to SelectItem, which moves the flag and fires Select; the entry's own
 * Click follows. Scrolling from the wheel or ScrollToItem goes through SetScrollPos, which clamps,
 * arranges the children again and fires ScrollChange. Code that changes the selection or removes
 * entries must keep the list's index and the entry's flag together.
 */
#include "ui/kit/list.h"

#include <algorithm>

#include "ui/kit/attribute_text.h"

namespace ui {
namespace {

// Matches names such as "hotimage". The order of kStates must follow the ControlState values,
// since the index is cast to one. state is untouched when false is returned.
bool ElementStateOf(const std::string& name, ControlState& state) {
  static const char* const kStates[] = {"normal", "hot", "pushed", "disabled"};
  for (int i = 0; i < kControlStateCount; ++i) {
    if (name == std::string(kStates[i]) + "image") {
      state = static_cast<ControlState>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

ListContainerElement::ListContainerElement() : Box(LayoutKind::Overlay) {}

ListBox* ListContainerElement::GetOwnerList() const { return dynamic_cast<ListBox*>(GetParent()); }

// Selecting goes through the list so that the previous entry loses its flag. Unselecting, or an
// entry outside a list, changes the flag here and fires no event, whatever quiet says.
void ListContainerElement::Selected(bool selected, bool quiet) {
  ListBox* list = GetOwnerList();
  if (list != nullptr && selected) {
    list->SelectItem(list->GetItemIndex(this), quiet);
    return;
  }
  // The list's index is cleared only when it points at this entry; another entry's selection
  // stays.
  if (list != nullptr && !selected && list->selected_ == list->GetItemIndex(this)) {
    list->selected_ = -1;
  }
  selected_ = selected;
  Invalidate();
}

void ListContainerElement::SetAttribute(const std::string& name, const std::string& value) {
  ControlState state = ControlState::Normal;
  if (ElementStateOf(name, state)) {
    stateImages_[static_cast<size_t>(state)].Set(value);
  } else if (name == "selectedimage") {
    selectedImage_.Set(value);
  } else if (name == "hotcolor") {
    hotColor_ = value;
  } else if (name == "pushedcolor") {
    pushedColor_ = value;
  } else if (name == "selectedcolor") {
    selectedColor_ = value;
  } else {
    Box::SetAttribute(name, value);
  }
}

void ListContainerElement::PaintStateImages(RenderContext& context) {
  const ControlState state = GetState();
  const std::string* color = nullptr;
  // Pushed beats selected, and selected beats hot. A pushed entry without a pushed colour falls
  // through to the selected colour, then to the hot one.
  if (state == ControlState::Pushed && !pushedColor_.empty()) {
    color = &pushedColor_;
  } else if (selected_ && !selectedColor_.empty()) {
    color = &selectedColor_;
  } else if ((state == ControlState::Hot || state == ControlState::Pushed) && !hotColor_.empty()) {
    color = &hotColor_;
  }
  if (color != nullptr) context.FillRect(GetPos(), ResolveColor(*color));
  auto& image = stateImages_[static_cast<size_t>(state)];
  // A selected image that draws replaces the state image. Otherwise the state's image is tried,
  // then the normal one at index 0.
  if (selected_ && DrawImage(context, selectedImage_)) return;
  if (!DrawImage(context, image)) DrawImage(context, stateImages_[0]);
}

void ListContainerElement::ClearImageCache() {
  Box::ClearImageCache();
  for (auto& image : stateImages_) image.ClearCache();
  selectedImage_.ClearCache();
}

void ListContainerElement::SetChildrenState(ControlState state) {
  SetState(state);
  // Labels that take no mouse show the entry's state.
  for (const auto& item : Items()) {
    // Children that take the mouse themselves keep their own state.
    if (!item->IsMouseEnabled()) item->SetState(state);
  }
}

void ListContainerElement::OnMouseEnter(Point point) {
  if (IsEnabled()) SetChildrenState(ControlState::Hot);
  Box::OnMouseEnter(point);
}

void ListContainerElement::OnMouseLeave() {
  if (IsEnabled()) SetChildrenState(ControlState::Normal);
  Box::OnMouseLeave();
}

void ListContainerElement::OnButtonDown(Point point, MouseButton button) {
  if (IsEnabled() && button == MouseButton::Left) SetChildrenState(ControlState::Pushed);
  Box::OnButtonDown(point, button);
}

void ListContainerElement::OnButtonUp(Point point, MouseButton button, bool inside) {
  if (!IsEnabled()) return;
  SetChildrenState(inside ? ControlState::Hot : ControlState::Normal);
  // Handlers run by the calls below may destroy this entry, so the flag is tested before members
  // are used again.
  const auto alive = GetWeakFlag();
  Box::OnButtonUp(point, button, inside);
  if (alive.expired() || !inside || button != MouseButton::Left) return;
  if (ListBox* list = GetOwnerList()) list->OnElementClicked(this);
  if (!alive.expired()) FireEvent(EventType::Click);
}

ListBox::ListBox(LayoutKind layout) : Box(layout) {}

// The content size beyond the padded inner area, per axis: content 500 high in an inner height of
// 300 gives 200. Content that fits gives 0.
Point ListBox::GetScrollRange() const {
  const Rect inner = GetPos().Deflate(GetPadding());
  return {std::max(0, content_.cx - inner.Width()), std::max(0, content_.cy - inner.Height())};
}

void ListBox::SetScrollPos(Point pos) {
  const Point range = GetScrollRange();
  // Only the layout's own axis scrolls; the other is forced to 0, so callers may pass a value for
  // both.
  pos.x = layout_ == LayoutKind::Horizontal ? std::clamp(pos.x, 0, range.x) : 0;
  pos.y = layout_ == LayoutKind::Horizontal ? 0 : std::clamp(pos.y, 0, range.y);
  if (pos == scroll_) return;
  scroll_ = pos;
  // The offset is part of the children's positions, so a move has to arrange them again before the
  // repaint.
  content_ = ArrangeChildren(GetPos().Deflate(GetPadding()), scroll_);
  Invalidate();
  FireEvent(EventType::ScrollChange);
}

int ListBox::GetItemOffset(int index) const {
  const Control* item = GetItemAt(index);
  if (item == nullptr) return -1;
  const Rect inner = GetPos().Deflate(GetPadding());
  if (layout_ == LayoutKind::Horizontal) {
    // Adding the scroll position back cancels the shift made by arranging. In the vertical case,
    // with inner top 10, margin 2 and scroll 60, an entry at top 52 gives 52 - 2 - 10 + 60 = 100.
    return item->GetPos().left - item->GetMargin().left - inner.left + scroll_.x;
  }
  return item->GetPos().top - item->GetMargin().top - inner.top + scroll_.y;
}

void ListBox::ScrollToItem(int index) {
  const int offset = GetItemOffset(index);
  if (offset < 0) return;
  SetScrollPos(layout_ == LayoutKind::Horizontal ? Point{offset, 0} : Point{0, offset});
}

bool ListBox::SelectItem(int index, bool quiet) {
  auto* element = dynamic_cast<ListContainerElement*>(GetItemAt(index));
  if (element == nullptr) return false;
  const int old = selected_;
  if (old == index && element->selected_) return true;
  if (auto* previous = dynamic_cast<ListContainerElement*>(GetItemAt(old))) {
    previous->selected_ = false;
    previous->Invalidate();
  }
  element->selected_ = true;
  element->Invalidate();
  selected_ = index;
  // Fired after both entries and the index are updated, so a handler sees the new selection. The
  // old index is -1, cast to unsigned, when nothing was selected.
  if (!quiet) FireEvent(EventType::Select, {}, static_cast<uintptr_t>(old), index);
  return true;
}

void ListBox::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "vscrollbar" || name == "hscrollbar") {
    scrollBar_ = ParseBool(value);
  } else if (name == "scrollstep") {
    scrollStep_ = std::max(1, ScaledInt(value));
  } else {
    Box::SetAttribute(name, value);
  }
}

void ListBox::SetPos(const Rect& pos) {
  // Control::SetPos is called directly, as the children are placed here with the scroll offset.
  Control::SetPos(pos);
  const Rect inner = pos.Deflate(GetPadding());
  content_ = ArrangeChildren(inner, scroll_);
  const Point range = GetScrollRange();
  // A taller list or shorter content shrinks the range. Only the upper end needs a limit, since
  // scroll_ is not negative. This correction fires no ScrollChange.
  const Point clamped{std::min(scroll_.x, range.x), std::min(scroll_.y, range.y)};
  if (clamped != scroll_) {
    scroll_ = clamped;
    content_ = ArrangeChildren(inner, scroll_);
  }
}

bool ListBox::OnMouseWheel(Point /*point*/, int delta) {
  const Point range = GetScrollRange();
  if (range.x == 0 && range.y == 0) return false;
  // A delta of 120 moves one scrollStep_: with the default 60, -120 moves 60 px forward and +120
  // moves 60 px back.
  const int step = -delta * scrollStep_ / 120;
  SetScrollPos({scroll_.x + step, scroll_.y + step});
  // The wheel counts as handled even at the end of the range; only a list with nothing to scroll
  // returns false.
  return true;
}

void ListBox::Paint(RenderContext& context, const Rect& dirty) {
  Box::Paint(context, dirty);
  const Point range = GetScrollRange();
  if (!scrollBar_ || !IsVisible() || range.y == 0 || layout_ == LayoutKind::Horizontal) return;
  // A thin thumb at the right edge, sized to the part in view.
  const Rect pos = GetPos();
  const int track = pos.Height();
  // track + range.y stands for the whole content height. A track of 300 and a range of 100 give a
  // thumb of 225; at scroll 50 it starts 75 * 50 / 100 = 37 px down. The early return above keeps
  // range.y from being 0 here.
  const int thumb = std::max(8, track * track / (track + range.y));
  const int top = pos.top + (track - thumb) * scroll_.y / range.y;
  context.FillRect({pos.right - 4, top, pos.right, top + thumb}, 0x80808080u, {4, 4});
}

bool ListBox::RemoveAt(int index) {
  if (!Box::RemoveAt(index)) return false;
  // Keeps the index on the same entry: with entry 3 selected, removing entry 1 makes it 2.
  // Removing the selected entry clears the selection without a Select event.
  if (index == selected_) {
    selected_ = -1;
  } else if (index < selected_) {
    --selected_;
  }
  return true;
}

// Goes through RemoveAt so that the selected index is corrected here too.
bool ListBox::Remove(Control* control) { return RemoveAt(GetItemIndex(control)); }

void ListBox::RemoveAll() {
  Box::RemoveAll();
  selected_ = -1;
  scroll_ = {};
}

void ListBox::OnElementClicked(ListContainerElement* element) { SelectItem(GetItemIndex(element)); }

}  // namespace ui
