// Text-style flags shared by the controls, the text metrics and the
// painter: horizontal and vertical alignment, line breaking and ellipsis.
// Plain constants, any thread.
#pragma once

#include <cstdint>

namespace ui {

using TextStyle = uint32_t;

inline constexpr TextStyle kTextLeft = 0;
inline constexpr TextStyle kTextCenter = 1u << 0;
inline constexpr TextStyle kTextRight = 1u << 1;
inline constexpr TextStyle kTextTop = 0;
inline constexpr TextStyle kTextVCenter = 1u << 2;
inline constexpr TextStyle kTextBottom = 1u << 3;
// One line only: line breaks in the text are drawn as blanks.
inline constexpr TextStyle kTextSingleLine = 1u << 4;
// Long lines wrap at the width (at blanks where there are some).
inline constexpr TextStyle kTextWordBreak = 1u << 5;
// A text that does not fit ends in "...".
inline constexpr TextStyle kTextEndEllipsis = 1u << 6;

}  // namespace ui
