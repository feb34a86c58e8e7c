// Owning handles for the Cairo and Pango objects the painter keeps, so
// every early return frees what it made. Any thread that owns the object.
#pragma once

#include <cairo.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace ui {

struct CairoSurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct GObjectFree {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontDescriptionFree {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};
struct AttrListFree {
  void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceFree>;
using Cairo = std::unique_ptr<cairo_t, CairoFree>;
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;
using AttrList = std::unique_ptr<PangoAttrList, AttrListFree>;
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectFree>;

}  // namespace ui
