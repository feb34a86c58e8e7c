// A radio option: options of one group name in one window exclude each
// other. A click selects (never unselects) it. UI thread only.
#pragma once

#include <string>

#include "ui/kit/check_box.h"

namespace ui {

class Option : public CheckBox {
 public:
  ~Option() override;
  std::string GetType() const override { return "Option"; }

  const std::string& GetGroup() const { return group_; }
  void SetGroup(const std::string& group);
  // Selecting unselects the group's other options (their kUnselect fires
  // unless quiet).
  void Selected(bool selected, bool quiet = false) override;
  void Activate() override;
  void SetWindow(Window* window, Box* parent) override;
  void SetAttribute(const std::string& name, const std::string& value) override;

 private:
  std::string group_;
};

}  // namespace ui
