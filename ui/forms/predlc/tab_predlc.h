// The pre-download area of the main window ("tab_predlc"): one of four
// views, each built from its own skin file. Nothing offered, an offer with
// its download button, a running download (tab_predlc_download.h), and a
// finished pre-download. Each view tells the game its state code. The main
// window owns the tab box and so the views. UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/kit/box.h"

namespace ui {

class Button;
class Label;
class TabBox;

// Refresh codes with a meaning of their own; 0 and 1 are the download
// view's checking and downloading steps.
inline constexpr int32_t PREDLC_REFRESH_RESET = -1;
inline constexpr int32_t PREDLC_REFRESH_RELABEL = -11;

class TabPreDlc : public VBox {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_predlc_none.xml";
  static constexpr std::array<std::string_view, 0> kControlNames = {};
  // The language keys the views' code sets or asks boxes with.
  static constexpr std::array<std::string_view, 9> kTextIds = {
      "STRING_CHECK_ASSET",   "STRING_PREDLC_DOWNLOAD",    "STRING_PREDLC_PAUSE",
      "STRING_PREDLC_BEFORE", "STRING_PREDLC_CONTINUE",    "STRING_PREDLC_FINISH",
      "STRING_ERROR_NOTICE",  "STRING_ERROR_DLC_OCCUPIED", "STRING_CONFIRM"};

  // Fills the view from skinFile; false when the file cannot be read.
  bool Build(Window* window, std::string_view skinFile);

  // After the view is in its tab box: look the controls up, bind them.
  virtual void InitControls() {}
  // Before the main window removes the views: forget the controls.
  virtual void ReleaseControls() {}
  virtual void Refresh(int32_t /*code*/) {}
  // The state code this view stands for (PREDLC_STATE_*).
  virtual int StateCode() const;
  // Sends the game the view's state code.
  void ReportStateToGame() const;

  TabBox* owner = nullptr;  // the "tab_predlc" box holding the view
};

class TabPreDlcBefore final : public TabPreDlc {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_predlc_before.xml";
  static constexpr std::array<std::string_view, 4> kControlNames = {"btn_download_ctrl", "box_hint",
                                                                    "text_title", "text_info"};

  void InitControls() override;
  void ReleaseControls() override;
  // The download or the continue look, by whether an interrupted
  // pre-download left its temporary map.
  void Refresh(int32_t code) override;
  int StateCode() const override;

  // The form's answer: 1 starts the pre-download unless a check has begun.
  void OnPreDlcConfirmed(int result);

 private:
  bool OnDownloadClick(const EventArgs& args);
  bool OnHintClick(const EventArgs& args);
  void Start();

  Label* info_ = nullptr;
  Button* button_ = nullptr;
  Box* hint_ = nullptr;
};

class TabPreDlcFinish final : public TabPreDlc {
 public:
  static constexpr std::string_view kSkinFile = "main/tab_predlc_finish.xml";
  static constexpr std::array<std::string_view, 1> kControlNames = {"text_info"};

  void InitControls() override;
  void ReleaseControls() override { info_ = nullptr; }
  void Refresh(int32_t code) override;
  int StateCode() const override;

 private:
  Label* info_ = nullptr;
};

// Lets clicks and the pointer on a hint's labels reach the hint box.
void AttachLabelsToHint(Box* hint);
// The event's sender is the hint box or lies inside it.
bool LiesInHint(const Control* sender, const Box* hint);

}  // namespace ui
