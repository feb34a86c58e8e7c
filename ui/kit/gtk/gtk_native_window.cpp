#include "ui/kit/gtk/gtk_native_window.h"

#include <atomic>
#include <cmath>

#include "ui/kit/box.h"
#include "ui/kit/gtk/kit_web_view.h"
#include "ui/kit/paint/cairo_render_context.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/web_view_placeholder.h"
#include "ui/kit/window.h"

namespace ui {

namespace {

// Handles of on-screen kit windows; apart from the headless host's.
WindowHandle NextHandle() {
  // Incremented before it is returned, so the first handle is 0x7E000001. Being atomic, it gives
  // no handle twice even across threads.
  static std::atomic<WindowHandle> next{0x7E000000ull};
  return ++next;
}

KitKey KeyOf(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Escape:
      return KitKey::Escape;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return KitKey::Return;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return KitKey::Space;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return KitKey::Tab;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return KitKey::Left;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return KitKey::Right;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return KitKey::Up;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return KitKey::Down;
    case GDK_KEY_BackSpace:
      return KitKey::Backspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return KitKey::Delete;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return KitKey::Home;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return KitKey::End;
    default:
      return KitKey::None;
  }
}

// Lock keys and other state bits are dropped, so Caps Lock or Num Lock doesn't change how the kit
// sees a key.
uint32_t ModifiersOf(guint state) {
  uint32_t modifiers = 0;
  if ((state & GDK_SHIFT_MASK) != 0) modifiers |= kModShift;
  if ((state & GDK_CONTROL_MASK) != 0) modifiers |= kModControl;
  if ((state & GDK_MOD1_MASK) != 0) modifiers |= kModAlt;
  return modifiers;
}

MouseButton ButtonOf(guint button) {
  switch (button) {
    case 2:
      return MouseButton::Middle;
    case 3:
      return MouseButton::Right;
    default:
      return MouseButton::Left;
  }
}

// Rounds down, not towards zero: during a drag the pointer can be left of the area, and -0.5 must
// become -1, outside, where a plain cast would give 0, inside.
Point PointOf(double x, double y) {
  return {static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))};
}

GtkNativeWindow* Self(gpointer self) { return static_cast<GtkNativeWindow*>(self); }

constexpr guint kWebWatchMs = 250;

}  // namespace

