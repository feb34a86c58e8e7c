// Build step: packs the skin package source (resources/) into the ZIP that
// is linked into the launcher, and writes a header naming the package's
// checksum so that cached compiles of the embedding file see a change.
//
//   pack_resources <folder> <entry prefix> <output zip> <stamp header>
#include <zlib.h>

#include <cstdio>
#include <string>

#include "core/skin/package_writer.h"

namespace {

bool WriteStamp(const std::string& package, const std::string& header) {
  std::FILE* in = std::fopen(package.c_str(), "rb");
  if (in == nullptr) return false;
  uLong crc = crc32(0, nullptr, 0);
  size_t size = 0;
  unsigned char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    crc = crc32_z(crc, buffer, got);
    size += got;
  }
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  std::FILE* out = read ? std::fopen(header.c_str(), "wb") : nullptr;
  if (out == nullptr) return false;
  const int written =
      std::fprintf(out, "#pragma once\n#define BUILTIN_PACKAGE_STAMP \"%08lx-%zu\"\n", crc, size);
  return std::fclose(out) == 0 && written > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <folder> <entry prefix> <output zip> <stamp header>\n",
                 argc > 0 ? argv[0] : "pack_resources");
    return 2;
  }
  std::string error;
  if (!PackFolder(argv[1], argv[2], argv[3], error)) {
    std::fprintf(stderr, "pack_resources: %s\n", error.c_str());
    return 1;
  }
  if (!WriteStamp(argv[3], argv[4])) {
    std::fprintf(stderr, "pack_resources: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
