// Taking a file that the pre-download machine already fetched (named by its
// md5 in the version's pre-download folder) into the update folder under
// its own name, so the game update need not download it. Worker thread.
#pragma once

#include <cstdint>
#include <string>

// True only when a complete copy arrived and its size and md5 match; a
// partial pre-downloaded file is moved with its side file so the engine
// resumes it, and false is given. Every failure (copy, move, delete) just
// means the file is downloaded.
bool TakeFromPreDownloadFolder(const std::string& preDownloadFolder,
                               const std::string& updateFolder, const std::string& name,
                               const std::string& md5, int32_t size);
