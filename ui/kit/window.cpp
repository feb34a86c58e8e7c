#include "ui/kit/window.h"

#include <algorithm>

#include "base/thread_registry.h"
#include "core/context/window_messages.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/attribute_text.h"
#include "ui/kit/dpi_scale.h"
#include "ui/kit/edit.h"
#include "ui/kit/list.h"
#include "ui/kit/skin_builder.h"
#include "ui/kit/web_view_placeholder.h"

namespace ui {
namespace {

// Close takes the first step at once and the rest follow 50 ms apart, so the sixth comes at about
// 250 ms, before the destroy at 300 ms.
constexpr int kFadeSteps = 6;
constexpr auto kFadeStepDelay = nbase::TimeDelta::FromMicroseconds(50000);

std::vector<Window*>& List() {
  static std::vector<Window*> windows;
  return windows;
}

bool IsInside(const Control* control, const Control* ancestor) {
  for (const Control* c = control; c != nullptr; c = c->GetParent()) {
    if (c == ancestor) return true;
  }
  return false;
}

// Collects parents before their children, in item order, which makes this the Tab order. A hidden
// control ends the walk for its whole subtree.
void CollectFocusable(Control* control, std::vector<Control*>& out) {
  if (!control->IsVisible()) return;
  if (control->IsFocusable()) out.push_back(control);
  if (auto* box = dynamic_cast<Box*>(control)) {
    for (const auto& item : box->Items()) CollectFocusable(item.get(), out);
  }
}

}  // namespace

Window::Window() = default;

Window::~Window() {
  // Destroy has already done all of this when the deletion comes from OnFinalMessage.
  if (destroyed_) return;
  // Deleted without a destroy: leave the list and free the owner all the
  // same, but tell no one.
  destroyed_ = true;
  if (disablesOwner_ && !ownerFlag_.expired()) owner_->RemoveDisabler();
  focus_ = hot_ = pushed_ = nullptr;
  root_.reset();
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (native_) native_->Destroy();
}

std::unique_ptr<Control> Window::CreateControl(const std::string& /*element*/) { return nullptr; }

intptr_t Window::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t /*lParam*/) {
  if (message == kWmSysCommand) OnSysCommand(wParam);
  return 0;
}

bool Window::OnSysCommand(uintptr_t command) {
  if (command != kScClose) return false;
  Close(0);
  return true;
}

bool Window::OnKeyDown(KitKey /*key*/, uint32_t /*modifiers*/) { return false; }

void Window::Close(int code) {
  nbase::AssertOnThread(kUiThread);
  if (closing_ || destroyed_) return;
  closing_ = true;
  closeCode_ = code;
  // Clearing the flag makes this the one release for this dialog; Destroy and the destructor test
  // it too, and a second RemoveDisabler would take away another dialog's count.
  if (disablesOwner_) {
    disablesOwner_ = false;
    if (!ownerFlag_.expired()) {
      owner_->RemoveDisabler();
      owner_->Activate();
    }
  }
  // From here MouseMove ignores the pointer because closing_ is set, so the hovered control has to
  // be told now.
  if (hot_ != nullptr) hot_->OnMouseLeave();
  hot_ = nullptr;
  if (native_) native_->SetToolTip("", {});
  StepFade(1);
  const bool posted = nbase::PostDelayedTaskToThread(
      kUiThread, ToWeakCallback([this] { Destroy(); }), kCloseDestroyDelay);
  // No loop to wait on (the end of the program): at once.
  if (!posted) Destroy();
}

void Window::StepFade(int step) {
  if (destroyed_ || step > kFadeSteps) return;
  // Steps 1 to 6 give 212, 170, 127, 85, 42 and 0.
  windowAlpha_ = static_cast<uint8_t>(255 * (kFadeSteps - step) / kFadeSteps);
  if (native_) native_->SetLayerAlpha(windowAlpha_);
  InvalidateAll();
  if (step < kFadeSteps) {
    nbase::PostDelayedTaskToThread(kUiThread, ToWeakCallback([this, step] { StepFade(step + 1); }),
                                   kFadeStepDelay);
  }
}

void Window::OnFinalMessage() { delete this; }

