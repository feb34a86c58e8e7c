#include "ui/kit/paint/painter.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include "core/fonts/kit_font_faces.h"
#include "ui/kit/kit_font.h"
#include "ui/kit/kit_image.h"
#include "ui/kit/paint/cairo_kit_image.h"
#include "ui/kit/paint/font_face_probe.h"
#include "ui/kit/paint/pango_text_metrics.h"
#include "ui/kit/text_metrics.h"

namespace ui {
namespace {

std::shared_ptr<const PangoTextEngine>& Engine() {
  static std::shared_ptr<const PangoTextEngine> engine;
  return engine;
}

}  // namespace

void InstallPainter() {
  // Fonts and aliases the installer added after Pango's first use (the GTK
  // host may have started it) are seen only once the font map forgets what
  // it cached.
  PangoFontMap* fontMap = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(fontMap)) {
    pango_fc_font_map_config_changed(reinterpret_cast<PangoFcFontMap*>(fontMap));
  }
  Engine() = std::make_shared<const PangoTextEngine>(TextAntiAlias());
  SetImageDecoder(std::make_shared<CairoImageDecoder>());
  SetTextMetrics(std::make_shared<PangoTextMetrics>(Engine()));
  // fontconfig makes bold and italic from the regular face when a family
  // lacks them, so the family decides.
  SetFaceProbe([](const std::string& face, bool, bool) { return IsFontFaceUsable(face); });
}

void UninstallPainter() {
  SetImageDecoder(nullptr);
  SetTextMetrics(nullptr);
  SetFaceProbe({});
}

std::shared_ptr<const PangoTextEngine> PainterTextEngine() {
  if (!Engine()) Engine() = std::make_shared<const PangoTextEngine>(false);
  return Engine();
}

}  // namespace ui
