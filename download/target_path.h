// The check every local target path of the engine passes before a file is
// opened for writing: the path may be absolute (the game folder) or start
// with "./" (the launcher's folders), but no other segment may be empty,
// "." or "..", and no control character may appear.
// Pure, any thread.
#pragma once

#include <string_view>

bool IsSafeTargetPath(std::string_view path);
