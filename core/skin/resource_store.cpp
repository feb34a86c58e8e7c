#include "core/skin/resource_store.h"

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "core/files/file_read.h"
#include "core/skin/zip_archive.h"

namespace {

struct Store {
  std::mutex mutex;
  std::shared_ptr<const ZipArchive> package;
  std::string resourcePath = "resources/themes/default/";
};

Store& TheStore() {
  static Store* store = new Store();  // never destroyed: reads may outlive main
  return *store;
}

std::shared_ptr<const ZipArchive> Package() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.package;
}

bool Install(std::unique_ptr<ZipArchive> archive) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.package = std::move(archive);
  return store.package != nullptr;
}

}  // namespace

void CloseResZip() { Install(nullptr); }

bool OpenZip(const std::string& path) {
  CloseResZip();
  return Install(ZipArchive::OpenFile(path));
}

bool OpenZip(std::span<const uint8_t> block) {
  CloseResZip();
  return Install(ZipArchive::OpenMemory(block));
}

bool IsResZipOpen() { return Package() != nullptr; }

std::string NormalizeResourcePath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal = (!path.empty() && (path[0] == '/' || path[0] == '\\')) ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal;
}

std::string ResourcePath() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.resourcePath;
}

void SetResourcePath(std::string_view path) {
  std::string normal = NormalizeResourcePath(path);
  if (!normal.empty() && normal.back() != '/') normal += '/';
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.resourcePath = std::move(normal);
}

bool PackageHasEntry(std::string_view path) {
  const auto package = Package();
  return package != nullptr && package->Has(NormalizeResourcePath(path));
}

bool ReadPackageEntry(std::string_view path, std::string& out) {
  const auto package = Package();
  return package != nullptr && package->Read(NormalizeResourcePath(path), out);
}

bool ReadResourceFile(std::string_view path, std::string& out) {
  const std::string normal = NormalizeResourcePath(path);
  const auto package = Package();
  if (package != nullptr && package->Read(normal, out)) return true;
  return !normal.empty() && ReadTextFile(normal, out);
}

bool GetResFileData(std::string_view name, std::string& out) {
  const std::string path =
      (!name.empty() && name[0] == '/') ? std::string(name) : ResourcePath() + std::string(name);
  return ReadResourceFile(path, out);
}
