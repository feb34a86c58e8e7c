// The pre-download's progress popup: size, remaining time and speed, shown
// while the pointer rests on the download view's hint. A borderless window
// over the main window that never takes the focus, so the main window
// keeps it and stays enabled. Made with new;
// the kit deletes it after its window is gone, so whoever keeps it holds it
// weakly. UI thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/kit/window.h"

namespace ui {

class Label;

class PreDlcPopupForm final : public Window {
 public:
  inline static constexpr char kClassName[] = "PreDlcPopupForm";
  static constexpr std::string_view kSkinFile = "predlc/popup_skin.xml";
  static constexpr std::array<std::string_view, 8> kControlNames = {
      "text_title",          "text_info",     "text_dlc_size_title",  "text_dlc_size",
      "text_dlc_time_title", "text_dlc_time", "text_dlc_speed_title", "text_dlc_speed"};
  // Between the popup and the main window's right edge, and above the anchor.
  static constexpr int kGap = 5;

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "predlc"; }
  std::string GetSkinFile() override { return "popup_skin.xml"; }
  void InitWindow() override;

  // Creates the popup over the main window, at its right edge and above
  // anchor (a rectangle in the main window's client coordinates), and fills
  // the three values. False when there is no main window or no window could
  // be made: the caller still owns (and deletes) this.
  bool ShowNear(const Rect& anchor, const std::string& sizeText, const std::string& timeText,
                const std::string& speedText);
  void SetTimeAndSpeed(const std::string& timeText, const std::string& speedText);
  void SetSizeText(const std::string& sizeText);

  // Where the popup's top left goes: against the main window's right edge,
  // its bottom gap pixels above the anchor's top, never left of or above
  // the screen's origin. Both rectangles without shadow margins.
  static Point PlaceNear(const Rect& mainWindow, Size popup, const Rect& anchor, int gap);

 private:
  Label* size_ = nullptr;
  Label* time_ = nullptr;
  Label* speed_ = nullptr;
};

}  // namespace ui