bool Window::Create(Window* owner, const std::string& windowName, WindowKind kind) {
  nbase::AssertOnThread(kUiThread);
  if (native_ || destroyed_) return false;
  owner_ = owner;
  ownerFlag_ = owner != nullptr ? owner->GetWeakFlag() : std::weak_ptr<const nbase::WeakFlag>();
  kind_ = kind;
  windowName_ = windowName;
  NativeWindowOptions options;
  options.className = GetWindowClassName();
  options.title = windowName;
  options.owner = owner != nullptr ? owner->GetNative() : nullptr;
  options.dialog = kind == WindowKind::Dialog;
  options.popup = kind == WindowKind::Popup;
  native_ = GetWindowHostFactory().CreateNativeWindow(*this, options);
  if (!native_) return false;

  List().push_back(this);
  const auto alive = GetWeakFlag();
  SendMessage(LM_TOP_WINDOW, 0, 0);
  if (alive.expired()) return false;

  std::unique_ptr<Control> built =
      BuildSkin(SkinFolderPath() + GetSkinFile(), this,
                [this](const std::string& element) { return CreateControl(element); });
  if (!built) {
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    native_->Destroy();
    native_.reset();
    return false;
  }
  if (auto* box = dynamic_cast<Box*>(built.get())) {
    built.release();
    root_.reset(box);
  } else {
    root_ = std::make_unique<Box>();
    root_->Add(std::move(built));
  }
  root_->SetWindow(this, nullptr);

  Size size = initSize_;
  if (hasExpand_ && owner != nullptr) {
    size = {owner->GetClientSize().cx + expand_.cx, owner->GetClientSize().cy + expand_.cy};
  }
  SetBounds({0, 0, size.cx, size.cy});
  LayoutIfNeeded();
  // The kit's standard minimise button, for every window whose skin has one.
  if (Control* minimize = FindControl(kMinimizeButtonName)) {
    minimize->AttachClick(ToWeakCallback([this](const EventArgs&) {
      Minimize();
      return true;
    }));
  }
  InitWindow();
  if (!alive.expired()) LayoutIfNeeded();
  return !alive.expired();
}

void Window::ShowWindow(bool show, bool takeFocus) {
  if (!native_ || destroyed_) return;
  visible_ = show;
  if (show) {
    LayoutIfNeeded();
    native_->Show(takeFocus);
  } else {
    // Done before hiding, so the hovered control and the tooltip don't stay active on a hidden
    // window.
    MouseLeave();
    native_->Hide();
  }
}

void Window::ShowModalDialog() {
  if (!native_ || destroyed_ || closing_) return;
  // Showing the same dialog twice adds only one count to the owner, matching the single release on
  // closing.
  if (!disablesOwner_ && !ownerFlag_.expired() && owner_ != nullptr) {
    owner_->AddDisabler();
    disablesOwner_ = true;
  }
  CenterWindow();
  ShowWindow(true, true);
}

void Window::CenterWindow() {
  const Size size = GetClientSize();
  const Rect area = !ownerFlag_.expired() && owner_ != nullptr ? owner_->GetBounds()
                                                               : GetWindowHostFactory().WorkArea();
  // Over an area from 100 to 900, a window 300 wide gets left = 100 + (800 - 300) / 2 = 350. A
  // window larger than the area sticks out on both sides.
  const int left = area.left + (area.Width() - size.cx) / 2;
  const int top = area.top + (area.Height() - size.cy) / 2;
  SetBounds({left, top, left + size.cx, top + size.cy});
}

void Window::Minimize() {
  if (native_) native_->Minimize();
}

void Window::Restore() {
  if (native_) native_->Restore();
}

bool Window::IsMinimized() const { return native_ && native_->IsMinimized(); }

void Window::Activate() {
  if (!native_ || destroyed_) return;
  if (native_->IsMinimized()) native_->Restore();
  native_->Focus();
}

void Window::AddDisabler() {
  // Only the change from 0 to 1 touches the native window. With two dialogs open the count is 2,
  // and closing one leaves it at 1 and the window disabled.
  if (++disablers_ == 1) {
    MouseLeave();
    if (native_) native_->SetEnabled(false);
  }
}

void Window::RemoveDisabler() {
  if (disablers_ == 0) return;
  if (--disablers_ == 0 && native_) native_->SetEnabled(true);
}