// Builds the widget tree and connects it, but leaves the window hidden until Show. The type hints
// and the visual are set first, because realizing at the end creates the GDK window from them.
GtkNativeWindow::GtkNativeWindow(Window& window, const NativeWindowOptions& options,
                                 const GtkHostOptions& host)
    : kitWindow_(window), handle_(NextHandle()), webViews_(host.webViews), bounds_(options.bounds) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // A reference of our own keeps window_ valid through gtk_widget_destroy; Destroy gives it back.
  g_object_ref_sink(window_);
  GtkWindow* gtkWindow = GTK_WINDOW(window_);
  gtk_window_set_title(gtkWindow, options.title.c_str());
  if (!options.className.empty()) gtk_window_set_role(gtkWindow, options.className.c_str());
  // The skin draws the frame, the caption and the close button itself.
  gtk_window_set_decorated(gtkWindow, FALSE);
  if (GtkWindow* owner = GtkWindowOf(options.owner)) {
    gtk_window_set_transient_for(gtkWindow, owner);
  }
  if (options.dialog) {
    gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(gtkWindow, TRUE);
  }
  // A popup must not take the focus from the window the user works in. Show tests the accept-focus
  // setting made here and then leaves focus-on-map off.
  if (options.popup) {
    gtk_window_set_type_hint(gtkWindow, GDK_WINDOW_TYPE_HINT_NOTIFICATION);
    gtk_window_set_accept_focus(gtkWindow, FALSE);
    gtk_window_set_focus_on_map(gtkWindow, FALSE);
    gtk_window_set_skip_taskbar_hint(gtkWindow, TRUE);
    gtk_window_set_skip_pager_hint(gtkWindow, TRUE);
    gtk_window_set_keep_above(gtkWindow, TRUE);
  }
  // See-through corners and edges only where a compositor blends them;
  // elsewhere they would come out black.
  GdkScreen* screen = gtk_widget_get_screen(window_);
  if (gdk_screen_is_composited(screen)) {
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(window_, visual);
      // Keeps GTK from painting the theme's background under the skin. With rgba_ set, OnDraw
      // clears the area to transparent itself.
      gtk_widget_set_app_paintable(window_, TRUE);
      rgba_ = true;
    }
  }

  overlay_ = gtk_overlay_new();
  area_ = gtk_drawing_area_new();
  // Needed for the focus grabs in Show, Focus and OnButtonPress. OnKeyPress also tells kit keys
  // from web view keys by whether this area has the focus.
  gtk_widget_set_can_focus(area_, TRUE);
  gtk_widget_add_events(area_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                   GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK |
                                   GDK_SMOOTH_SCROLL_MASK | GDK_LEAVE_NOTIFY_MASK |
                                   GDK_KEY_PRESS_MASK | GDK_FOCUS_CHANGE_MASK);
  // Without this GTK never emits "query-tooltip"; whether there is a text is decided in
  // OnQueryTooltip.
  gtk_widget_set_has_tooltip(area_, TRUE);
  gtk_container_add(GTK_CONTAINER(overlay_), area_);
  gtk_container_add(GTK_CONTAINER(window_), overlay_);
  gtk_widget_show(area_);
  gtk_widget_show(overlay_);

  // The simple context handles dead keys and compose sequences in the process; finished text comes
  // back through OnCommit.
  im_ = gtk_im_context_simple_new();
  ConnectSignals();

  // Empty bounds set neither place nor size here; a later SetBounds can give them.
  if (!bounds_.IsEmpty()) {
    gtk_window_move(gtkWindow, bounds_.left, bounds_.top);
    gtk_window_set_default_size(gtkWindow, bounds_.Width(), bounds_.Height());
  }
  gtk_widget_realize(window_);
}

GtkNativeWindow::~GtkNativeWindow() { Destroy(); }

