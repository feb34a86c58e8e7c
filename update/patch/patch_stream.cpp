#include "update/patch/patch_stream.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <vector>

#include "platform/fd_io.h"
#include "platform/system_error.h"
#include "update/patch/patch_container.h"
#include "update/patch/patch_format.h"

namespace {

constexpr size_t kInputChunk = 256 * 1024;
constexpr size_t kOutputChunk = 64 * 1024;
constexpr size_t kScanChunk = 256 * 1024;

enum class Inflated { More, End, Truncated, Corrupt, NoMemory, ReadFailed, FileShort };

// One zlib stream over the packed bytes in the file, with its own input.
class PackedStream {
 public:
  PackedStream() = default;
  ~PackedStream() {
    if (live_) inflateEnd(&zs_);
  }
  PackedStream(const PackedStream&) = delete;
  PackedStream& operator=(const PackedStream&) = delete;

  // At the stream's first byte; false when there is no memory.
  bool Start(int fd, int64_t offset, uint64_t packedSize) {
    input_.reset(new (std::nothrow) uint8_t[kInputChunk]);
    if (!input_ || inflateInit(&zs_) != Z_OK) return false;
    live_ = true;
    fd_ = fd;
    nextRead_ = offset;
    packedLeft_ = packedSize;
    return true;
  }

  // Where other stands, pending input included; false when there is no memory.
  bool CopyOf(PackedStream& other) {
    input_.reset(new (std::nothrow) uint8_t[kInputChunk]);
    if (!input_ || inflateCopy(&zs_, &other.zs_) != Z_OK) return false;
    live_ = true;
    if (other.zs_.avail_in > 0) std::memcpy(input_.get(), other.zs_.next_in, other.zs_.avail_in);
    zs_.next_in = input_.get();
    zs_.avail_in = other.zs_.avail_in;
    fd_ = other.fd_;
    nextRead_ = other.nextRead_;
    packedLeft_ = other.packedLeft_;
    return true;
  }

  // Up to count bytes into dest; More when all of them came.
  Inflated Inflate(uint8_t* dest, size_t count, size_t& produced) {
    produced = 0;
    while (produced < count) {
      if (zs_.avail_in == 0 && packedLeft_ > 0) {
        const Inflated refill = Refill();
        if (refill != Inflated::More) return refill;
      }
      const size_t room = std::min<size_t>(count - produced, UINT_MAX);
      zs_.next_out = dest + produced;
      zs_.avail_out = static_cast<uInt>(room);
      const int rc = inflate(&zs_, Z_NO_FLUSH);
      produced += room - zs_.avail_out;
      switch (rc) {
        case Z_OK:
          break;
        case Z_STREAM_END:
          return Inflated::End;
        case Z_BUF_ERROR:
          // No progress: only the end of the packed bytes stops it for good.
          if (zs_.avail_in == 0 && packedLeft_ == 0) return Inflated::Truncated;
          break;
        case Z_MEM_ERROR:
          return Inflated::NoMemory;
        default:
          return Inflated::Corrupt;
      }
    }
    return Inflated::More;
  }

  uint32_t readError() const { return readError_; }

 private:
  Inflated Refill() {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kInputChunk, packedLeft_));
    const ssize_t got = PreadSome(fd_, input_.get(), want, nextRead_);
    if (got < 0) {
      readError_ = syserr::LastError();
      return Inflated::ReadFailed;
    }
    if (got == 0) return Inflated::FileShort;
    zs_.next_in = input_.get();
    zs_.avail_in = static_cast<uInt>(got);
    nextRead_ += got;
    packedLeft_ -= static_cast<uint64_t>(got);
    return Inflated::More;
  }

  z_stream zs_{};
  bool live_ = false;
  int fd_ = -1;
  int64_t nextRead_ = 0;
  uint64_t packedLeft_ = 0;
  std::unique_ptr<uint8_t[]> input_;
  uint32_t readError_ = 0;
};

class InflatingReader : public PatchReader {
 public:
  // Copies from and skips to the reader's offset; a failure fails every Read.
  InflatingReader(PackedStream& from, uint64_t skip) {
    output_.reset(new (std::nothrow) uint8_t[kOutputChunk]);
    ok_ = output_ && stream_.CopyOf(from) && Skip(skip);
  }

  bool Read(uint8_t* dest, size_t count) override {
    if (!ok_) return false;
    const size_t buffered = std::min(count, end_ - next_);
    if (buffered > 0) std::memcpy(dest, output_.get() + next_, buffered);
    next_ += buffered;
    dest += buffered;
    count -= buffered;
    if (count == 0) return true;
    size_t produced = 0;
    // Large reads (diff pieces) inflate straight into the caller's buffer.
    if (count >= kOutputChunk) {
      stream_.Inflate(dest, count, produced);
      return ok_ = produced == count;
    }
    stream_.Inflate(output_.get(), kOutputChunk, produced);
    if (produced < count) return ok_ = false;
    std::memcpy(dest, output_.get(), count);
    next_ = count;
    end_ = produced;
    return true;
  }

 private:
  bool Skip(uint64_t count) {
    while (count > 0) {
      const size_t step = static_cast<size_t>(std::min<uint64_t>(count, kOutputChunk));
      size_t produced = 0;
      stream_.Inflate(output_.get(), step, produced);
      if (produced < step) return false;
      count -= step;
    }
    return true;
  }

  PackedStream stream_;
  std::unique_ptr<uint8_t[]> output_;
  size_t next_ = 0;
  size_t end_ = 0;
  bool ok_ = false;
};

