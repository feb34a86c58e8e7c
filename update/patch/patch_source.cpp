#include "update/patch/patch_source.h"

#include <cstring>
#include <new>

namespace {

class MemoryReader : public PatchReader {
 public:
  MemoryReader(const uint8_t* next, size_t left) : next_(next), left_(left) {}
  bool Read(uint8_t* dest, size_t count) override {
    if (count > left_) return false;
    if (count > 0) std::memcpy(dest, next_, count);
    next_ += count;
    left_ -= count;
    return true;
  }

 private:
  const uint8_t* next_;
  size_t left_;
};

}  // namespace

std::unique_ptr<PatchReader> MemoryPatchSource::ReaderAt(uint64_t offset) {
  if (offset > length_) offset = length_;
  const size_t start = static_cast<size_t>(offset);
  return std::unique_ptr<PatchReader>(new (std::nothrow)
                                          MemoryReader(data_ + start, length_ - start));
}