// Pointer signals come from the area, so their coordinates are the ones the kit paints in; keys,
// focus and placement belong to the toplevel. Each handler gets this as its data, which Destroy
// uses to disconnect them together.
void GtkNativeWindow::ConnectSignals() {
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(area_, "query-tooltip", G_CALLBACK(OnQueryTooltip), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(im_, "commit", G_CALLBACK(OnCommit), this);
}

// May be called before the destructor, which calls it again; the flag makes the second call do
// nothing. The order matters: timers, web views, signals, input method, then the window.
void GtkNativeWindow::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  // Both sources hold a raw pointer to this object and would fire on it after its end.
  if (webSyncSource_ != 0) g_source_remove(webSyncSource_);
  if (webWatchSource_ != 0) g_source_remove(webWatchSource_);
  webSyncSource_ = webWatchSource_ = 0;
  // The web views were made inside overlay_, so they go while it still exists.
  webSlots_.clear();
  // Disconnected before the widgets are destroyed, so the focus, leave or configure events of the
  // teardown no longer reach the kit window.
  g_signal_handlers_disconnect_by_data(im_, this);
  g_signal_handlers_disconnect_by_data(area_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_im_context_set_client_window(im_, nullptr);
  g_object_unref(im_);
  gtk_widget_destroy(window_);
  g_object_unref(window_);
  // window_ and area_ keep their old values, so destroyed_ and not a null test tells whether they
  // may be used.
  im_ = nullptr;
}

void GtkNativeWindow::Show(bool activate) {
  if (destroyed_) return;
  // Repeated on every Show to pick up placeholders added since the last one; those already watched
  // keep their slot and view.
  WatchPlaceholders(kitWindow_.GetRoot());
  GtkWindow* gtkWindow = GTK_WINDOW(window_);
  if (gtk_window_get_accept_focus(gtkWindow)) gtk_window_set_focus_on_map(gtkWindow, activate);
  gtk_widget_show(window_);
  if (activate) {
    gtk_window_present(gtkWindow);
    gtk_widget_grab_focus(area_);
  }
  // The area has a GDK window only once it is realized, which showing the toplevel brings about,
  // so this can't be done in the constructor.
  gtk_im_context_set_client_window(im_, gtk_widget_get_window(area_));
}

void GtkNativeWindow::Hide() {
  if (!destroyed_) gtk_widget_hide(window_);
}

// Compares with the cached bounds, which OnConfigure also updates. A position that came from the
// window manager thus isn't sent back to it as a new request.
void GtkNativeWindow::SetBounds(const Rect& bounds) {
  if (destroyed_) return;
  const bool moved = bounds.left != bounds_.left || bounds.top != bounds_.top;
  const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  GtkWindow* gtkWindow = GTK_WINDOW(window_);
  // While hidden, the window gets its place and size again even if unchanged, since the window
  // manager need not have kept them.
  if (moved || !gtk_widget_get_visible(window_))
    gtk_window_move(gtkWindow, bounds.left, bounds.top);
  if (resized || !gtk_widget_get_visible(window_)) {
    gtk_window_set_default_size(gtkWindow, bounds.Width(), bounds.Height());
    // gtk_window_resize accepts only sizes above zero, so 0 by 0 becomes 1 by 1.
    gtk_window_resize(gtkWindow, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
  }
}

void GtkNativeWindow::Invalidate(const Rect& rect) {
  if (destroyed_ || rect.IsEmpty()) return;
  gtk_widget_queue_draw_area(area_, rect.left, rect.top, rect.Width(), rect.Height());
}

void GtkNativeWindow::Minimize() {
  if (!destroyed_) gtk_window_iconify(GTK_WINDOW(window_));
}

void GtkNativeWindow::Restore() {
  if (destroyed_) return;
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

// Only the flag and the web views change; the GTK window stays sensitive. The input handlers test
// the flag themselves, and a view created later takes it over in SyncWebView.
void GtkNativeWindow::SetEnabled(bool enabled) {
  enabled_ = enabled;
  for (auto& [placeholder, slot] : webSlots_) {
    if (slot.view) slot.view->SetSensitive(enabled);
  }
}

void GtkNativeWindow::Focus() {
  if (destroyed_) return;
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(area_);
}

// The hint is taken back at the next focus-in, so the task bar stops asking
// once the player has come.
void GtkNativeWindow::RequestAttention() {
  if (destroyed_ || gtk_window_is_active(GTK_WINDOW(window_))) return;
  gtk_window_set_urgency_hint(GTK_WINDOW(window_), TRUE);
}

void GtkNativeWindow::SetToolTip(const std::string& text, const Rect& rect) {
  // An unchanged tip returns early, so repeated calls don't make GTK query again. An empty rect
  // stands for the whole area.
  if (destroyed_ || (text == toolTip_ && rect == toolTipRect_)) return;
  toolTip_ = text;
  toolTipRect_ = rect;
  gtk_widget_trigger_tooltip_query(area_);
}

void GtkNativeWindow::CaptureMouse(bool) {
  // A press already holds the pointer for the drawing area until the
  // release (GTK's implicit grab), which is all the kit asks for.
}

void GtkNativeWindow::SetCursor(CursorKind cursor) {
  if (destroyed_) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(area_);
  if (gdkWindow == nullptr) return;
  const char* name = cursor == CursorKind::Hand    ? "pointer"
                     : cursor == CursorKind::IBeam ? "text"
                                                   : "default";
  GdkCursor* made = gdk_cursor_new_from_name(gtk_widget_get_display(area_), name);
  gdk_window_set_cursor(gdkWindow, made);
  if (made != nullptr) g_object_unref(made);
}

void GtkNativeWindow::SetLayerAlpha(uint8_t alpha) {
  // Maps 0 to 255 onto 0.0 to 1.0; 128 becomes about 0.5.
  if (!destroyed_) gtk_widget_set_opacity(window_, alpha / 255.0);
}

// Null for an unknown placeholder and also for a watched one that has not been visible yet. The
// slot keeps ownership of the view.
KitWebView* GtkNativeWindow::WebViewOf(const WebViewPlaceholder* placeholder) const {
  const auto found = webSlots_.find(placeholder);
  return found == webSlots_.end() ? nullptr : found->second.view.get();
}

// Walks the control tree and gives each web view placeholder a slot. Slots are keyed by address,
// which a new control may reuse, so the weak flag kept beside it tells whether the slot still
// belongs to a living placeholder.
void GtkNativeWindow::WatchPlaceholders(Control* control) {
  if (control == nullptr || !webViews_) return;
  if (auto* placeholder = dynamic_cast<WebViewPlaceholder*>(control)) {
    const auto known = webSlots_.find(placeholder);
    // A slot left by a placeholder that died at the same address goes.
    if (known != webSlots_.end() && known->second.alive.expired()) webSlots_.erase(known);
    if (webSlots_.count(placeholder) == 0) {
      WebSlot& slot = webSlots_[placeholder];
      slot.alive = placeholder->GetWeakFlag();
      // The lambda holds raw pointers to both the window and the placeholder, hence a weak
      // callback from each of them around it.
      slot.sync = placeholder->ToWeakCallback(
          ToWeakCallback([this, placeholder] { SyncWebView(*placeholder); }));
      // Told at once, and again on each change of address, place or
      // visibility.
      placeholder->SetObserver(
          ToWeakCallback([this](WebViewPlaceholder& changed) { SyncWebView(changed); }));
      // Besides the repaints, a slow look now and then catches a change
      // that neither the placeholder nor a repaint tells of.
      if (webWatchSource_ == 0) {
        webWatchSource_ = g_timeout_add(
            kWebWatchMs,
            +[](gpointer self) -> gboolean {
              Self(self)->SyncAllWebViews();
              return G_SOURCE_CONTINUE;
            },
            this);
      }
    }
  }
  if (auto* box = dynamic_cast<Box*>(control)) {
    // Goes into hidden boxes too, so a placeholder on a page not yet shown is already watched when
    // the page appears.
    for (const auto& item : box->Items()) WatchPlaceholders(item.get());
  }
}

void GtkNativeWindow::SyncWebView(WebViewPlaceholder& placeholder) {
  const auto found = webSlots_.find(&placeholder);
  if (found == webSlots_.end() || destroyed_) return;
  WebSlot& slot = found->second;
  // A hidden placeholder may have no place yet; its page loads all the same.
  const bool hasPage = !placeholder.GetUrl().empty();
  const bool visible = placeholder.IsInternVisible() && hasPage && !placeholder.GetPos().IsEmpty();
  if (!slot.view) {
    // Made for a hidden placeholder too, so that its window can show the
    // page once it has loaded.
    if (!hasPage) return;
    slot.view = std::make_unique<KitWebView>(GTK_OVERLAY(overlay_), placeholder.GetPos());
    slot.view->SetSensitive(enabled_);
    slot.view->SetLoadEndHandler(
        placeholder.ToWeakCallback([&placeholder] { placeholder.NotifyLoadEnd(); }));
    slot.view->SetOpenLinkHandler(placeholder.ToWeakCallback(
        [&placeholder](const std::string& url) { placeholder.NotifyOpenLink(url); }));
  }
  slot.view->SetBounds(placeholder.GetPos());
  if (!placeholder.GetUrl().empty()) slot.view->LoadUrl(placeholder.GetUrl());
  if (!slot.devToolsAsked && placeholder.GetDevToolsView() != nullptr) {
    slot.devToolsAsked = true;
    slot.view->ShowDevTools(
        placeholder.ToWeakCallback([&placeholder] { placeholder.NotifyDevToolsShown(); }));
  }
  slot.view->SetVisible(visible);
}

void GtkNativeWindow::ScheduleWebSync() {
  // One pending pass is enough: however many repaints come before the loop is idle, they share it.
  if (webSlots_.empty() || webSyncSource_ != 0) return;
  // A page switch hides a placeholder through its parents, which tell it
  // nothing; the repaint that follows is the sign to look again, outside
  // the paint.
  webSyncSource_ = g_idle_add(
      +[](gpointer self) -> gboolean {
        // Cleared first, because GLib drops the source on return. A stale id would block every
        // later pass and make Destroy remove a source that no longer exists.
        Self(self)->webSyncSource_ = 0;
        Self(self)->SyncAllWebViews();
        return G_SOURCE_REMOVE;
      },
      this);
}

void GtkNativeWindow::SyncAllWebViews() {
  for (auto at = webSlots_.begin(); at != webSlots_.end();) {
    if (at->second.alive.expired()) {
      // Drops the slot and its web view together. The sync call below neither adds nor removes
      // slots, so the iterator stays valid across it.
      at = webSlots_.erase(at);
      continue;
    }
    at->second.sync();
    ++at;
  }
}

gboolean GtkNativeWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
  GtkNativeWindow* native = Self(self);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  // Rounded outwards so that partly covered pixels are repainted: a clip from 10.2 to 20.5 becomes
  // 10 to 21.
  const Rect dirty{static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)),
                   static_cast<int>(std::ceil(x2)), static_cast<int>(std::ceil(y2))};
  if (native->rgba_) {
    cairo_save(cr);
    // The source operator replaces the pixels. With the default one, painting a fully transparent
    // colour would change nothing and the old frame would show through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // Layout comes first, so that controls paint at their new positions when something changed since
  // the last frame.
  native->kitWindow_.LayoutIfNeeded();
  {
    CairoRenderContext context(cr, PainterTextEngine());
    native->kitWindow_.Paint(context, dirty);
  }
  native->ScheduleWebSync();
  return TRUE;
}

gboolean GtkNativeWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  // Double and triple clicks come as extra presses as well.
  if (event->type != GDK_BUTTON_PRESS || !native->enabled_) return TRUE;
  // Takes the focus back from a web view, so that the next keys go to the kit.
  gtk_widget_grab_focus(native->area_);
  const Point point = PointOf(event->x, event->y);
  // The window manager carries out the move from here, in root coordinates. The kit sees no
  // ButtonDown for such a press; the new place comes back through OnConfigure.
  if (event->button == 1 && native->kitWindow_.IsCaptionPoint(point)) {
    gtk_window_begin_move_drag(GTK_WINDOW(native->window_), static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
    return TRUE;
  }
  // Further buttons, such as back and forward, go on to GTK; ButtonOf would take them for the left
  // one.
  if (event->button < 1 || event->button > 3) return FALSE;
  native->kitWindow_.ButtonDown(point, ButtonOf(event->button));
  return TRUE;
}

gboolean GtkNativeWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  if (!native->enabled_ || event->button < 1 || event->button > 3) return TRUE;
  native->kitWindow_.ButtonUp(PointOf(event->x, event->y), ButtonOf(event->button));
  return TRUE;
}

