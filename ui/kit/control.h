// The base of every control of the kit: identity (name, class), texts by
// literal or by language key, visibility and enabled state, layout values,
// images and colours from skin attributes, events and painting. A control
// belongs to at most one window; everything runs on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/support_weak_callback.h"
#include "ui/kit/event.h"
#include "ui/kit/geometry.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/render_context.h"

namespace ui {

class Box;
class Window;

// Width and height values other than a fixed number of pixels.
inline constexpr int kLengthStretch = -1;  // share the space left in the parent
inline constexpr int kLengthAuto = -2;     // as large as the content

enum class ControlState { Normal, Hot, Pushed, Disabled };
inline constexpr int kControlStateCount = 4;

enum class HorAlign { Left, Center, Right };
enum class VerAlign { Top, Center, Bottom };

// An image attribute: a file name, or a list of key='value' pairs: file,
// source (l,t,r,b in the image), dest (l,t,r,b in the control), corner
// (l,t,r,b), fade (0..255). Resolved and loaded when first drawn.
struct ImageAttribute {
  std::string text;  // the attribute as written
  std::string file;
  Rect source;  // empty: the whole image
  Rect dest;    // empty: the whole control
  Rect corner;
  uint8_t fade = 255;
  std::shared_ptr<KitImage> image;  // cache; cleared by a reload
  bool loaded = false;

  // Parses text; an empty text clears the attribute.
  void Set(std::string_view value);
  bool IsEmpty() const { return file.empty(); }
  void ClearCache() {
    image.reset();
    loaded = false;
  }
};

class Control : public nbase::SupportWeakCallback {
 public:
  Control();
  ~Control() override;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The element name of the kind ("Control", "Label", "Button", ...).
  virtual std::string GetType() const { return "Control"; }

  // --- Identity and tree ---
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name);
  Window* GetWindow() const { return window_; }
  Box* GetParent() const { return parent_; }
  // Where events bubble from here: the event parent when set, else the
  // layout parent. The event parent must outlive this control.
  Control* GetEventParent() const;
  void SetEventParent(Control* parent) { eventParent_ = parent; }
  // Attaches to a window (and so its name table); Box passes it down.
  virtual void SetWindow(Window* window, Box* parent);

  // --- Texts ---
  // The literal text when there is one, else the language text of the
  // text id, looked up now.
  std::string GetText() const;
  const std::string& GetLiteralText() const { return text_; }
  virtual void SetText(const std::string& text);
  const std::string& GetTextId() const { return textId_; }
  virtual void SetTextId(const std::string& key);
  std::string GetToolTipText() const;
  void SetToolTipText(const std::string& text) { toolTip_ = text; }
  void SetToolTipTextId(const std::string& key) { toolTipId_ = key; }
  const std::string& GetDataID() const { return dataId_; }
  void SetDataID(const std::string& id) { dataId_ = id; }
  const std::string& GetUserData() const { return userData_; }
  void SetUserData(const std::string& data) { userData_ = data; }

