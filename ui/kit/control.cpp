#include "ui/kit/control.h"

#include <algorithm>
#include <filesystem>

#include "base/thread_registry.h"
#include "core/language/kit_language.h"
#include "core/language/language_strings.h"
#include "core/skin/resource_store.h"
#include "core/skin/static_tables.h"
#include "core/startup/thread_ids.h"
#include "ui/kit/attribute_text.h"
#include "ui/kit/box.h"
#include "ui/kit/dpi_scale.h"
#include "ui/kit/global_tables.h"
#include "ui/kit/window.h"

namespace ui {
namespace {

// A step of 32 every 20 ms takes a full fade through 32, 64 and so on to 224 and then 255, which
// is eight steps or about 160 ms.
constexpr auto kFadeStep = nbase::TimeDelta::FromMicroseconds(20000);
constexpr int kFadeAmount = 32;

bool ResourceExists(const std::string& path) {
  // While the package is open it alone decides, and loose files on disk are not considered.
  if (IsResZipOpen()) return PackageHasEntry(path);
  std::error_code error;
  // The overload with an error code reports a bad path as false instead of throwing.
  return std::filesystem::is_regular_file(path, error);
}

// "a/b/img.png" + "zh_TW" -> "a/b/img_zh_TW.png"; empty when the file name
// has no extension.
std::string LanguageVariant(const std::string& path, const std::string& language) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name, as in "a.b/img", and is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(0, dot) + "_" + language + path.substr(dot);
}

int LengthValue(const std::string& value) {
  if (value == "auto") return kLengthAuto;
  if (value == "stretch") return kLengthStretch;
  // Negative numbers become 0 because negative lengths are reserved for auto and stretch.
  return DpiScaled(std::max(0, ParseInt(value)));
}

}  // namespace

void ImageAttribute::Set(std::string_view value) {
  *this = ImageAttribute();
  text = std::string(value);
  // Without an equals sign the whole value is the file path. Otherwise it is a list such as
  // file="a.png" fade="128", and unknown keys are skipped.
  if (value.find('=') == std::string_view::npos) {
    file = std::string(value);
    return;
  }
  for (const auto& [key, piece] : ParseAttributeList(value)) {
    if (key == "file") {
      file = piece;
    } else if (key == "source") {
      source = ParseRect(piece);
    } else if (key == "dest") {
      // dest is a place on screen and scales with DPI. source and corner stay as written.
      dest = ScaleRect(ParseRect(piece));
    } else if (key == "corner") {
      corner = ParseRect(piece);
    } else if (key == "fade") {
      // Clamped before the cast, so 300 becomes 255 instead of wrapping to 44.
      fade = static_cast<uint8_t>(std::clamp(ParseInt(piece), 0, 255));
    }
  }
}

Control::Control() = default;

Control::~Control() {
  if (window_ != nullptr) window_->OnControlDetached(this);
}

void Control::SetName(const std::string& name) {
  if (name == name_) return;
  Window* window = window_;
  // The window sees the control leave under its old name and return under the new one, so name_
  // must change between the two calls.
  if (window != nullptr) window->OnControlDetached(this);
  name_ = name;
  if (window != nullptr) window->OnControlAttached(this);
}

Control* Control::GetEventParent() const {
  return eventParent_ != nullptr ? eventParent_ : parent_;
}

void Control::SetWindow(Window* window, Box* parent) {
  // The parent is stored before the early return, because a control can move to another box within
  // the same window.
  parent_ = parent;
  if (window_ == window) return;
  if (window_ != nullptr) window_->OnControlDetached(this);
  window_ = window;
  if (window_ != nullptr) window_->OnControlAttached(this);
}

std::string Control::GetText() const {
  // Literal text wins over the id. The id is looked up at each call, so the string is not cached
  // here.
  if (!text_.empty() || textId_.empty()) return text_;
  return LanguageStrings::GetInstance().GetString(textId_);
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Invalidate();
  // New text can change the size only when a length is auto; otherwise a repaint is enough.
  if (width_ == kLengthAuto || height_ == kLengthAuto) ArrangeAncestor();
}

void Control::SetTextId(const std::string& key) {
  textId_ = key;
  Invalidate();
  if (width_ == kLengthAuto || height_ == kLengthAuto) ArrangeAncestor();
}

std::string Control::GetToolTipText() const {
  if (!toolTip_.empty() || toolTipId_.empty()) return toolTip_;
  return LanguageStrings::GetInstance().GetString(toolTipId_);
}

