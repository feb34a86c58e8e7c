// The md5 of a file being downloaded, computed while its bytes arrive: the
// bytes written right at the hashed front are hashed from the buffer, and
// when a chunk completes the bytes already on disk behind it are read, so
// the check after the last chunk only hashes what is still missing
// instead of reading the whole file again. Worker thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/md5.h"

class RunningMd5 {
 public:
  RunningMd5() : context_(std::make_unique<Md5Context>()) {}

  // Bytes just written at offset; hashed when they start at the front.
  void Written(int64_t offset, const void* data, size_t size);
  // Hashes what the file already holds from the front up to limit.
  void CatchUp(int fd, int64_t limit);
  // Finishes the hash of the whole file of size bytes (reading what is
  // still missing) and gives its text; empty when it cannot be read.
  std::string Finish(const std::string& path, int64_t size);

  int64_t front() const { return front_; }

 private:
  std::unique_ptr<Md5Context> context_;
  int64_t front_ = 0;
};
