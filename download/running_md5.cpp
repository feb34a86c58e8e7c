/*
 * Feeds the file to md5 strictly in order, with front_ as the count of bytes hashed so far.
 * Written, CatchUp and Finish all continue from it, so no byte is hashed twice.
 */
#include "download/running_md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

void RunningMd5::Written(int64_t offset, const void* data, size_t size) {
  // With the front at 100, 50 bytes at 100 move it to 150; bytes at 300 are left for CatchUp to
  // read.
  if (offset != front_ || !context_->ok()) return;
  context_->Update(data, size);
  front_ += static_cast<int64_t>(size);
}

void RunningMd5::CatchUp(int fd, int64_t limit) {
  std::vector<char> block(1 << 20);
  while (front_ < limit && context_->ok()) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(limit - front_, 1 << 20));
    const ssize_t got = pread(fd, block.data(), want, front_);
    // An early end or a read error leaves the front below limit; Finish then returns an empty
    // text.
    if (got <= 0) return;
    context_->Update(block.data(), static_cast<size_t>(got));
    front_ += got;
  }
}

std::string RunningMd5::Finish(const std::string& path, int64_t size) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  CatchUp(fd, size);
  // A file longer than its plan keeps its extra bytes in the hash.
  char extra[1 << 16];
  ssize_t got = 0;
  while (front_ >= size && (got = pread(fd, extra, sizeof extra, front_)) > 0) {
    context_->Update(extra, static_cast<size_t>(got));
    front_ += got;
  }
  close(fd);
  if (got < 0 || front_ < size) return {};
  return context_->FinishHex();
}