bool Control::IsInternVisible() const {
  for (const Control* c = this; c != nullptr; c = c->parent_) {
    if (!c->visible_) return false;
  }
  return true;
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  if (!visible) Invalidate();
  visible_ = visible;
  // The window is told after visible_ has changed, so it already finds the control hidden.
  if (!visible && window_ != nullptr) window_->OnControlHidden(this);
  ArrangeAncestor();
  // Layout skips hidden children, so the neighbours may move as well. OnVisibilityChanged comes
  // last, when the new state is complete.
  Invalidate();
  OnVisibilityChanged();
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  state_ = enabled ? ControlState::Normal : ControlState::Disabled;
  if (!enabled) {
    hotAlpha_ = 0;
    hotTarget_ = 0;
    if (IsFocused()) window_->KillFocus();
  }
  Invalidate();
}

bool Control::IsFocused() const { return window_ != nullptr && window_->GetFocus() == this; }

void Control::SetFocus() {
  if (window_ != nullptr) window_->SetFocus(this);
}

void Control::SetState(ControlState state) {
  state_ = state;
  Invalidate();
}

void Control::SetChannel(const std::string& channel) {
  channel_ = channel;
  const std::string build = ChannelName().Get();
  bool shown = false;
  // Entries must equal the build's channel exactly, case included. An empty list matches nothing
  // and hides the control.
  for (const std::string& entry : SplitBlanks(channel)) {
    if (entry == build) shown = true;
  }
  // A match leaves the visibility to the skin and the form.
  if (!shown) SetVisible(false);
  Invalidate();
}

std::string Control::ResolveImagePath(const std::string& image) const {
  if (image.empty()) return "";
  const std::string theme = ResourcePath();
  std::vector<std::string> bases;
  // A leading slash means the theme root. Other paths are tried in the window's skin folder first
  // and then in the theme root.
  if (image.front() == '/') {
    bases.push_back(NormalizeResourcePath(theme + image.substr(1)));
  } else {
    const std::string skin = window_ != nullptr ? window_->SkinFolderPath() : "";
    bases.push_back(NormalizeResourcePath(theme + skin + image));
    if (!skin.empty()) bases.push_back(NormalizeResourcePath(theme + image));
  }
  const std::string language = adaptLanguage_ ? KitLanguageCode().Get() : "";
  // With skin folder "s/", image "a.png" and language "zh_TW", the order is s/a_zh_TW.png,
  // s/a.png, a_zh_TW.png, a.png. A plain image in the skin folder thus beats a translated one in
  // the theme root.
  for (const std::string& base : bases) {
    if (!language.empty()) {
      const std::string variant = LanguageVariant(base, language);
      if (!variant.empty() && ResourceExists(variant)) return variant;
    }
    if (ResourceExists(base)) return base;
  }
  // Nothing exists, so the preferred path is returned and the result is not empty for a non-empty
  // image.
  return bases.front();
}

void Control::ClearImageCache() { bkImage_.ClearCache(); }

void Control::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "name") {
    SetName(value);
  } else if (name == "text") {
    SetText(value);
  } else if (name == "textid") {
    SetTextId(value);
  } else if (name == "tooltiptext") {
    SetToolTipText(value);
  } else if (name == "tooltiptextid") {
    SetToolTipTextId(value);
  } else if (name == "dataid") {
    SetDataID(value);
  } else if (name == "userdata") {
    SetUserData(value);
  } else if (name == "visible") {
    SetVisible(ParseBool(value));
  } else if (name == "enabled") {
    SetEnabled(ParseBool(value));
  } else if (name == "mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (name == "keyboard") {
    SetKeyboardEnabled(ParseBool(value));
  } else if (name == "cursor") {
    SetCursor(value == "hand" ? CursorKind::Hand
                              : (value == "ibeam" ? CursorKind::IBeam : CursorKind::Arrow));
  } else if (name == "channel") {
    SetChannel(value);
  } else if (name == "bkimageadaptlanguage") {
    adaptLanguage_ = value == "true";
    ClearImageCache();
  } else if (name == "class") {
    SetClass(value);
  } else if (name == "width") {
    width_ = LengthValue(value);
    ArrangeAncestor();
  } else if (name == "height") {
    height_ = LengthValue(value);
    ArrangeAncestor();
  } else if (name == "minwidth") {
    SetMinWidth(ParseInt(value));
  } else if (name == "maxwidth") {
    SetMaxWidth(ParseInt(value));
  } else if (name == "minheight") {
    SetMinHeight(ParseInt(value));
  } else if (name == "maxheight") {
    SetMaxHeight(ParseInt(value));
  } else if (name == "margin") {
    SetMargin(ParseRect(value));
  } else if (name == "halign") {
    SetHorAlign(value == "center" ? HorAlign::Center
                                  : (value == "right" ? HorAlign::Right : HorAlign::Left));
  } else if (name == "valign") {
    SetVerAlign(value == "center" || value == "vcenter"
                    ? VerAlign::Center
                    : (value == "bottom" ? VerAlign::Bottom : VerAlign::Top));
  } else if (name == "float") {
    SetFloat(ParseBool(value), floatPos_);
  } else if (name == "pos") {
    floatPos_ = ScaleRect(ParseRect(value));
    ArrangeAncestor();
  } else if (name == "bkcolor") {
    SetBkColor(value);
  } else if (name == "bkimage") {
    SetBkImage(value);
  } else if (name == "bordercolor") {
    borderColor_ = value;
  } else if (name == "bordersize") {
    borderSize_ = DpiScaled(std::max(0, ParseInt(value)));
  } else if (name == "borderround") {
    const Size round = ParseSize(value);
    borderRound_ = {DpiScaled(round.cx), DpiScaled(round.cy)};
  } else if (name == "alpha") {
    SetAlpha(ParseInt(value));
  } else if (name == "hotfade") {
    hotFade_ = ParseBool(value);
  }
}