gboolean GtkNativeWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  if (native->enabled_) native->kitWindow_.MouseMove(PointOf(event->x, event->y));
  return TRUE;
}

// Reported even while the window is disabled, unlike motion, so a control doesn't stay highlighted
// after the pointer has gone.
gboolean GtkNativeWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  // Into a web view above the area is leaving as well; into a child
  // window of the area itself is not.
  if (event->detail != GDK_NOTIFY_INFERIOR) Self(self)->kitWindow_.MouseLeave();
  return FALSE;
}

// One wheel notch is 120, positive upwards. Smooth scrolling gives fractions with the opposite
// sign: a delta_y of 0.5 becomes -60. Sideways scrolling is left to GTK.
gboolean GtkNativeWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  if (!native->enabled_) return TRUE;
  int delta = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      delta = 120;
      break;
    case GDK_SCROLL_DOWN:
      delta = -120;
      break;
    case GDK_SCROLL_SMOOTH:
      delta = static_cast<int>(std::lround(-event->delta_y * 120));
      break;
    default:
      return FALSE;
  }
  // A very small smooth step can round to nothing: 0.004 times 120 is 0.48, so no wheel call is
  // made.
  if (delta != 0) native->kitWindow_.MouseWheel(PointOf(event->x, event->y), delta);
  return TRUE;
}

