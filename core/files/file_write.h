// Whole-file writes that never leave a torn file: a temporary file beside
// the target, flushed and renamed over it. Any thread; two writers of one
// file are not coordinated (the last rename wins).
#pragma once

#include <string_view>

// Replaces the file's content with text, bytes unchanged. The file keeps
// its mode bits when it existed, else gets 0644 minus the umask. False
// when any step fails (no folder, no right, disk full); the old content
// then stays and no temporary file is left behind. A symbolic link at the
// path is replaced by the file, not written through.
bool WriteTextFile(std::string_view path, std::string_view text);
