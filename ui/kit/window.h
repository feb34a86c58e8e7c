// A kit window: built from a skin file of its skin folder, on a native
// window of the installed host. It keeps the control tree, the name table,
// focus, hot and pushed controls, its owner and the count of dialogs that
// disable it, and closes with a fade and a destroy 300 ms later. Forms
// derive from it. UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/support_weak_callback.h"
#include "base/time_delta.h"
#include "platform/window_table/window_handle.h"
#include "ui/kit/box.h"
#include "ui/kit/kit_input.h"
#include "ui/kit/native_window.h"
#include "ui/kit/render_context.h"

namespace ui {

enum class WindowKind {
  TopLevel,  // no owner, or an owner it stays above
  Dialog,    // modal over its owner (ShowModalDialog)
  Popup,     // borderless, leaves its owner enabled
};

// A button of this name in a skin minimises its window.
inline constexpr char kMinimizeButtonName[] = "minbtn";

inline constexpr nbase::TimeDelta kCloseDestroyDelay = nbase::TimeDelta::FromMicroseconds(300000);

class Window : public nbase::SupportWeakCallback {
 public:
  Window();
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // --- What a form names and overrides ---
  virtual std::string GetWindowClassName() const = 0;
  // Under the theme folder ("main").
  virtual std::string GetSkinFolder() = 0;
  virtual std::string GetSkinFile() = 0;
  // After the skin is built.
  virtual void InitWindow() {}
  // Element names the kit does not know; null skips the element.
  virtual std::unique_ptr<Control> CreateControl(const std::string& element);
  // Messages sent to the window (LM_* and kWmSysCommand); the base handles
  // kWmSysCommand through OnSysCommand.
  virtual intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
  // True when handled; the base closes the window on kScClose.
  virtual bool OnSysCommand(uintptr_t command);
  // Before the focused control and the kit's keys (Tab, Enter, Space);
  // true stops them.
  virtual bool OnKeyDown(KitKey key, uint32_t modifiers);
  // Starts the close: releases the owner (re-enabled when this was the
  // last dialog disabling it, and focused), fades out and destroys the
  // window kCloseDestroyDelay later. A second call does nothing.
  virtual void Close(int code = 0);
  // After the window is gone and out of KitWindowList; the base deletes
  // this (forms are made with new, as the kit owns them from Create).
  virtual void OnFinalMessage();

  // --- Life ---
  // Attaches to a new native window (into KitWindowList, which sends
  // LM_TOP_WINDOW), builds the skin, lays it out and calls InitWindow. The
  // window is not shown. False when the host makes no window or the skin
  // has no controls (nothing stays in the list then).
  bool Create(Window* owner, const std::string& windowName, WindowKind kind = WindowKind::TopLevel);
  // Show with or without taking the focus, or hide.
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Disables the owner (counted), centres over it and shows with the focus.
  void ShowModalDialog();
  // Over the owner, or in the work area without one.
  void CenterWindow();
  bool IsClosing() const { return closing_; }
  int GetCloseCode() const { return closeCode_; }
  bool IsVisible() const { return visible_; }
  void Minimize();
  void Restore();
  bool IsMinimized() const;
  // Brings the window forward with the focus.
  void Activate();

  // --- Owner and disabling ---
  Window* GetOwner() const { return owner_; }
  WindowKind GetKind() const { return kind_; }
  // Each dialog that disables its owner counts once; the owner is enabled
  // again only when the count is back at 0.
  void AddDisabler();
  void RemoveDisabler();
  int GetDisablerCount() const { return disablers_; }
  bool IsEnabled() const { return disablers_ == 0; }

