// Class swaps on the views' buttons. UI thread only.
#pragma once

#include <string>

#include "ui/kit/button.h"

namespace ui {

// Sets a button's class, keeping the width and height it had: the classes
// size the button to their images, and the skin's size stays.
inline void SetButtonClassKeepingSize(Button* button, const std::string& className) {
  if (button == nullptr) return;
  const int width = button->GetFixedWidth();
  const int height = button->GetFixedHeight();
  button->SetClass(className);
  button->SetFixedWidth(width, false);
  button->SetFixedHeight(height, false);
}

}  // namespace ui
