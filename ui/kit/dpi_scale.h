// The kit's one DPI scale in percent (100 at 96 dpi), set when the kit
// starts, and the scaling of pixel values with it. UI thread only.
#pragma once

namespace ui {

int DpiScale();
void SetDpiScale(int percent);
// MulDiv(value, DpiScale(), 100); negative length markers (auto, stretch)
// pass unchanged.
int DpiScaled(int value);

}  // namespace ui
