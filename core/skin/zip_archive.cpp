#include "core/skin/zip_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace {

// A read position over a memory block, for minizip's I/O callbacks.
struct MemoryStream {
  const uint8_t* data;
  uint64_t size;
  uint64_t position;
};

voidpf OpenMemoryStream(voidpf, const void* block, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_WRITE) != 0) return nullptr;
  const auto* span = static_cast<const std::span<const uint8_t>*>(block);
  return new (std::nothrow) MemoryStream{span->data(), span->size(), 0};
}

uLong ReadMemoryStream(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* memory = static_cast<MemoryStream*>(stream);
  const uint64_t count = std::min<uint64_t>(size, memory->size - memory->position);
  std::memcpy(buffer, memory->data + memory->position, count);
  memory->position += count;
  return static_cast<uLong>(count);
}

uLong WriteMemoryStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellMemoryStream(voidpf, voidpf stream) {
  return static_cast<MemoryStream*>(stream)->position;
}

long SeekMemoryStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* memory = static_cast<MemoryStream*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = memory->position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = memory->size;
      break;
    default:
      return -1;
  }
  if (offset > memory->size - base) return -1;
  memory->position = base + offset;
  return 0;
}

int CloseMemoryStream(voidpf, voidpf stream) {
  delete static_cast<MemoryStream*>(stream);
  return 0;
}

int MemoryStreamError(voidpf, voidpf) { return 0; }

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::OpenFile(const std::string& path) {
  return Index(unzOpen64(path.c_str()));
}

std::unique_ptr<ZipArchive> ZipArchive::OpenMemory(std::span<const uint8_t> block) {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenMemoryStream;
  functions.zread_file = ReadMemoryStream;
  functions.zwrite_file = WriteMemoryStream;
  functions.ztell64_file = TellMemoryStream;
  functions.zseek64_file = SeekMemoryStream;
  functions.zclose_file = CloseMemoryStream;
  functions.zerror_file = MemoryStreamError;
  // minizip hands this pointer to the open callback once, during the call.
  return Index(unzOpen2_64(&block, &functions));
}

ZipArchive::ZipArchive(void* handle) : handle_(handle) {}

ZipArchive::~ZipArchive() { unzClose(handle_); }

std::unique_ptr<ZipArchive> ZipArchive::Index(void* handle) {
  if (handle == nullptr) return nullptr;
  std::unique_ptr<ZipArchive> archive(new (std::nothrow) ZipArchive(handle));
  if (!archive) {
    unzClose(handle);
    return nullptr;
  }
  // Names and contents come from the file: out of memory is a damaged file.
  try {
    if (!archive->IndexEntries()) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return archive;
}

bool ZipArchive::IndexEntries() {
  int step = unzGoToFirstFile(handle_);
  while (step == UNZ_OK) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(handle_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return false;
    }
    std::string name(info.size_filename, '\0');
    unz64_file_pos position{};
    if (unzGetCurrentFileInfo64(handle_, &info, name.data(), info.size_filename, nullptr, 0,
                                nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(handle_, &position) != UNZ_OK) {
      return false;
    }
    // Without a password an encrypted entry can only fail later.
    std::string content;
    if ((info.flag & 1u) != 0 || !ReadCurrent(content) ||
        content.size() != info.uncompressed_size) {
      return false;
    }
    if (!name.empty() && name.back() != '/') {
      // The first of two names that differ only in case wins.
      if (entries_
              .emplace(LowerAscii(name),
                       Position{position.pos_in_zip_directory, position.num_of_file})
              .second) {
        names_.push_back(std::move(name));
      }
    }
    step = unzGoToNextFile(handle_);
  }
  return step == UNZ_END_OF_LIST_OF_FILE;
}

bool ZipArchive::ReadCurrent(std::string& out) const {
  if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
  std::string content;
  char buffer[65536];
  int got = 0;
  try {
    while ((got = unzReadCurrentFile(handle_, buffer, sizeof buffer)) > 0) {
      content.append(buffer, static_cast<size_t>(got));
    }
  } catch (const std::exception&) {
    got = -1;  // too large to hold
  }
  // Closing reports a checksum mismatch once the entry was read through.
  if (unzCloseCurrentFile(handle_) != UNZ_OK || got < 0) return false;
  out = std::move(content);
  return true;
}

bool ZipArchive::Has(std::string_view name) const { return entries_.count(LowerAscii(name)) != 0; }

bool ZipArchive::Read(std::string_view name, std::string& out) const {
  const auto found = entries_.find(LowerAscii(name));
  if (found == entries_.end()) return false;
  std::lock_guard lock(mutex_);
  unz64_file_pos position{found->second.directoryOffset, found->second.fileNumber};
  return unzGoToFilePos64(handle_, &position) == UNZ_OK && ReadCurrent(out);
}

std::vector<std::string> ZipArchive::Names() const { return names_; }
