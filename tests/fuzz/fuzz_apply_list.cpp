// The apply list of an interrupted game apply, read back from disk; what
// reads is written and must read back the same paths. The version text
// must too when it is UTF-8: other bytes cannot survive the file form's
// escapes, and a version that changed only starts the apply afresh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/versions/apply_list.h"
#include "fuzz_files.h"
#include "platform/tray_balloon_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfiles::Scratch() + "/apply_list.txt";
  static const std::string again = fuzzfiles::Scratch() + "/apply_list_again.txt";
  fuzzfiles::WriteInput(path, data, size);
  ApplyList list;
  if (!ReadApplyList(path, list) || list.version.empty() || list.fileList.empty()) return 0;

  std::remove(again.c_str());
  WriteApplyList(again, list);
  ApplyList reread;
  const bool utf8 = Utf16ToUtf8(Utf8ToUtf16(list.version)) == list.version;
  if (!ReadApplyList(again, reread) || (utf8 && reread.version != list.version) ||
      reread.fileList != list.fileList) {
    std::abort();
  }
  return 0;
}
