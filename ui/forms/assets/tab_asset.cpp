#include "ui/forms/assets/tab_asset.h"

#include <string>

#include "ui/kit/skin_builder.h"

namespace ui {

bool TabAsset::Build(Window* window, std::string_view skinFile) {
  return FillBoxFromSkin(*this, std::string(skinFile), window);
}

}  // namespace ui
