// Copying one file over another without ever leaving a torn target: the
// bytes go to a temporary file beside the target, which is then renamed
// over it. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

// Copies source over target (replacing it). The new file has the mode bits
// of the target it replaces, or the source's when there was none, so a
// program stays executable. A symbolic link as source is refused; one as
// target is replaced, never written through. 0 or the launcher's system
// error code; on failure the target is unchanged and no temporary file is
// left.
uint32_t CopyFileReplacing(std::string_view source, std::string_view target);