void Control::SetClass(const std::string& classNames) {
  for (const std::string& className : SplitBlanks(classNames)) {
    // Class attributes are applied on the spot: a later class overrides an earlier one, and
    // attributes after "class" override both. Unknown class names are skipped.
    if (auto attributes = FindGlobalClass(className)) ApplyAttributeList(*attributes);
  }
}

void Control::ApplyAttributeList(std::string_view list) {
  for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

void Control::SetFixedWidth(int width, bool dpiScale) {
  width_ = dpiScale ? DpiScaled(width) : width;
  ArrangeAncestor();
}

void Control::SetFixedHeight(int height, bool dpiScale) {
  height_ = dpiScale ? DpiScaled(height) : height;
  ArrangeAncestor();
}

void Control::SetMinWidth(int v, bool dpiScale) {
  minWidth_ = dpiScale ? DpiScaled(v) : v;
  ArrangeAncestor();
}
void Control::SetMaxWidth(int v, bool dpiScale) {
  maxWidth_ = dpiScale ? DpiScaled(v) : v;
  ArrangeAncestor();
}
void Control::SetMinHeight(int v, bool dpiScale) {
  minHeight_ = dpiScale ? DpiScaled(v) : v;
  ArrangeAncestor();
}
void Control::SetMaxHeight(int v, bool dpiScale) {
  maxHeight_ = dpiScale ? DpiScaled(v) : v;
  ArrangeAncestor();
}

void Control::SetMargin(const Rect& margin, bool dpiScale) {
  margin_ = dpiScale ? ScaleRect(margin) : margin;
  ArrangeAncestor();
}

void Control::SetFloat(bool value, const Rect& pos) {
  float_ = value;
  floatPos_ = pos;
  ArrangeAncestor();
}

Size Control::EstimateSize(Size available) {
  auto clampTo = [](int v, int lo, int hi) {
    // A maximum of 0 or less means no limit. The minimum is applied last and wins a conflict: 30
    // with minimum 50 and maximum 40 gives 50.
    if (hi > 0) v = std::min(v, hi);
    return std::max(v, lo);
  };
  Size size;
  Size content;
  bool measured = false;
  // Lengths of 0 and up are fixed, stretch takes what is offered, and anything else is measured
  // from the content.
  if (width_ >= 0) {
    size.cx = width_;
  } else if (width_ == kLengthStretch) {
    size.cx = available.cx;
  } else {
    content = EstimateContent(available);
    measured = true;
    size.cx = content.cx;
  }
  size.cx = clampTo(size.cx, minWidth_, maxWidth_);
  if (height_ >= 0) {
    size.cy = height_;
  } else if (height_ == kLengthStretch) {
    size.cy = available.cy;
  } else {
    // The height is measured against the final, clamped width, which matters for content that
    // wraps. If the width was auto, the first measurement already holds the height and is used
    // again.
    if (!measured || width_ != kLengthAuto) content = EstimateContent({size.cx, available.cy});
    size.cy = content.cy;
  }
  size.cy = clampTo(size.cy, minHeight_, maxHeight_);
  return size;
}

Size Control::EstimateContent(Size /*available*/) {
  // The plain control's only content is its background image. Without one, or if it cannot be
  // loaded, the size is 0 by 0.
  if (bkImage_.IsEmpty()) return {};
  if (!bkImage_.loaded) {
    bkImage_.image = LoadKitImage(ResolveImagePath(bkImage_.file));
    // Set on failure too, so a missing file is tried once until the cache is cleared or the image
    // changed.
    bkImage_.loaded = true;
  }
  if (!bkImage_.image) return {};
  if (!bkImage_.source.IsEmpty()) return {bkImage_.source.Width(), bkImage_.source.Height()};
  return {bkImage_.image->Width(), bkImage_.image->Height()};
}

void Control::SetPos(const Rect& pos) {
  if (pos == pos_) return;
  // Marks the old place, and the call after the change marks the new one. Without the first, the
  // old picture would stay on screen.
  Invalidate();
  pos_ = pos;
  Invalidate();
}

void Control::ArrangeAncestor() {
  if (window_ != nullptr) window_->NeedLayout();
}

void Control::Invalidate() {
  // An empty rectangle means the control has no place yet, so there is nothing to repaint.
  if (window_ != nullptr && !pos_.IsEmpty()) window_->Invalidate(pos_);
}

Control* Control::FindControlAt(Point point) {
  if (!visible_ || !pos_.Contains(point)) return nullptr;
  return mouseEnabled_ ? this : nullptr;
}

void Control::Paint(RenderContext& context, const Rect& dirty) {
  if (!visible_ || pos_.Intersect(dirty).IsEmpty()) return;
  const bool layered = alpha_ < 255;
  // The layer makes the alpha apply to the finished picture, not to each overlapping part by
  // itself.
  if (layered) context.PushLayerAlpha(static_cast<uint8_t>(alpha_));
  PaintBackground(context);
  PaintStateImages(context);
  PaintText(context);
  PaintBorder(context);
  if (layered) context.PopLayerAlpha();
}

void Control::PaintBackground(RenderContext& context) {
  if (!bkColor_.empty()) {
    const ArgbColor color = ResolveColor(bkColor_);
    if (color != 0) context.FillRect(pos_, color, borderRound_);
  }
  DrawImage(context, bkImage_);
}

void Control::PaintBorder(RenderContext& context) {
  if (borderSize_ <= 0 || borderColor_.empty()) return;
  context.DrawBorder(pos_, borderSize_, ResolveColor(borderColor_), borderRound_);
}

// True means something was drawn. Button relies on false for a missing image to choose its
// fallback.
bool Control::DrawImage(RenderContext& context, ImageAttribute& image, uint8_t alpha) {
  if (image.IsEmpty()) return false;
  if (!image.loaded) {
    image.image = LoadKitImage(ResolveImagePath(image.file));
    image.loaded = true;
  }
  if (!image.image || alpha == 0) return false;
  const Rect source = image.source.IsEmpty()
                          ? Rect{0, 0, image.image->Width(), image.image->Height()}
                          : image.source;
  // dest is relative to the control's corner. Without it the image fills the control.
  const Rect dest = image.dest.IsEmpty() ? pos_ : image.dest.Offset(pos_.left, pos_.top);
  // The image's own fade and the caller's alpha multiply: 128 and 128 give 128 * 128 / 255 = 64.
  context.DrawImage(*image.image, source, dest, image.corner,
                    static_cast<uint8_t>(image.fade * alpha / 255));
  return true;
}

void Control::SetBkImage(const std::string& image) {
  bkImage_.Set(image);
  Invalidate();
}

void Control::SetAlpha(int alpha) {
  alpha_ = std::clamp(alpha, 0, 255);
  Invalidate();
}

void Control::AttachEvent(EventType type, EventHandler handler) {
  handlers_[type].push_back(std::move(handler));
}

void Control::AttachBubbledEvent(EventType type, EventHandler handler) {
  bubbledHandlers_[type].push_back(std::move(handler));
}

void Control::FireEvent(EventType type, Point point, uintptr_t wParam, intptr_t lParam) {
  EventArgs args;
  args.type = type;
  args.point = point;
  args.wParam = wParam;
  args.lParam = lParam;
  FireEvent(args);
}

void Control::FireEvent(EventArgs args) {
  // A sender set by the caller is kept, so an event can be passed on in another control's name.
  if (args.sender == nullptr) args.sender = this;
  const std::weak_ptr<const nbase::WeakFlag> alive = GetWeakFlag();
  // Copies: a handler may attach more handlers while the list runs.
  auto run = [&](const std::map<EventType, std::vector<EventHandler>>& table) {
    auto found = table.find(args.type);
    if (found == table.end()) return true;
    const std::vector<EventHandler> handlers = found->second;
    for (const EventHandler& handler : handlers) {
      if (!handler(args)) return false;
      // A handler may delete this control. Returning false then ends the whole run before the
      // table or the parent chain is touched again.
      if (alive.expired()) return false;
    }
    return true;
  };
  if (!run(handlers_)) return;
  // Bubbling starts at this control's own bubbled handlers and goes up. A handler that returns
  // false stops the handlers after it and the rest of the climb.
  for (Control* c = this; c != nullptr; c = c->GetEventParent()) {
    if (!run(c->bubbledHandlers_)) return;
  }
}

void Control::OnMouseEnter(Point point) { FireEvent(EventType::MouseEnter, point); }
void Control::OnMouseLeave() { FireEvent(EventType::MouseLeave); }
void Control::OnButtonDown(Point point, MouseButton /*button*/) {
  FireEvent(EventType::ButtonDown, point);
}
void Control::OnButtonUp(Point point, MouseButton /*button*/, bool /*inside*/) {
  FireEvent(EventType::ButtonUp, point);
}
bool Control::OnMouseWheel(Point /*point*/, int /*delta*/) { return false; }
bool Control::OnKeyDown(KitKey /*key*/, uint32_t /*modifiers*/) { return false; }
bool Control::OnTextInput(std::string_view /*text*/) { return false; }

void Control::OnSetFocus() {
  Invalidate();
  FireEvent(EventType::SetFocus);
}

void Control::OnKillFocus() {
  Invalidate();
  FireEvent(EventType::KillFocus);
}

void Control::SetHotAlpha(int alpha) {
  hotAlpha_ = std::clamp(alpha, 0, 255);
  // The target moves along with the value, so a running fade does not pull it back.
  hotTarget_ = hotAlpha_;
  Invalidate();
}

void Control::StartHotFade(bool toHot) {
  // Set before the checks below, because a fade already running reads the target at each step and
  // simply turns round.
  hotTarget_ = toHot ? 255 : 0;
  if (!hotFade_) {
    hotAlpha_ = hotTarget_;
    Invalidate();
    return;
  }
  // One chain of steps at a time, or two would double the speed.
  if (fading_) return;
  auto step = std::make_shared<std::function<void()>>();
  *step = [this, weakStep = std::weak_ptr<std::function<void()>>(step)] {
    // Clamping at the target makes the equality test below certain to succeed. Turning back at 96
    // gives 64, 32, 0.
    if (hotAlpha_ < hotTarget_) hotAlpha_ = std::min(hotTarget_, hotAlpha_ + kFadeAmount);
    if (hotAlpha_ > hotTarget_) hotAlpha_ = std::max(hotTarget_, hotAlpha_ - kFadeAmount);
    Invalidate();
    if (hotAlpha_ == hotTarget_) {
      fading_ = false;
      return;
    }
    // The step knows itself only weakly, since a strong reference would form a cycle and never be
    // freed. The posted task holds the strong one and keeps the step alive until it runs.
    auto again = weakStep.lock();
    if (!again || !nbase::PostDelayedTaskToThread(
                      kUiThread, ToWeakCallback([again] { (*again)(); }), kFadeStep)) {
      // No further step can be posted, so the fade jumps to its end and clears the flag, or later
      // fades would never start.
      hotAlpha_ = hotTarget_;
      fading_ = false;
    }
  };
  fading_ = true;
  // The first step at once, the rest on thread 0's clock; without a loop
  // the fade ends at once.
  const auto first = step;
  // This step also waits one kFadeStep, so hotAlpha_ is still unchanged when the function returns
  // after a successful post.
  if (!nbase::PostDelayedTaskToThread(kUiThread, ToWeakCallback([first] { (*first)(); }),
                                      kFadeStep)) {
    hotAlpha_ = hotTarget_;
    fading_ = false;
    Invalidate();
  }
}

ArgbColor Control::ResolveColor(const std::string& color) {
  return FindGlobalColor(color).value_or(0);
}

int Control::ScaledInt(const std::string& value) { return ScaleSigned(ParseInt(value)); }

Rect Control::ScaledRect(const std::string& value) { return ScaleRect(ParseRect(value)); }

}  // namespace ui