gboolean GtkNativeWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  // Keys for a web view that has the focus are its own.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(native->window_));
  if (focus != nullptr && focus != native->area_) return FALSE;
  if (!native->enabled_) return TRUE;
  const KitKey key = KeyOf(event->keyval);
  const uint32_t modifiers = ModifiersOf(event->state);
  // Printable keys (a space too) also become text through the input
  // method; the kit keys go first, as a focused button takes Space.
  if ((modifiers & (kModControl | kModAlt)) == 0) {
    gtk_im_context_filter_keypress(native->im_, event);
  }
  if (key != KitKey::None) native->kitWindow_.KeyDown(key, modifiers);
  return TRUE;
}

// Receives finished UTF-8 text, which may be the result of several key presses, such as a dead key
// and a letter.
void GtkNativeWindow::OnCommit(GtkIMContext*, gchar* text, gpointer self) {
  GtkNativeWindow* native = Self(self);
  if (native->enabled_ && text != nullptr) native->kitWindow_.TextInput(text);
}

gboolean GtkNativeWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // The frame's close is the kit's: the form decides, and the kit's close
  // destroys the window later.
  Self(self)->kitWindow_.CloseRequest();
  // TRUE stops GTK's default, which would destroy the window at once.
  return TRUE;
}

gboolean GtkNativeWindow::OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self) {
  gtk_im_context_focus_in(Self(self)->im_);
  gtk_window_set_urgency_hint(GTK_WINDOW(Self(self)->window_), FALSE);
  Self(self)->kitWindow_.FocusIn();
  return FALSE;
}

