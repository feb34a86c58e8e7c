/*
 * Builds a small window with three value texts and parks it beside a rectangle of the main window.
 * ShowNear runs the whole path: find the main window, create, measure without shadows, move, show,
 * then fill the labels. The setters reach the labels through pointers that InitWindow looks up,
 * and a label that was not found is skipped. Later updates through the setters leave the position
 * alone.
 */
#include "ui/forms/predlc/predlc_popup_form.h"

#include <algorithm>

#include "ui/kit/dpi_scale.h"
#include "ui/kit/label.h"

namespace ui {

namespace {

constexpr char kMainWindowClass[] = "Launcher";

Rect WithoutShadow(const Window& window) {
  Rect bounds = window.GetBounds();
  if (!window.IsShadowAttached()) return bounds;
  const Rect& shadow = window.GetShadowMargins();
  return {bounds.left + shadow.left, bounds.top + shadow.top, bounds.right - shadow.right,
          bounds.bottom - shadow.bottom};
}

void SetLabel(Label* label, const std::string& text) {
  if (label != nullptr) label->SetText(text);
}

}  // namespace

void PreDlcPopupForm::InitWindow() {
  size_ = FindControlAs<Label>("text_dlc_size");
  time_ = FindControlAs<Label>("text_dlc_time");
  speed_ = FindControlAs<Label>("text_dlc_speed");
  SetLabel(size_, "(0.00GB/0.00GB)");
  SetLabel(time_, "00:00:00");
  SetLabel(speed_, "0.00MB/S");
}

// With a main window at top 100 and right 1280, a popup of 300 by 120, an anchor top of 600 and a
// gap of 5, x is 1280 - 300 - 5 = 975 and y is 100 + 600 - 5 - 120 = 575. A negative result
// becomes 0.
Point PreDlcPopupForm::PlaceNear(const Rect& mainWindow, Size popup, const Rect& anchor, int gap) {
  const int x = mainWindow.right - popup.cx - gap;
  const int y = mainWindow.top + anchor.top - gap - popup.cy;
  return {std::max(x, 0), std::max(y, 0)};
}

bool PreDlcPopupForm::ShowNear(const Rect& anchor, const std::string& sizeText,
                               const std::string& timeText, const std::string& speedText) {
  Window* main = FindKitWindowByClass(kMainWindowClass);
  if (main == nullptr || main->IsClosing()) return false;
  if (!Create(main, kClassName, WindowKind::Popup)) return false;
  const Rect own = WithoutShadow(*this);
  const Point at =
      PlaceNear(WithoutShadow(*main), {own.Width(), own.Height()}, anchor, DpiScaled(kGap));
  // The shadow margins lie outside the placed rectangle.
  const Rect shadow = IsShadowAttached() ? GetShadowMargins() : Rect{};
  MoveTo({at.x - shadow.left, at.y - shadow.top});
  // Shown without the focus, which stays with the main window: raising
  // the main window again would put it over the popup.
  ShowWindow(true, false);
  SetLabel(size_, sizeText);
  SetTimeAndSpeed(timeText, speedText);
  return true;
}

void PreDlcPopupForm::SetTimeAndSpeed(const std::string& timeText, const std::string& speedText) {
  SetLabel(time_, timeText);
  SetLabel(speed_, speedText);
}

void PreDlcPopupForm::SetSizeText(const std::string& sizeText) { SetLabel(size_, sizeText); }

}  // namespace ui