WindowHandle Window::GetHandle() const { return native_ ? native_->Handle() : kNoWindow; }

Control* Window::FindControl(std::string_view name) const {
  auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->second;
}

std::string Window::SkinFolderPath() {
  std::string folder = GetSkinFolder();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

void Window::SetFocus(Control* control) {
  if (control == focus_) return;
  if (control != nullptr && control->GetWindow() != this) return;
  Control* old = focus_;
  // Stored before the handlers run, so they see the new focus. If OnKillFocus moves the focus
  // again, the check below skips the outdated OnSetFocus.
  focus_ = control;
  const auto alive = GetWeakFlag();
  if (old != nullptr) old->OnKillFocus();
  if (alive.expired()) return;
  if (control != nullptr && focus_ == control) control->OnSetFocus();
}

void Window::MoveFocus(bool forward) {
  if (!root_) return;
  std::vector<Control*> order;
  CollectFocusable(root_.get(), order);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), focus_);
  size_t next = 0;
  // With no focus, or a focused control that is now hidden, start at the first control, or at the
  // last when going back.
  if (at == order.end()) {
    next = forward ? 0 : order.size() - 1;
  } else {
    const size_t index = static_cast<size_t>(at - order.begin());
    // Adding the size before subtracting keeps the unsigned index from wrapping: going back from 0
    // among 3 controls gives (0 + 3 - 1) % 3 = 2.
    next = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
  }
  SetFocus(order[next]);
}

void Window::SetBounds(const Rect& bounds) {
  // A plain move keeps the layout, since the root is placed in client coordinates.
  const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  if (native_) native_->SetBounds(bounds);
  if (resized) NeedLayout();
}

void Window::MoveTo(Point topLeft) {
  SetBounds({topLeft.x, topLeft.y, topLeft.x + bounds_.Width(), topLeft.y + bounds_.Height()});
}

void Window::SetWindowAttribute(const std::string& name, const std::string& value) {
  auto scaled = [](Size s) { return Size{DpiScaled(s.cx), DpiScaled(s.cy)}; };
  if (name == "size") {
    initSize_ = scaled(ParseSize(value));
  } else if (name == "caption") {
    caption_ = ScaleRect(ParseRect(value));
  } else if (name == "roundcorner") {
    roundCorner_ = scaled(ParseSize(value));
  } else if (name == "mininfo") {
    minInfo_ = scaled(ParseSize(value));
  } else if (name == "maxinfo") {
    maxInfo_ = scaled(ParseSize(value));
  } else if (name == "edging") {
    edging_ = ScaleRect(ParseRect(value));
  } else if (name == "expand") {
    expand_ = ParseSize(value);
    expand_ = {ScaleSigned(expand_.cx), ScaleSigned(expand_.cy)};
    hasExpand_ = true;
  } else if (name == "shadowattached") {
    shadowAttached_ = ParseBool(value);
  }
}

intptr_t Window::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (destroyed_) return 0;
  return HandleMessage(message, wParam, lParam);
}

void Window::Invalidate(const Rect& rect) {
  if (native_ && !destroyed_) native_->Invalidate(rect);
}

void Window::InvalidateAll() {
  const Size size = GetClientSize();
  Invalidate({0, 0, size.cx, size.cy});
}

void Window::NeedLayout() {
  if (needLayout_) return;
  needLayout_ = true;
  InvalidateAll();
}

void Window::LayoutIfNeeded() {
  if (!needLayout_ || !root_) return;
  // Cleared before SetPos, so a NeedLayout made during the layout stays pending for the next one.
  needLayout_ = false;
  const Size size = GetClientSize();
  root_->SetPos(Rect{0, 0, size.cx, size.cy}.Deflate(edging_));
}

void Window::Paint(RenderContext& context, const Rect& dirty) {
  if (!root_ || destroyed_) return;
  LayoutIfNeeded();
  // The tree is drawn inside one layer so the fade applies to the window as a whole; at full alpha
  // no layer is needed.
  const bool layered = windowAlpha_ < 255;
  if (layered) context.PushLayerAlpha(windowAlpha_);
  root_->Paint(context, dirty);
  if (layered) context.PopLayerAlpha();
}