  // --- Identity and controls ---
  WindowHandle GetHandle() const;
  // The handle under which other processes know the window (its window-
  // table handle), when it has one; FindKitWindow finds it by either.
  WindowHandle GetTableHandle() const { return tableHandle_; }
  void SetTableHandle(WindowHandle handle) { tableHandle_ = handle; }
  NativeWindow* GetNative() const { return native_.get(); }
  const std::string& GetWindowName() const { return windowName_; }
  Box* GetRoot() const { return root_.get(); }
  // The first live control of exactly that name, or null.
  Control* FindControl(std::string_view name) const;
  template <typename T>
  T* FindControlAs(std::string_view name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  // The theme-relative folder of the skin ("main/").
  std::string SkinFolderPath();

  Control* GetFocus() const { return focus_; }
  // Null takes the focus away (kKillFocus on the control that had it).
  void SetFocus(Control* control);
  void KillFocus() { SetFocus(nullptr); }
  // Moves the focus to the next (or previous) focusable control.
  void MoveFocus(bool forward);
  Control* GetHot() const { return hot_; }

  // --- Geometry from the skin ---
  Rect GetBounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);
  void MoveTo(Point topLeft);
  Size GetClientSize() const { return {bounds_.Width(), bounds_.Height()}; }
  Size GetInitSize() const { return initSize_; }
  const Rect& GetCaptionRect() const { return caption_; }
  Size GetRoundCorner() const { return roundCorner_; }
  Size GetMinInfo() const { return minInfo_; }
  Size GetMaxInfo() const { return maxInfo_; }
  // The transparent edge around the window's content ("edging").
  const Rect& GetShadowMargins() const { return edging_; }
  bool IsShadowAttached() const { return shadowAttached_; }
  // Applies a Window element attribute ("size", "caption", "roundcorner",
  // "mininfo", "maxinfo", "edging", "expand", "shadowattached", "text").
  virtual void SetWindowAttribute(const std::string& name, const std::string& value);

  // --- Messages, painting and layout ---
  intptr_t SendMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
  void Invalidate(const Rect& rect);
  void InvalidateAll();
  void NeedLayout();
  // Lays the root out now when a layout is pending.
  void LayoutIfNeeded();
  // The closing fade, 0..255.
  uint8_t GetWindowAlpha() const { return windowAlpha_; }
  // Draws the window into context (client coordinates).
  void Paint(RenderContext& context, const Rect& dirty);

  // --- Input, from the host ---
  void MouseMove(Point point);
  void MouseLeave();
  void ButtonDown(Point point, MouseButton button);
  void ButtonUp(Point point, MouseButton button);
  // delta > 0 scrolls up, in wheel notches of 120.
  void MouseWheel(Point point, int delta);
  void KeyDown(KitKey key, uint32_t modifiers);
  void TextInput(std::string_view text);
  // The system close (the title bar's close): kWmSysCommand with kScClose.
  void CloseRequest();
  void FocusIn();
  void FocusOut();
  void SizeChanged(Size size);
  // True where a press starts a window drag: inside the caption area and
  // not over a control that takes the mouse (buttons, edits, options).
  bool IsCaptionPoint(Point point);

  // --- Kept by the controls ---
  void OnControlAttached(Control* control);
  void OnControlDetached(Control* control);
  // Focus, hot and pushed controls inside a hidden control let go.
  void OnControlHidden(Control* control);

 private:
  void Destroy();
  void StepFade(int step);
  void UpdateHot(Point point);
  void UpdateToolTip();

  std::unique_ptr<NativeWindow> native_;
  std::unique_ptr<Box> root_;
  Window* owner_ = nullptr;
  std::weak_ptr<const nbase::WeakFlag> ownerFlag_;
  WindowKind kind_ = WindowKind::TopLevel;
  std::string windowName_;
  std::multimap<std::string, Control*, std::less<>> names_;
  Control* focus_ = nullptr;
  Control* hot_ = nullptr;
  Control* pushed_ = nullptr;
  Rect bounds_;
  Size initSize_;
  Rect caption_;
  Size roundCorner_;
  Size minInfo_;
  Size maxInfo_;
  Rect edging_;
  Size expand_;
  bool hasExpand_ = false;
  bool shadowAttached_ = true;
  bool visible_ = false;
  bool closing_ = false;
  bool destroyed_ = false;
  bool disablesOwner_ = false;
  bool needLayout_ = true;
  int closeCode_ = 0;
  int disablers_ = 0;
  WindowHandle tableHandle_ = kNoWindow;
  uint8_t windowAlpha_ = 255;
};

// The live kit windows in the order they were attached to their handles.
const std::vector<Window*>& KitWindowList();
// The kit window of a handle (its own or its table handle), or the first
// of a class; null when none.
Window* FindKitWindow(WindowHandle handle);
Window* FindKitWindowByClass(std::string_view className);

}  // namespace ui
