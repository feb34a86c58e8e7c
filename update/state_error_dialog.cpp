/*
 * Turns a failed state's error fields into a telemetry event and a dialog request. ShowStateError
 * builds the full information text, sends it, then picks one of two layouts depending on
 * extraText. Only the layout with extraText shortens its texts, through CutErrorHead and
 * ErrorDetailLines. The cut estimates line breaks from fixed character widths over UTF-16 units,
 * then maps the cut position back to a byte offset in the UTF-8 text.
 */
#include "update/state_error_dialog.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/thread_registry.h"
#include "core/context/launcher_context.h"
#include "core/language/language_strings.h"
#include "core/startup/thread_ids.h"
#include "core/text/text_utils.h"
#include "telemetry/telemetry_posters.h"

namespace {

// A line holds 20 wide characters or 40 ordinary ones.
constexpr int kLineWidth = 400;
constexpr int kMaxLines = 6;
constexpr size_t kMaxDetailLines = 10;

struct CodeUnit {
  uint16_t value = 0;
  size_t byteStart = 0;  // where its code point starts in the UTF-8 text
};

// Decodes UTF-8 into UTF-16 code units; an ill-formed byte becomes one
// U+FFFD, as a converter would put in its place.
std::vector<CodeUnit> ToCodeUnits(const std::string& text) {
  std::vector<CodeUnit> units;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    uint32_t codePoint = 0xFFFD;
    size_t length = 1;
    size_t extra = 0;
    // The smallest code point that needs this many bytes. Longer encodings of smaller values are
    // rejected: C0 80 decodes to 0, below 0x80, and gives two U+FFFD.
    uint32_t minimum = 0;
    if (lead < 0x80) {
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
      codePoint = 0xFFFD;
    }
    if (extra > 0) {
      bool valid = true;
      // On failure length stays 1, so decoding resumes at the very next byte. E4 B8 followed by
      // "A" gives U+FFFD twice and then "A"; the letter is not swallowed.
      for (size_t k = 1; valid && k <= extra; ++k) {
        valid = i + k < text.size() && (byte(i + k) & 0xC0) == 0x80;
        if (valid) codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
      }
      if (valid && codePoint >= minimum && codePoint <= 0x10FFFF &&
          (codePoint < 0xD800 || codePoint > 0xDFFF)) {
        length = extra + 1;
      } else {
        codePoint = 0xFFFD;
      }
    }
    i += length;
    if (codePoint > 0xFFFF) {
      // U+1F600 has offset 0xF600 and becomes D83D DE00. Both halves carry the same start byte.
      const uint32_t offset = codePoint - 0x10000;
      units.push_back({static_cast<uint16_t>(0xD800 + (offset >> 10)), start});
      units.push_back({static_cast<uint16_t>(0xDC00 + (offset & 0x3FF)), start});
    } else {
      units.push_back({static_cast<uint16_t>(codePoint), start});
    }
  }
  return units;
}

// Surrogate halves fall through to 10 each, so a pair takes 20 in total but does not count as a
// wide character in the line breaking.
int UnitWidth(uint16_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0E31 ||
      (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E)) {
    return 0;
  }
  if ((c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
      (c >= 0xFF00 && c <= 0xFFEF)) {
    return 20;
  }
  return 10;
}

}  // namespace

// With code -7, text "Request Failed:timeout" and detail "x", the result is "-7", a line feed, and
// "Request Failed:timeout(x)".
std::string StateErrorInformation(const State& failed) {
  std::string text;
  if (failed.errorCode != 0) text = std::to_string(failed.errorCode) + "\n";
  text += failed.errorText;
  if (!failed.errorDetail.empty()) text += "(" + failed.errorDetail + ")";
  return text;
}

// Simulates the wrapping and cuts only when a seventh line would start. For 241 letters "a"
// without spaces, breaks fall at indexes 40, 80, 120, 160 and 200; index 240 would open line
// seven, so 237 letters and "..." remain. With 240 letters the head returns unchanged.
std::string CutErrorHead(const std::string& head) {
  const std::vector<CodeUnit> units = ToCodeUnits(head);
  int lineWidth = 0;
  int lines = 1;
  bool spaceSeen = false;
  int sinceSpace = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const int width = UnitWidth(units[i].value);
    if (lineWidth + width > kLineWidth) {
      if (lines == kMaxLines) {
        const size_t keep = i >= 3 ? i - 3 : 0;
        // A cut inside a surrogate pair drops the whole pair.
        const size_t bytes = keep < units.size() ? units[keep].byteStart : head.size();
        return head.substr(0, bytes) + "...";
      }
      ++lines;
      // The word since the last space moves to the new line; the space
      // stays behind on the old one.
      lineWidth = (width == 20 || !spaceSeen) ? 0 : sinceSpace;
      // A word is carried over once at most: if it also fills the new line, it is broken in the
      // middle.
      spaceSeen = false;
    }
    lineWidth += width;
    if (units[i].value == u' ') {
      spaceSeen = true;
      sinceSpace = 0;
    } else {
      sinceSpace += width;
      // Text after a wide character may break right there, so nothing is carried until another
      // space is seen.
      if (width == 20) spaceSeen = false;
    }
  }
  return head;
}

std::string ErrorDetailLines(const std::string& detail) {
  std::vector<std::string> pieces;
  SplitString(detail, '\n', pieces);
  std::vector<std::string> names;
  for (const std::string& piece : pieces) {
    const size_t slash = piece.find_last_of("/\\");
    std::string name = slash == std::string::npos ? piece : piece.substr(slash + 1);
    // Drops blank lines and paths that end in a separator.
    if (!name.empty()) names.push_back(std::move(name));
  }
  if (names.size() > kMaxDetailLines) {
    // One place fewer than the limit, so the dots make the tenth line.
    names.resize(kMaxDetailLines - 1);
    names.push_back("...");
  }
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += "\n";
    text += name;
  }
  return text;
}

void ShowStateError(const State& failed, const std::string& noKey, const std::string& yesKey,
                    std::function<void(int)> callback) {
  nbase::AssertOnThread(kWorkerThread);
  LauncherContext& context = LauncherContext::Instance();
  std::string head = failed.extraText.empty()
                         ? LanguageStrings::GetInstance().GetString("STRING_ERROR_UPDATE")
                         : failed.extraText;
  const std::string information = StateErrorInformation(failed);
  // Telemetry gets the whole text, before any shortening for the dialog.
  SendLauncherEvent(information, "", "", "exception", "", true);
  context.errorShown = true;

  // Without extraText the dialog shows the general head and the full information. With it,
  // extraText "Disk full", errorText "write" and detail "a/b.pak" give the head "Disk full
  // (write)" and the detail "b.pak"; the error code then appears only in the event.
  std::string second = information;
  if (!failed.extraText.empty()) {
    if (!failed.errorText.empty()) head += " (" + failed.errorText + ")";
    head = CutErrorHead(head);
    second = ErrorDetailLines(failed.errorDetail);
  }

  MsgBoxRequest request;
  request.parent = kNoWindow;  // the main window owns it
  request.title.key = "STRING_ERROR_NOTICE";
  request.content.literal = std::move(head);
  request.detail.literal = std::move(second);
  request.noButton.key = noKey;
  request.yesButton.key = yesKey;
  request.callback = std::move(callback);
  request.swapButtons = false;
  context.PostMsgBoxRequest(std::move(request));
}
