// The local file a range task writes into: opened for reading and writing
// without truncating, written at explicit offsets; or a file without a name
// in the target's folder that gets its name only once it is whole, so that
// an interrupted download never leaves a partial file behind. Worker
// thread; one object per running task.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class RangeFile {
 public:
  RangeFile() = default;
  ~RangeFile() { Close(); }
  RangeFile(const RangeFile&) = delete;
  RangeFile& operator=(const RangeFile&) = delete;

  // Opens or creates the file, making its folder when missing. 0 on
  // success, else the launcher's error code.
  uint32_t Open(const std::string& path);
  // Opens a new file without a name in the folder of path (making the
  // folder when missing); it vanishes on Close unless Publish names it.
  uint32_t OpenUnnamed(const std::string& path);
  // Names the unnamed file path, replacing a file that appeared there
  // since. 0 on success, else the launcher's error code.
  uint32_t Publish(const std::string& path);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Writes all bytes at offset. 0 on success, else the launcher's error
  // code; a partial write is a failure, the caller keeps its offset.
  uint32_t WriteAt(int64_t offset, const void* data, size_t size);

 private:
  int fd_ = -1;
};

// Creates the file empty (and its folder) when it cannot be opened for
// reading; an existing file is left as it is, or emptied when asked. False
// when it cannot be made.
bool TouchEmptyFile(const std::string& path, bool emptyExisting = false);
