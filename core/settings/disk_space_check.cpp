/*
 * Decides whether a download or installation may go ahead, judging by the space left on two
 * drives. CheckDiskSpace and CheckInstallDiskSpace build the question texts and hand them to
 * ConfirmBothDrives, which runs ConfirmDiskSpace on the game path and then on the launcher's
 * folder. The figures come through DiskSpaceQuery, one replaceable function shared by the whole
 * process. A false result means a question has been posted and its answer goes to the callback.
 */
#include "core/settings/disk_space_check.h"

#include <utility>

#include "core/context/launcher_context.h"
#include "core/files/launcher_folders.h"
#include "core/files/volume_info.h"
#include "core/language/language_lookup.h"
#include "core/language/text_format.h"
#include "core/text/size_text.h"

namespace {

// A failed lookup becomes nullopt, which keeps it distinct from a drive that really has 0 bytes
// left.
std::optional<uint64_t> AvailableBytes(const std::string& path) {
  uint64_t total = 0;
  uint64_t available = 0;
  if (!GetDiskSpace(path, total, available)) return std::nullopt;
  return available;
}

bool ConfirmBothDrives(const std::string& gamePath, const std::string& firstText,
                       const std::string& secondText, const std::string& noKey,
                       const std::string& yesKey, const std::function<void(int)>& callback) {
  // The launcher's own drive is asked about only once the game drive is
  // settled, so the player never gets two questions at once.
  if (!ConfirmDiskSpace(gamePath, firstText, noKey, yesKey, callback)) return false;
  // An unknown game drive counts as settled too, so this second check still runs after its notice.
  return ConfirmDiskSpace(ExecutableFolder(), secondText, noKey, yesKey, callback);
}

}  // namespace

FreeSpaceQuery& DiskSpaceQuery() {
  // Built on first use, so code that sets a replacement during static initialisation cannot have
  // it overwritten later by the default.
  static FreeSpaceQuery query = AvailableBytes;
  return query;
}

std::optional<uint64_t> QueryFreeSpace(const std::string& path) {
  const FreeSpaceQuery& query = DiskSpaceQuery();
  // Calling an empty std::function would throw, so a cleared query reads as unknown space instead.
  return query ? query(path) : std::nullopt;
}

bool ConfirmDiskSpace(const std::string& path, const std::string& text, const std::string& noKey,
                      const std::string& yesKey, std::function<void(int)> callback) {
  LauncherContext& context = LauncherContext::Instance();
  const std::optional<uint64_t> available = QueryFreeSpace(path);
  if (!available) {
    context.ShowErrorNotice("STRING_ERROR_INVALID_DISKSPACE");
    return true;
  }
  // Strictly less: exactly 4294967296 bytes passes, 4294967295 asks.
  if (*available < kRequiredFreeBytes) {
    context.PostMsgBox(kNoWindow, "STRING_ERROR_NOTICE", "", "", text, noKey, yesKey, "", "",
                       std::move(callback), false);
    return false;
  }
  return true;
}

bool LauncherContext::CheckDiskSpace(std::function<void(int)> callback) {
  const std::string gamePath = settings.Get().gamePath;
  const std::string pattern = LanguageText("STRING_ERROR_NEED_DISKSPACE_R");
  const std::string gameDrive = DriveOfPath(gamePath);
  const std::string launcherDrive = DriveOfPath(ExecutableFolder());
  const std::string required = FormatSizeText(kRequiredFreeBytes);
  // Both texts come from one pattern and differ only in {p1}, the drive; {p2} is the same size in
  // each.
  const std::string gameText =
      FillNamedPlaceholders(pattern, {{"{p1}", gameDrive}, {"{p2}", required}});
  const std::string launcherText =
      FillNamedPlaceholders(pattern, {{"{p1}", launcherDrive}, {"{p2}", required}});
  return ConfirmBothDrives(gamePath, gameText, launcherText, "STRING_CANCEL",
                           "STRING_DOWNLOAD_CONTINUE", callback);
}

bool LauncherContext::CheckInstallDiskSpace(std::function<void(int)> callback) {
  // The whole text, however long the language file made it.
  const std::string text = FormatLanguageText(LanguageText("STRING_ERROR_NEED_DISKSPACE"),
                                              {FormatSizeText(kRequiredFreeBytes)});
  // One text serves both drives because only the size is filled into it.
  return ConfirmBothDrives(settings.Get().gamePath, text, text, "", "STRING_CONFIRM", callback);
}
