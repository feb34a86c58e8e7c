// One kit window on screen: an undecorated GTK window holding an overlay
// with the drawing area the kit paints into and, above it, the web views
// of its placeholders. Made by GtkWindowHost; UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/support_weak_callback.h"
#include "ui/kit/gtk/gtk_window_host.h"
#include "ui/kit/native_window.h"

namespace ui {

class Control;
class KitWebView;
class WebViewPlaceholder;

class GtkNativeWindow final : public NativeWindow, public nbase::SupportWeakCallback {
 public:
  // The kit window is taken by reference and kept as one, so it must outlive this object; the
  // options are used to build the window and are not stored as a member.
  GtkNativeWindow(Window& window, const NativeWindowOptions& options, const GtkHostOptions& host);
  ~GtkNativeWindow() override;

  WindowHandle Handle() const override { return handle_; }
  void Show(bool activate) override;
  void Hide() override;
  void SetBounds(const Rect& bounds) override;
  void Invalidate(const Rect& rect) override;
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override { return iconified_; }
  void SetEnabled(bool enabled) override;
  void Focus() override;
  void RequestAttention() override;
  void SetToolTip(const std::string& text, const Rect& rect) override;
  void CaptureMouse(bool capture) override;
  void SetCursor(CursorKind cursor) override;
  void SetLayerAlpha(uint8_t alpha) override;
  void Destroy() override;

  // Borrowed, as is the drawing area below: no reference is added, so a caller that keeps the
  // pointer must take its own.
  GtkWindow* gtkWindow() const { return GTK_WINDOW(window_); }
  GtkWidget* drawingArea() const { return area_; }
  // The web view over a placeholder, or null (none yet, or no runtime).
  KitWebView* WebViewOf(const WebViewPlaceholder* placeholder) const;

 private:
  struct WebSlot {
    std::unique_ptr<KitWebView> view;
    // Does nothing once the placeholder is gone.
    std::function<void()> sync;
    std::weak_ptr<const nbase::WeakFlag> alive;
    bool devToolsAsked = false;
  };

  void ConnectSignals();
  void WatchPlaceholders(Control* control);
  void SyncWebView(WebViewPlaceholder& placeholder);
  void ScheduleWebSync();
  void SyncAllWebViews();

  // The handlers are static because GTK calls plain C functions; the window comes back through the
  // last argument. For the event handlers, TRUE stops further handling and FALSE lets it go on.
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  // GTK destroys the window after this signal unless the handler returns TRUE.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self);
  // Here TRUE means that the tooltip is to be shown. The x and y values mean nothing when keyboard
  // is set, as no pointer position started the query.
  static gboolean OnQueryTooltip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip,
                                 gpointer self);
  // Input methods commit UTF-8 text, and one commit can carry several characters.
  static void OnCommit(GtkIMContext*, gchar* text, gpointer self);

  Window& kitWindow_;
  const WindowHandle handle_;
  const bool webViews_;
  GtkWidget* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* area_ = nullptr;
  GtkIMContext* im_ = nullptr;
  bool rgba_ = false;
  bool enabled_ = true;
  bool iconified_ = false;
  bool destroyed_ = false;
  Rect bounds_;
  std::string toolTip_;
  Rect toolTipRect_;
  // GLib source ids. Zero is not a valid id, so it can stand for no source installed.
  guint webSyncSource_ = 0;
  guint webWatchSource_ = 0;
  // The keys are bare addresses that own nothing and can outlast their placeholders, so a key
  // alone does not prove that its placeholder still exists.
  std::map<const WebViewPlaceholder*, WebSlot> webSlots_;
};

}  // namespace ui
