// Stands where the main window's web view would be when the web-view
// runtime is not started, so the layout keeps its place. UI thread only.
#pragma once

#include "ui/kit/control.h"

namespace ui {

class WebViewStandIn : public Control {};

}  // namespace ui
