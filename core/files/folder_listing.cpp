#include "core/files/folder_listing.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "core/files/path_text.h"
#include "core/files/work_files.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string name;
  bool isFolder = false;  // a real folder, not a link to one
};

// The entries of one folder sorted by name; false when it cannot be read.
bool ReadFolder(const std::string& dir, std::vector<Entry>& entries) {
  std::error_code error;
  fs::directory_iterator it(fs::path(dir), error);
  if (error) return false;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    std::error_code typeError;
    const bool isFolder = it->is_directory(typeError) && !it->is_symlink(typeError);
    entries.push_back({it->path().filename().string(), isFolder});
  }
  if (error) return false;
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

bool ListInto(const std::string& dir, std::vector<std::string>& files,
              const std::vector<std::string>& excluded) {
  std::vector<Entry> entries;
  if (!ReadFolder(dir, entries)) return false;
  const std::string prefix = NormalizeDirPath(dir, true);
  std::vector<std::string> folders;
  for (Entry& entry : entries) {
    if (!entry.isFolder) {
      // A write in progress, or one a killed run left, is nobody's content.
      if (!IsWorkFileName(entry.name)) files.push_back(prefix + entry.name);
    } else if (std::find(excluded.begin(), excluded.end(), entry.name) == excluded.end()) {
      folders.push_back(prefix + entry.name);
    }
  }
  // A subfolder that cannot be read adds nothing; the rest still counts.
  for (const std::string& folder : folders) ListInto(folder, files, excluded);
  return true;
}

}  // namespace

int ListFilesRecursive(std::string_view dir, std::vector<std::string>& files,
                       const std::vector<std::string>& excluded) {
  const size_t before = files.size();
  try {
    // A top folder that cannot be read fails before anything is appended.
    if (!ListInto(std::string(dir), files, excluded)) return -1;
    return static_cast<int>(files.size());
  } catch (const std::exception&) {
    files.resize(before);
    return -1;
  }
}

int ListSubfolders(std::string_view dir, std::vector<std::string>& names) {
  names.clear();
  try {
    std::vector<Entry> entries;
    if (!ReadFolder(std::string(dir), entries)) return -1;
    for (Entry& entry : entries) {
      if (entry.isFolder) names.push_back(std::move(entry.name));
    }
    return static_cast<int>(names.size());
  } catch (const std::exception&) {
    names.clear();
    return -1;
  }
}
