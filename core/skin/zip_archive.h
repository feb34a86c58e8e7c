// A read-only ZIP archive (the skin package), opened from a file or from a
// memory block, with entries found by name without regard to ASCII case.
// Any thread: reads of one archive are serialised inside it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ZipArchive {
 public:
  // Nothing when the archive cannot be opened or any entry fails to
  // inflate or to match its checksum: a damaged package is refused whole
  // rather than found out one missing image at a time.
  static std::unique_ptr<ZipArchive> OpenFile(const std::string& path);
  // The block is not copied and must outlive the archive.
  static std::unique_ptr<ZipArchive> OpenMemory(std::span<const uint8_t> block);

  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Has(std::string_view name) const;
  // Replaces out with the entry's bytes; false, out untouched, when the
  // archive has no such entry or it cannot be read.
  bool Read(std::string_view name, std::string& out) const;
  // Entry names as stored, in archive order; folders left out.
  std::vector<std::string> Names() const;

 private:
  struct Position {
    uint64_t directoryOffset = 0;
    uint64_t fileNumber = 0;
  };
  explicit ZipArchive(void* handle);
  static std::unique_ptr<ZipArchive> Index(void* handle);
  bool IndexEntries();
  bool ReadCurrent(std::string& out) const;

  mutable std::mutex mutex_;  // the minizip handle has one current entry
  void* handle_;
  std::vector<std::string> names_;
  std::map<std::string, Position> entries_;  // keyed by lower-case name
};
