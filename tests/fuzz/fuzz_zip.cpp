// The skin package's ZIP reader, on a replacement package as an update
// could bring it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/skin/zip_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto archive = ZipArchive::OpenMemory(std::span<const uint8_t>(data, size));
  if (!archive) return 0;
  std::string bytes;
  for (const std::string& name : archive->Names()) {
    archive->Has(name);
    archive->Read(name, bytes);
  }
  archive->Read("resources/themes/default/global.xml", bytes);
  return 0;
}