  // --- State ---
  // Own flag only; IsInternVisible also asks the parents.
  bool IsVisible() const { return visible_; }
  bool IsInternVisible() const;
  virtual void SetVisible(bool visible);
  // After this control's or an ancestor's visibility changed; boxes pass
  // it down.
  virtual void OnVisibilityChanged() {}
  bool IsEnabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouseEnabled_; }
  void SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
  bool IsKeyboardEnabled() const { return keyboardEnabled_; }
  void SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
  // Whether Tab stops here and the control can hold the focus.
  virtual bool IsFocusable() const { return false; }
  bool IsFocused() const;
  void SetFocus();
  ControlState GetState() const { return state_; }
  void SetState(ControlState state);
  CursorKind GetCursor() const { return cursor_; }
  void SetCursor(CursorKind cursor) { cursor_ = cursor; }

  // --- Channel and language images ---
  // Stored as written; hidden unless one of its blank-separated entries
  // equals ChannelName exactly (a match leaves it as it was). Redrawn
  // either way.
  void SetChannel(const std::string& channel);
  const std::string& GetChannel() const { return channel_; }
  bool GetAdaptImageToLanguage() const { return adaptLanguage_; }
  // The resource path of an image name: relative to the window's skin
  // folder (a name starting with "/" to the theme folder), falling back to
  // the theme folder when the skin folder does not hold it; with the
  // language flag, the name with "_" + KitLanguageCode before its
  // extension when that variant exists.
  std::string ResolveImagePath(const std::string& image) const;
  // Drops the decoded images this control holds (children too for boxes).
  virtual void ClearImageCache();

  // --- Attributes and classes ---
  // Every skin attribute; unknown names are ignored. "class" applies the
  // named attribute set of global.xml in place.
  virtual void SetAttribute(const std::string& name, const std::string& value);
  // A whitespace-separated list of class names, applied in order.
  void SetClass(const std::string& classNames);
  // Applies a list of name="value" pairs (a class's text).
  void ApplyAttributeList(std::string_view list);

  // --- Layout ---
  // Sizes are pixels after DPI scaling; setters scale by default.
  int GetFixedWidth() const { return width_; }
  int GetFixedHeight() const { return height_; }
  void SetFixedWidth(int width, bool dpiScale = true);
  void SetFixedHeight(int height, bool dpiScale = true);
  int GetMinWidth() const { return minWidth_; }
  int GetMaxWidth() const { return maxWidth_; }
  int GetMinHeight() const { return minHeight_; }
  int GetMaxHeight() const { return maxHeight_; }
  void SetMinWidth(int v, bool dpiScale = true);
  void SetMaxWidth(int v, bool dpiScale = true);
  void SetMinHeight(int v, bool dpiScale = true);
  void SetMaxHeight(int v, bool dpiScale = true);
  const Rect& GetMargin() const { return margin_; }
  void SetMargin(const Rect& margin, bool dpiScale = true);
  HorAlign GetHorAlign() const { return horAlign_; }
  VerAlign GetVerAlign() const { return verAlign_; }
  void SetHorAlign(HorAlign align) { horAlign_ = align; }
  void SetVerAlign(VerAlign align) { verAlign_ = align; }
  bool IsFloat() const { return float_; }
  // Placed at floatPos inside the parent, out of the flow.
  void SetFloat(bool value, const Rect& pos = {});
  const Rect& GetFloatPos() const { return floatPos_; }

  // The size this control wants in the space available: fixed values as
  // they are, auto from the content, stretch as the available size; min
  // and max applied.
  virtual Size EstimateSize(Size available);
  // The content's size for auto lengths; labels measure their text.
  virtual Size EstimateContent(Size available);
  // Client coordinates of the window.
  const Rect& GetPos() const { return pos_; }
  virtual void SetPos(const Rect& pos);
  // Asks for a layout of the window before the next paint.
  void ArrangeAncestor();
  void Invalidate();

  // --- Hit testing and painting ---
  // The deepest visible, mouse-enabled control at point, or null.
  virtual Control* FindControlAt(Point point);
  virtual void Paint(RenderContext& context, const Rect& dirty);
  // Pieces of Paint that subclasses extend.
  virtual void PaintBackground(RenderContext& context);
  virtual void PaintStateImages(RenderContext& /*context*/) {}
  virtual void PaintText(RenderContext& /*context*/) {}
  virtual void PaintBorder(RenderContext& context);
  // Draws one image attribute into the control's rectangle; false when
  // there is nothing to draw.
  bool DrawImage(RenderContext& context, ImageAttribute& image, uint8_t alpha = 255);

  // Background colour, by colour name or "#AARRGGBB" / "#RRGGBB".
  void SetBkColor(const std::string& color) { bkColor_ = color; }
  const std::string& GetBkColor() const { return bkColor_; }
  void SetBkImage(const std::string& image);
  const ImageAttribute& GetBkImage() const { return bkImage_; }
  int GetAlpha() const { return alpha_; }
  // The control's (and its children's) opacity, 0..255.
  void SetAlpha(int alpha);

  // --- Events ---
  void AttachEvent(EventType type, EventHandler handler);
  // For events whose sender is this control or one below it (through
  // event parents).
  void AttachBubbledEvent(EventType type, EventHandler handler);
  void AttachClick(EventHandler handler) { AttachEvent(EventType::Click, std::move(handler)); }
  // Fires an event from this control: own handlers, then bubbled handlers
  // from here to the root. Stops when a handler returns false or when the
  // sender is destroyed by one.
  void FireEvent(EventType type, Point point = {}, uintptr_t wParam = 0, intptr_t lParam = 0);
  void FireEvent(EventArgs args);

  // --- Input from the window, already routed to this control ---
  virtual void OnMouseEnter(Point point);
  virtual void OnMouseLeave();
  virtual void OnButtonDown(Point point, MouseButton button);
  virtual void OnButtonUp(Point point, MouseButton button, bool inside);
  // True when taken (a scrolling list takes the wheel).
  virtual bool OnMouseWheel(Point point, int delta);
  // True when taken.
  virtual bool OnKeyDown(KitKey key, uint32_t modifiers);
  virtual bool OnTextInput(std::string_view text);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  // The hot-state fade, for controls with a hot image: 0..255.
  int GetHotAlpha() const { return hotAlpha_; }
  void SetHotAlpha(int alpha);

 protected:
  // The colour of a colour name or value, 0 when unknown.
  static ArgbColor ResolveColor(const std::string& color);
  // A width, height or offset from a skin value, scaled.
  static int ScaledInt(const std::string& value);
  static Rect ScaledRect(const std::string& value);
  void StartHotFade(bool toHot);
  Window* window_ = nullptr;
  Box* parent_ = nullptr;
  bool hotFade_ = true;

 private:
  void DispatchTo(Control* target, const EventArgs& args, bool bubbled, bool& go);

  std::string name_;
  std::string text_;
  std::string textId_;
  std::string toolTip_;
  std::string toolTipId_;
  std::string dataId_;
  std::string userData_;
  std::string channel_;
  std::string bkColor_;
  std::string borderColor_;
  int borderSize_ = 0;
  Size borderRound_;
  ImageAttribute bkImage_;
  bool adaptLanguage_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouseEnabled_ = true;
  bool keyboardEnabled_ = true;
  bool float_ = false;
  Rect floatPos_;
  ControlState state_ = ControlState::Normal;
  CursorKind cursor_ = CursorKind::Arrow;
  int width_ = kLengthStretch;
  int height_ = kLengthStretch;
  int minWidth_ = 0;
  int maxWidth_ = 0;  // 0: none
  int minHeight_ = 0;
  int maxHeight_ = 0;
  Rect margin_;
  HorAlign horAlign_ = HorAlign::Left;
  VerAlign verAlign_ = VerAlign::Top;
  Rect pos_;
  int alpha_ = 255;
  int hotAlpha_ = 0;
  int hotTarget_ = 0;
  bool fading_ = false;
  Control* eventParent_ = nullptr;
  std::map<EventType, std::vector<EventHandler>> handlers_;
  std::map<EventType, std::vector<EventHandler>> bubbledHandlers_;
};

}  // namespace ui
