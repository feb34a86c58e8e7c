#include "core/skin/package_writer.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsHidden(const fs::path& relative) {
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (!name.empty() && name[0] == '.') return true;
  }
  return false;
}

// Relative "/" names of the regular files below folder, in byte order.
bool ListFiles(const fs::path& folder, std::vector<std::string>& names, std::string& error) {
  std::error_code code;
  fs::recursive_directory_iterator it(folder, code);
  if (code) {
    error = "cannot list " + folder.string() + ": " + code.message();
    return false;
  }
  for (const fs::recursive_directory_iterator end; it != end; it.increment(code)) {
    if (code) break;
    const fs::path relative = it->path().lexically_relative(folder);
    if (IsHidden(relative)) {
      if (it->is_directory(code)) it.disable_recursion_pending();
      continue;
    }
    if (it->symlink_status(code).type() == fs::file_type::regular) {
      names.push_back(relative.generic_string());
    }
  }
  if (code) {
    error = "cannot list " + folder.string() + ": " + code.message();
    return false;
  }
  std::sort(names.begin(), names.end());
  return true;
}

bool ReadFile(const fs::path& path, std::string& content) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

class ZipOutput {
 public:
  explicit ZipOutput(const std::string& path)
      : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {}
  ~ZipOutput() {
    if (zip_ != nullptr) zipClose(zip_, nullptr);
  }
  ZipOutput(const ZipOutput&) = delete;
  ZipOutput& operator=(const ZipOutput&) = delete;

  bool ok() const { return zip_ != nullptr; }

  bool Add(const std::string& name, const std::string& content) {
    // 1980-01-01 00:00:00, the first DOS date, and no attributes: nothing
    // about the file but its name and bytes reaches the archive.
    zip_fileinfo info{};
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_year = 1980;
    if (zipOpenNewFileInZip3_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0) != ZIP_OK) {
      return false;
    }
    const bool written =
        content.empty() ||
        zipWriteInFileInZip(zip_, content.data(), static_cast<unsigned>(content.size())) == ZIP_OK;
    return zipCloseFileInZip(zip_) == ZIP_OK && written;
  }

  bool Close() {
    const int result = zipClose(zip_, nullptr);
    zip_ = nullptr;
    return result == ZIP_OK;
  }

 private:
  zipFile zip_;
};

bool WriteArchive(const fs::path& folder, std::string_view prefix,
                  const std::vector<std::string>& names, const std::string& path,
                  std::string& error) {
  ZipOutput zip(path);
  if (!zip.ok()) {
    error = "cannot create " + path;
    return false;
  }
  for (const std::string& name : names) {
    std::string content;
    // One write call takes at most 4 GiB; no skin file comes near that.
    if (!ReadFile(folder / name, content) || content.size() > 0xFFFFFFFFu) {
      error = "cannot read " + (folder / name).string();
      return false;
    }
    if (!zip.Add(std::string(prefix) + "/" + name, content)) {
      error = "cannot write " + path;
      return false;
    }
  }
  if (!zip.Close()) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool Pack(const fs::path& folder, std::string_view prefix, const std::string& output,
          std::string& error) {
  std::vector<std::string> names;
  if (!ListFiles(folder, names, error)) return false;
  const std::string temporary = output + ".part";
  std::error_code code;
  if (WriteArchive(folder, prefix, names, temporary, error)) {
    fs::rename(temporary, output, code);
    if (!code) return true;
    error = "cannot rename to " + output + ": " + code.message();
  }
  fs::remove(temporary, code);
  return false;
}

}  // namespace

bool PackFolder(std::string_view folder, std::string_view prefix, std::string_view output,
                std::string& error) {
  error.clear();
  try {
    return Pack(fs::path(folder), prefix, std::string(output), error);
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}
