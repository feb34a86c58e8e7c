// Making placed files durable before anything that names them is written
// (the apply list, a version map, a hand-over list): a rename moves data
// that may still sit in memory only, and after a power cut a later run
// would trust a file whose bytes never reached the disk. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Flushes the files' data (one syncfs for each file system they lie on),
// then each folder that holds one, so the renames that put them there
// survive too. Every file is tried; 0 or the launcher's system error code
// of the first failure (a file that is not there is one).
uint32_t FlushPlacedFiles(const std::vector<std::string>& files);
