// The generator's symbols (close, minimise, gear, pause, play, download,
// folder, check mark, question mark) and the game's emblem, each drawn
// centred on a point at a given size. Single-threaded tool code.
#pragma once

#include <cairo.h>

#include "tools/skin_art/art_paint.h"

namespace skin_art {

// size: the side of the square the symbol fills; line: stroke width.
void DrawCross(cairo_t* cr, double cx, double cy, double size, double line, Color c);
void DrawMinus(cairo_t* cr, double cx, double cy, double size, double line, Color c);
void DrawGear(cairo_t* cr, double cx, double cy, double size, Color c);
void DrawPause(cairo_t* cr, double cx, double cy, double size, Color c);
void DrawPlay(cairo_t* cr, double cx, double cy, double size, Color c);
void DrawDownload(cairo_t* cr, double cx, double cy, double size, double line, Color c);
void DrawFolder(cairo_t* cr, double cx, double cy, double size, double line, Color c);
void DrawCheckMark(cairo_t* cr, double cx, double cy, double size, double line, Color c);
void DrawQuestionMark(cairo_t* cr, double cx, double cy, double size, Color c);

// The emblem: a flame inside a diamond frame; with frame false only the
// flame (for the small icon sizes).
void DrawEmblem(cairo_t* cr, double cx, double cy, double size, bool frame);

}  // namespace skin_art
