// Whole-file reads: byte for byte, no line-end translation. Reads by path
// take regular files only and never wait on a FIFO or device planted under
// the name. The descriptor forms read from the current position and leave
// the descriptor open for its owner. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

// Why a file by path could not be read.
struct ReadFailure {
  // Nothing at the path (or a folder on the way is missing).
  bool missing = false;
  // In plain words, e.g. "not a regular file" or the system's error text.
  std::string reason;
};

// Opens a regular file for reading (blocking reads); an invalid descriptor
// and, when given, failure set otherwise. The open itself does not wait.
UniqueFd OpenRegularFile(std::string_view path, ReadFailure* failure = nullptr);

// Replaces out with the file's whole content; false, out untouched, when
// the file cannot be opened or read (missing, a folder, a FIFO, an I/O
// error), with failure telling which.
bool ReadTextFile(std::string_view path, std::string& out);
bool ReadTextFile(std::string_view path, std::string& out, ReadFailure& failure);

// Replaces out with everything left to read from fd; false, out untouched,
// on a read error.
bool ReadStreamToString(int fd, std::string& out);

// Exactly count bytes from fd; nothing on a short or failed read or when
// the buffer cannot be had.
std::optional<std::vector<uint8_t>> ReadWholeFile(int fd, uint64_t count);

// The whole regular file at path; nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(std::string_view path);
