// Length of a UTF-8 text in UTF-16 code units: where a rule counts the
// "characters" of a text (buffer caps, the error-dialog measure), this is
// the count. Pure function, any thread.
#pragma once

#include <cstddef>
#include <string_view>

// Code points above U+FFFF count 2, others 1. Each ill-formed sequence
// (its longest valid-looking start, or a lone byte) counts 1, as the one
// U+FFFD a converter puts in its place.
size_t Utf16Length(std::string_view utf8);
