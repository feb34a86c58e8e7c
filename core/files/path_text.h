// Path texts: trailing-separator normalisation, joining, splitting and
// making absolute, and the game folder's length limit. "/" is the only
// separator; "\" is an ordinary character. Any thread; pure functions but
// AbsolutePath, which reads the current folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest game folder the launcher keeps, in UTF-16 code units: the
// folder picker's buffer of 260 with its terminator. A longer one is
// refused rather than cut.
inline constexpr size_t kMaxGamePathLength = 259;

// With withSeparator, appends "/" unless the text already ends in one (so
// an empty text becomes "/"); without it, strips every trailing "/".
std::string NormalizeDirPath(std::string_view path, bool withSeparator);

// NormalizeDirPath(dir, true) followed by name unchanged.
std::string JoinPath(std::string_view dir, std::string_view name);

// Splits at the last "/" when it is not the first character: folder gets
// the text before it, name the text after it. Otherwise false and both
// outputs stay untouched.
bool SplitPath(std::string_view path, std::string& folder, std::string& name);

// The path made absolute against the current folder; the path unchanged
// when that cannot be done.
std::string AbsolutePath(const std::string& path);