gboolean GtkNativeWindow::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  gtk_im_context_focus_out(Self(self)->im_);
  Self(self)->kitWindow_.FocusOut();
  return FALSE;
}

// Takes over what the window manager really did, for moves and resizes alike. At 300, 200 with 640
// by 480 the bounds become 300, 200, 940, 680. They are stored before the kit is told, because a
// SetBounds that follows compares with them.
gboolean GtkNativeWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
  GtkNativeWindow* native = Self(self);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(native->window_), &x, &y);
  native->bounds_ = {x, y, x + event->width, y + event->height};
  Window& kit = native->kitWindow_;
  const Size size{event->width, event->height};
  // A plain move sends this event too; the test spares the kit a size change that didn't happen.
  if (!(size == kit.GetClientSize())) kit.SizeChanged(size);
  // Dragged by the caption or placed by the window manager: dialogs centre
  // over where the window is now. SetBounds finds nothing to change.
  const Rect kitBounds = kit.GetBounds();
  if (kitBounds.left != x || kitBounds.top != y) kit.MoveTo({x, y});
  // FALSE is needed: GtkWindow's own handler goes on to give the child widgets their new size.
  return FALSE;
}

gboolean GtkNativeWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  // Reads the complete new state, not the mask of changes, so an event about another state, such
  // as focus, still leaves the right value.
  Self(self)->iconified_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  return FALSE;
}

// FALSE means no tip at this point. The rect is in the area's coordinates, like x and y, and an
// empty one puts no limit on the place.
gboolean GtkNativeWindow::OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean, GtkTooltip* tooltip,
                                         gpointer self) {
  GtkNativeWindow* native = Self(self);
  if (native->toolTip_.empty()) return FALSE;
  if (!native->toolTipRect_.IsEmpty() && !native->toolTipRect_.Contains({x, y})) return FALSE;
  gtk_tooltip_set_text(tooltip, native->toolTip_.c_str());
  const Rect& area = native->toolTipRect_;
  if (!area.IsEmpty()) {
    GdkRectangle tip{area.left, area.top, area.Width(), area.Height()};
    // Ties the tip to the control's rectangle, so GTK asks again when the pointer leaves it.
    gtk_tooltip_set_tip_area(tooltip, &tip);
  }
  return TRUE;
}

}  // namespace ui
