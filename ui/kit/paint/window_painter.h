// Paints a kit window with the installed painter: into a Cairo context
// (the GTK host's draw handler), or into a PNG file with no display at
// all. UI thread only.
#pragma once

#include <cairo.h>

#include <string>

#include "ui/kit/geometry.h"
#include "ui/kit/paint/cairo_handles.h"

namespace ui {

class Window;

// Lays the window out when it must and draws its dirty rectangle (client
// coordinates) into cr, clipped to that rectangle.
void PaintWindow(Window& window, cairo_t* cr, const Rect& dirty);

// The whole client area in a new ARGB32 surface; null for an empty window.
CairoSurface PaintWindowToSurface(Window& window);

// PaintWindowToSurface written as a PNG; false when nothing was drawn or
// the file could not be written.
bool PaintWindowToPng(Window& window, const std::string& path);

}  // namespace ui