void Window::UpdateHot(Point point) {
  Control* target = root_ ? root_->FindControlAt(point) : nullptr;
  if (target == hot_) return;
  Control* old = hot_;
  hot_ = target;
  const auto alive = GetWeakFlag();
  if (old != nullptr) old->OnMouseLeave();
  if (alive.expired()) return;
  if (target != nullptr && hot_ == target) target->OnMouseEnter(point);
  if (alive.expired() || !native_) return;
  native_->SetCursor(hot_ != nullptr ? hot_->GetCursor() : CursorKind::Arrow);
  UpdateToolTip();
}

void Window::UpdateToolTip() {
  if (!native_) return;
  if (hot_ == nullptr) {
    native_->SetToolTip("", {});
  } else {
    native_->SetToolTip(hot_->GetToolTipText(), hot_->GetPos());
  }
}

void Window::MouseMove(Point point) {
  // While a button is held the hot control stays frozen; ButtonUp brings it up to date.
  if (!IsEnabled() || closing_ || destroyed_ || pushed_ != nullptr) return;
  LayoutIfNeeded();
  UpdateHot(point);
}

void Window::MouseLeave() {
  if (pushed_ != nullptr || hot_ == nullptr) return;
  Control* old = hot_;
  hot_ = nullptr;
  old->OnMouseLeave();
  if (native_) native_->SetToolTip("", {});
}

void Window::ButtonDown(Point point, MouseButton button) {
  if (!IsEnabled() || closing_ || destroyed_ || !root_) return;
  LayoutIfNeeded();
  UpdateHot(point);
  // Looked up again, as the enter and leave calls in UpdateHot run control code that may change
  // what lies at the point.
  Control* target = root_->FindControlAt(point);
  const auto alive = GetWeakFlag();
  if (target == nullptr || !target->IsFocusable()) {
    // A press elsewhere takes the focus away (an edit commits on that).
    KillFocus();
  } else {
    SetFocus(target);
  }
  if (alive.expired() || target == nullptr || target->GetWindow() != this) return;
  // A press on a disabled control has already moved or dropped the focus, but is not passed on.
  if (!target->IsEnabled()) return;
  // Set before OnButtonDown, so that if the control is hidden or detached in its handler, this
  // pointer is cleared. The capture brings the release here even when it happens outside the
  // window.
  pushed_ = target;
  if (native_) native_->CaptureMouse(true);
  target->OnButtonDown(point, button);
}

void Window::ButtonUp(Point point, MouseButton button) {
  if (destroyed_) return;
  Control* target = pushed_;
  // Cleared before OnButtonUp, so hovering works again for whatever the handler does.
  pushed_ = nullptr;
  if (native_) native_->CaptureMouse(false);
  if (target == nullptr) return;
  LayoutIfNeeded();
  // A press that opened a dialog ends without a click on this window.
  const bool inside = IsEnabled() && target->IsInternVisible() && target->GetPos().Contains(point);
  const auto alive = GetWeakFlag();
  target->OnButtonUp(point, button, inside);
  if (!alive.expired() && !closing_ && IsEnabled()) UpdateHot(point);
}

void Window::MouseWheel(Point point, int delta) {
  if (!IsEnabled() || closing_ || destroyed_ || !root_) return;
  LayoutIfNeeded();
  // The wheel climbs from the control under the pointer through its parents until one of them uses
  // it.
  for (Control* c = root_->FindControlAt(point); c != nullptr; c = c->GetParent()) {
    if (c->OnMouseWheel(point, delta)) return;
  }
}

void Window::KeyDown(KitKey key, uint32_t modifiers) {
  if (!IsEnabled() || closing_ || destroyed_) return;
  const auto alive = GetWeakFlag();
  if (OnKeyDown(key, modifiers) || alive.expired() || closing_) return;
  if (focus_ != nullptr && focus_->OnKeyDown(key, modifiers)) return;
  if (alive.expired()) return;
  if (key == KitKey::Tab) MoveFocus((modifiers & kModShift) == 0);
}

void Window::TextInput(std::string_view text) {
  if (!IsEnabled() || closing_ || destroyed_ || focus_ == nullptr) return;
  focus_->OnTextInput(text);
}

