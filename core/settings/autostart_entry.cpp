#include "core/settings/autostart_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/files/file_write.h"
#include "core/files/folder_tree.h"
#include "core/files/path_text.h"
#include "platform/xdg_folders.h"

std::string AutostartFolder() {
  const std::string config = ConfigHomeFolder();
  return config.empty() ? std::string() : JoinPath(config, "autostart");
}

std::optional<std::string> QuoteExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    switch (c) {
      // Escaped for the Exec quoting, then each backslash of that again
      // for the string value the key holds (readers undo the string escape
      // first).
      case '"':
      case '`':
      case '$':
        quoted += "\\\\";
        quoted += c;
        break;
      case '\\':
        quoted += "\\\\\\\\";
        break;
      case '%':
        quoted += "%%";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

std::optional<std::string> AutostartEntryText(std::string_view program) {
  const std::optional<std::string> exec = QuoteExecArgument(program);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=ZEB Launcher\n"
         "Comment=Keeps the game up to date\n"
         "Exec=" +
         *exec +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutostartEntry(const std::string& folder, std::string_view program) {
  const std::optional<std::string> text = AutostartEntryText(program);
  if (!text || folder.empty()) return false;
  if (!DirectoryExists(folder)) CreateDirectoryTree(folder);
  return WriteTextFile(JoinPath(folder, kAutostartEntryName), *text);
}

bool RemoveAutostartEntry(const std::string& folder) {
  if (folder.empty()) return false;
  return unlink(JoinPath(folder, kAutostartEntryName).c_str()) == 0 || errno == ENOENT;
}

bool AutostartEntryExists(const std::string& folder) {
  if (folder.empty()) return false;
  struct stat info {};
  return lstat(JoinPath(folder, kAutostartEntryName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
