// The options box: a question, one radio option per choice (one of them
// preselected) and a confirm button. Confirming or the frame's close
// answers the selected index once, posted to thread 0 after the box has
// begun to close; Escape (or a close button) leaves without an answer.
// Made with new; the kit deletes it after its window is gone. UI thread.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context/context_services.h"
#include "ui/kit/window.h"

namespace ui {

class OptionsBox final : public Window {
 public:
  inline static constexpr char kClassName[] = "OptionsBox";
  static constexpr std::string_view kSkinFile = "optionsbox/skin.xml";
  static constexpr std::array<std::string_view, 3> kControlNames = {"content", "option_vlist",
                                                                    "btn_ok"};

  // Texts are language keys, as the context asks for them.
  void SetRequest(const OptionsBoxRequest& request);

  // Creates the window over owner, disables it and shows it with the focus.
  // False when no window could be made: nothing is shown, the callback is
  // not kept, and the caller still owns (and deletes) this.
  bool ShowModal(Window* owner, std::function<void(int)> callback);

  int GetSelected() const { return selected_; }

  std::string GetWindowClassName() const override { return kClassName; }
  std::string GetSkinFolder() override { return "optionsbox"; }
  std::string GetSkinFile() override { return "skin.xml"; }
  void InitWindow() override;
  bool OnKeyDown(KitKey key, uint32_t modifiers) override;
  bool OnSysCommand(uintptr_t command) override;

 private:
  void Confirm();
  void FillOptions();

  std::string contentKey_;
  std::string groupName_;
  std::vector<std::string> optionKeys_;
  int selected_ = 0;
  std::string confirmKey_;
  std::function<void(int)> callback_;
};

}  // namespace ui
