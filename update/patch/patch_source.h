// The inflated patch as the streaming applier reads it: a length, and
// readers that hand out its bytes in order from an offset, from memory or
// inflated on demand (patch_stream.h). A source belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class PatchReader {
 public:
  virtual ~PatchReader() = default;
  // The next count bytes into dest; false when they cannot be read.
  virtual bool Read(uint8_t* dest, size_t count) = 0;
};

class PatchSource {
 public:
  virtual ~PatchSource() = default;
  virtual uint64_t length() const = 0;
  // A reader at offset (at most length()); null when there is no memory
  // for one. A reader that could not be set up otherwise fails its reads.
  virtual std::unique_ptr<PatchReader> ReaderAt(uint64_t offset) = 0;
};

// A patch held in memory by the caller, who keeps it alive.
class MemoryPatchSource : public PatchSource {
 public:
  MemoryPatchSource(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  uint64_t length() const override { return length_; }
  std::unique_ptr<PatchReader> ReaderAt(uint64_t offset) override;

 private:
  const uint8_t* data_;
  size_t length_;
};