void Window::CloseRequest() {
  // A window under a dialog takes no close from the user.
  if (!IsEnabled() || destroyed_) return;
  // Sent as a message rather than calling Close, so a form can handle or refuse it in
  // HandleMessage or OnSysCommand.
  SendMessage(kWmSysCommand, kScClose, 0);
}

void Window::FocusIn() {}

void Window::FocusOut() { MouseLeave(); }

void Window::SizeChanged(Size size) {
  // SetBounds stores its rectangle before passing it to the host, so a host that reports the same
  // size back causes no second layout.
  if (size.cx == bounds_.Width() && size.cy == bounds_.Height()) return;
  bounds_.right = bounds_.left + size.cx;
  bounds_.bottom = bounds_.top + size.cy;
  NeedLayout();
}

bool Window::IsCaptionPoint(Point point) {
  // In a window 800 wide, a caption of left 0, top 0, right 30, bottom 40 covers x from 0 to 770
  // and y from 0 to 40.
  const Size size = GetClientSize();
  // The caption's right edge counts from the window's right; its bottom is
  // its height from the top.
  const Rect area{caption_.left, caption_.top, size.cx - caption_.right, caption_.bottom};
  if (!area.Contains(point) || !root_) return false;
  LayoutIfNeeded();
  Control* hit = root_->FindControlAt(point);
  if (hit == nullptr) return true;
  // Labels and plain boxes let the drag through; focusable controls, lists, their elements and web
  // views keep the press.
  return !hit->IsFocusable() && dynamic_cast<ListContainerElement*>(hit) == nullptr &&
         dynamic_cast<ListBox*>(hit) == nullptr &&
         dynamic_cast<WebViewPlaceholder*>(hit) == nullptr;
}

void Window::OnControlAttached(Control* control) {
  if (!control->GetName().empty()) names_.emplace(control->GetName(), control);
}

void Window::OnControlDetached(Control* control) {
  // Searches under the control's present name, so that must still be the name it was attached
  // with. Other controls sharing the name keep their entries.
  auto range = names_.equal_range(control->GetName());
  for (auto it = range.first; it != range.second;) {
    it = it->second == control ? names_.erase(it) : std::next(it);
  }
  // Dropped without the leave or kill-focus calls, since the control is on its way out of the
  // window.
  if (focus_ == control) focus_ = nullptr;
  if (hot_ == control) hot_ = nullptr;
  if (pushed_ == control) pushed_ = nullptr;
}

void Window::OnControlHidden(Control* control) {
  // A press in progress is forgotten, so the later release gives this control no OnButtonUp.
  if (pushed_ != nullptr && IsInside(pushed_, control)) pushed_ = nullptr;
  if (hot_ != nullptr && IsInside(hot_, control)) {
    Control* old = hot_;
    hot_ = nullptr;
    old->OnMouseLeave();
  }
  if (focus_ != nullptr && IsInside(focus_, control)) KillFocus();
}

// Reached from the posted task, or straight from Close when nothing could be posted. The order
// matters: the control pointers are cleared before the tree is freed, and the window leaves the
// list before another window is told it is on top.
void Window::Destroy() {
  if (destroyed_) return;
  if (disablesOwner_) {
    disablesOwner_ = false;
    if (!ownerFlag_.expired()) owner_->RemoveDisabler();
  }
  focus_ = hot_ = pushed_ = nullptr;
  root_.reset();
  destroyed_ = true;
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (native_) {
    native_->Destroy();
    native_.reset();
  }
  // The newest window left hears that it is on top now.
  if (!list.empty()) list.back()->SendMessage(LM_TOP_WINDOW, 0, 0);
  // Must stay last, as the base version deletes this object.
  OnFinalMessage();
}

const std::vector<Window*>& KitWindowList() { return List(); }

Window* FindKitWindow(WindowHandle handle) {
  if (handle == kNoWindow) return nullptr;
  for (Window* window : List()) {
    if (window->GetHandle() == handle || window->GetTableHandle() == handle) return window;
  }
  return nullptr;
}

Window* FindKitWindowByClass(std::string_view className) {
  // The list is in order of creation, so the oldest window of the class is found.
  for (Window* window : List()) {
    if (window->GetWindowClassName() == className) return window;
  }
  return nullptr;
}

}  // namespace ui
