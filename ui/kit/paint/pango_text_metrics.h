// The kit's text measurer on Pango: the painter's text engine measures
// exactly the layout it later draws. UI thread only.
#pragma once

#include <memory>

#include "ui/kit/paint/pango_text_engine.h"
#include "ui/kit/text_metrics.h"

namespace ui {

// The engine's view of a kit font and of the kit's text-style flags.
TextFace ToTextFace(const KitFont& font);
TextLayoutStyle ToTextLayoutStyle(TextStyle style);

class PangoTextMetrics final : public TextMetrics {
 public:
  explicit PangoTextMetrics(std::shared_ptr<const PangoTextEngine> engine)
      : engine_(std::move(engine)) {}

  Size Measure(std::string_view text, const KitFont& font, int maxWidth, TextStyle style) override;

 private:
  std::shared_ptr<const PangoTextEngine> engine_;
};

}  // namespace ui
