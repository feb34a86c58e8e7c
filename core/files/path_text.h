// Path texts: trailing-separator normalisation, joining and splitting.
// "/" is the only separator; "\" is an ordinary character. Pure functions,
// any thread.
#pragma once

#include <string>
#include <string_view>

// With withSeparator, appends "/" unless the text already ends in one (so
// an empty text becomes "/"); without it, strips every trailing "/".
std::string NormalizeDirPath(std::string_view path, bool withSeparator);

// NormalizeDirPath(dir, true) followed by name unchanged.
std::string JoinPath(std::string_view dir, std::string_view name);

// Splits at the last "/" when it is not the first character: folder gets
// the text before it, name the text after it. Otherwise false and both
// outputs stay untouched.
bool SplitPath(std::string_view path, std::string& folder, std::string& name);
