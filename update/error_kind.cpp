#include "update/error_kind.h"

#include "core/language/language_strings.h"
#include "download/download_types.h"

namespace {

constexpr const char kOccupiedKey[] = "STRING_ERROR_UPDATE_FILE_OCCUPIED";

}  // namespace

std::string ErrorKindName(int code) {
  switch (code) {
    case 2:
    case 3:
      return "Missing";
    case 5:
      return "Denied";
    case 8:
    case 14:
      return "NoMemory";
    case 32:
    case 33:
      return "Occupied";
    case 39:
    case 112:
      return "DiskFull";
    case 10000:
      return "PatchFail";
    case 10001:
    case 10002:
      return "BadPatch";
    default:
      break;
  }
  // The patcher's own failures are the small negative codes.
  if (code >= -6 && code <= -1) return "PatchFail";
  // Codes without a word stay readable: 5 gives "Denied", but 6 gives "6" and -7 gives "-7".
  return std::to_string(code);
}

std::string DownloadKindName(int code) {
  switch (code) {
    case ToCode(DownloadResult::Error):
      return "DownloadError";
    case ToCode(DownloadResult::RequestFailed):
      return "RequestFailed";
    case ToCode(DownloadResult::TransferFailed):
      return "TransferFailed";
    case ToCode(DownloadResult::Md5Mismatch):
      return "Md5Mismatch";
    default:
      return std::to_string(code);
  }
}

std::string LocalizedFileOccupiedText() {
  const std::string text = LanguageStrings::GetInstance().GetString(kOccupiedKey);
  // A lookup that returns the key itself counts as missing too, so the player never sees the raw
  // key.
  if (text.empty() || text == kOccupiedKey) {
    return "Update failed because game resources are already in use. Please restart your "
           "computer and try again.";
  }
  return text;
}
