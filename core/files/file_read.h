// Whole-file reads: byte for byte, no line-end translation. The descriptor
// forms read from the current position and leave the descriptor open for
// its owner. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Replaces out with the file's whole content; false, out untouched, when
// the file cannot be opened or read (a folder, an I/O error).
bool ReadTextFile(std::string_view path, std::string& out);

// Replaces out with everything left to read from fd; false, out untouched,
// on a read error.
bool ReadStreamToString(int fd, std::string& out);

// Exactly count bytes from fd; nothing on a short or failed read or when
// the buffer cannot be had.
std::optional<std::vector<uint8_t>> ReadWholeFile(int fd, uint64_t count);

// The whole file at path; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path);