class InflatingPatchSource : public PatchSource {
 public:
  explicit InflatingPatchSource(uint64_t length) : length_(length) {}
  uint64_t length() const override { return length_; }

  std::unique_ptr<PatchReader> ReaderAt(uint64_t offset) override {
    offset = std::min(offset, length_);
    // Marks are in ascending order and the first is at 0.
    auto mark =
        std::prev(std::upper_bound(marks_.begin(), marks_.end(), offset,
                                   [](uint64_t value, const Mark& m) { return value < m.offset; }));
    return std::unique_ptr<PatchReader>(new (std::nothrow)
                                            InflatingReader(*mark->stream, offset - mark->offset));
  }

  // Keeps a copy of stream as it stands at offset; false when out of memory.
  bool AddMark(uint64_t offset, PackedStream& stream) {
    std::unique_ptr<PackedStream> copy(new (std::nothrow) PackedStream);
    if (!copy || !copy->CopyOf(stream)) return false;
    try {
      marks_.push_back({offset, std::move(copy)});
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

 private:
  struct Mark {
    uint64_t offset;
    std::unique_ptr<PackedStream> stream;
  };
  uint64_t length_;
  std::vector<Mark> marks_;
};

// The starts of the diff and extra blocks as the header gives them, when
// they lie within the patch; ascending, without repeats.
struct MarkOffsets {
  uint64_t offsets[2] = {};
  size_t count = 0;
};

MarkOffsets BlockStarts(const uint8_t* header, uint64_t length) {
  MarkOffsets marks;
  PatchHeader parsed;
  if (CheckPatchHeader(header, kPatchHeaderSize, parsed) != PatchHeaderCheck::Ok) return marks;
  const uint64_t diffStart = kPatchHeaderSize + static_cast<uint64_t>(parsed.controlLength);
  const uint64_t extraStart = diffStart + static_cast<uint64_t>(parsed.diffLength);
  for (const uint64_t offset : {diffStart, extraStart}) {
    if (offset <= length && (marks.count == 0 || marks.offsets[marks.count - 1] != offset)) {
      marks.offsets[marks.count++] = offset;
    }
  }
  return marks;
}

}  // namespace

int OpenPatchStream(int patchFd, std::unique_ptr<PatchSource>& source, uint32_t& osError) {
  ContainerSizes sizes;
  const int rc = ReadContainerSizes(patchFd, sizes, osError);
  if (rc != ContainerResult::Ok) return rc;
  const InflateBounds bounds = InflateBoundsFor(sizes.rawSize);
  if (bounds.first == 0) {
    osError = syserr::kNotEnoughMemory;
    return ContainerResult::InflateFailed;
  }
  if (sizes.rawSize > PatchClaimLimit(sizes.packedSize)) return ContainerResult::InflateFailed;

  std::unique_ptr<InflatingPatchSource> made(new (std::nothrow)
                                                 InflatingPatchSource(sizes.rawSize));
  PackedStream scan;
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[kScanChunk]);
  MarkOffsets marks;
  if (!made || !scratch || !scan.Start(patchFd, sizes.packedOffset, sizes.packedSize) ||
      !made->AddMark(0, scan)) {
    osError = syserr::kNotEnoughMemory;
    return ContainerResult::PackedReadFailed;
  }

  // Inflate everything once, discarding it, but stop at the header and at
  // each block start to keep the state there.
  uint8_t header[kPatchHeaderSize];
  bool headerSeen = false;
  size_t nextMark = 0;
  uint64_t count = 0;
  for (;;) {
    uint64_t stop = UINT64_MAX;
    if (!headerSeen) {
      stop = kPatchHeaderSize;
    } else if (nextMark < marks.count) {
      stop = marks.offsets[nextMark];
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kScanChunk, stop - count));
    size_t produced = 0;
    const Inflated status = scan.Inflate(scratch.get(), want, produced);
    if (!headerSeen) std::memcpy(header + count, scratch.get(), produced);
    count += produced;
    if (count > bounds.first) {
      // As ReadPatchContainer's second attempt, which needs a 32-bit size.
      if (bounds.second == 0) {
        osError = syserr::kNotEnoughMemory;
        return ContainerResult::InflateFailed;
      }
      if (count > bounds.second) return ContainerResult::InflateFailed;
    }
    if (!headerSeen && count == kPatchHeaderSize) {
      headerSeen = true;
      marks = BlockStarts(header, sizes.rawSize);
    }
    while (headerSeen && nextMark < marks.count && marks.offsets[nextMark] == count) {
      if (!made->AddMark(count, scan)) {
        osError = syserr::kNotEnoughMemory;
        return ContainerResult::PackedReadFailed;
      }
      ++nextMark;
    }
    switch (status) {
      case Inflated::More:
        continue;
      case Inflated::End:
        break;
      case Inflated::NoMemory:
        osError = syserr::kNotEnoughMemory;
        return ContainerResult::InflateFailed;
      case Inflated::ReadFailed:
        osError = scan.readError();
        return ContainerResult::PackedReadFailed;
      case Inflated::FileShort:
        return ContainerResult::PackedShort;
      case Inflated::Truncated:
      case Inflated::Corrupt:
        return ContainerResult::InflateFailed;
    }
    break;
  }
  // A shorter stream would leave the tail of the patch undefined.
  if (count < sizes.rawSize) return ContainerResult::InflateFailed;
  source = std::move(made);
  return ContainerResult::Ok;
}
