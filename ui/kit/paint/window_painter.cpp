/*
 * Draws a window into a Cairo context it is given, or into an image it makes itself. Both ways end
 * in PaintWindow, which settles the layout before it reads the client size and cuts the dirty
 * rectangle to it. The PNG writer encodes the finished surface.
 */
#include "ui/kit/paint/window_painter.h"

#include "ui/kit/paint/cairo_render_context.h"
#include "ui/kit/paint/painter.h"
#include "ui/kit/window.h"

namespace ui {

void PaintWindow(Window& window, cairo_t* cr, const Rect& dirty) {
  window.LayoutIfNeeded();
  const Size size = window.GetClientSize();
  const Rect area = dirty.Intersect({0, 0, size.cx, size.cy});
  if (area.IsEmpty()) return;
  CairoRenderContext context(cr, PainterTextEngine());
  context.PushClip(area);
  window.Paint(context, area);
  context.PopClip();
}

CairoSurface PaintWindowToSurface(Window& window) {
  window.LayoutIfNeeded();
  const Size size = window.GetClientSize();
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy));
  // Cairo reports a failed creation through an error surface, not a null pointer, so the status
  // has to be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  Cairo cr(cairo_create(surface.get()));
  PaintWindow(window, cr.get(), {0, 0, size.cx, size.cy});
  cairo_surface_flush(surface.get());
  return surface;
}

bool PaintWindowToPng(Window& window, const std::string& path) {
  CairoSurface surface = PaintWindowToSurface(window);
  return surface && cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace ui
