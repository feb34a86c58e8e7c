#include "platform/tray_balloon_request.h"

namespace {

// The code point of the sequence at text[i], advancing i; U+FFFD for an
// ill-formed one (its first byte alone is consumed).
char32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  const uint8_t lead = byte(i);
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2, value = lead & 0x1f, minimum = 0x80;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3, value = lead & 0x0f, minimum = 0x800;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return 0xfffd;
  }
  // The whole sequence must fit before its continuation bytes are read.
  if (i + length > text.size()) {
    ++i;
    return 0xfffd;
  }
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    value = (value << 6) | (byte(i + k) & 0x3f);
  }
  // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below 0x80. Only C0 is consumed,
  // then AF fails as a lead byte, so the pair gives two U+FFFD. Surrogate values and those above
  // 0x10FFFF are refused too.
  if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
    ++i;
    return 0xfffd;
  }
  i += length;
  return value;
}

void PutField(std::vector<uint8_t>& record, size_t offset, size_t units, const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  // The last unit stays zero as the terminator, so a 64-unit field takes at most 63 units.
  size_t count = wide.size() < units - 1 ? wide.size() : units - 1;
  // Never leave half of a surrogate pair before the terminator.
  if (count > 0 && count < wide.size() && wide[count - 1] >= 0xd800 && wide[count - 1] <= 0xdbff) {
    --count;
  }
  for (size_t k = 0; k < count; ++k) {
    record[offset + 2 * k] = static_cast<uint8_t>(wide[k] & 0xff);
    record[offset + 2 * k + 1] = static_cast<uint8_t>(wide[k] >> 8);
  }
}

std::u16string GetField(const std::vector<uint8_t>& record, size_t offset, size_t units) {
  std::u16string wide;
  for (size_t k = 0; k + 1 < units; ++k) {
    const auto unit =
        static_cast<char16_t>(record[offset + 2 * k] | (record[offset + 2 * k + 1] << 8));
    if (unit == 0) break;
    wide.push_back(unit);
  }
  return wide;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& wide) {
  std::string out;
  for (size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < wide.size() && wide[i + 1] >= 0xdc00 &&
        wide[i + 1] <= 0xdfff) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xd800) << 10) +
                          (static_cast<char32_t>(wide[i + 1]) - 0xdc00));
      ++i;
    } else if (unit >= 0xd800 && unit <= 0xdfff) {
      AppendUtf8(out, 0xfffd);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::optional<TrayBalloonRequest> DecodeTrayBalloonRequest(const std::vector<uint8_t>& record) {
  if (record.size() < kTrayBalloonRequestSize) return std::nullopt;
  TrayBalloonRequest request;
  request.title = Utf16ToUtf8(GetField(record, kTrayBalloonTitleOffset, kTrayBalloonTitleUnits));
  request.text = Utf16ToUtf8(GetField(record, kTrayBalloonTextOffset, kTrayBalloonTextUnits));
  request.soundPath =
      Utf16ToUtf8(GetField(record, kTrayBalloonSoundOffset, kTrayBalloonSoundUnits));
  for (size_t k = 0; k < 8; ++k) {
    request.flashWindow |= static_cast<WindowHandle>(record[kTrayBalloonFlashOffset + k])
                           << (8 * k);
  }
  return request;
}

std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string wide;
  for (size_t i = 0; i < text.size();) {
    const char32_t code = NextCodePoint(text, i);
    if (code >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper bits (0x3D) give D83D and its low ten bits
      // (0x200) give DE00.
      wide.push_back(static_cast<char16_t>(0xd800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<char16_t>(0xdc00 + ((code - 0x10000) & 0x3ff)));
    } else {
      wide.push_back(static_cast<char16_t>(code));
    }
  }
  return wide;
}

std::vector<uint8_t> EncodeTrayBalloonRequest(const TrayBalloonRequest& request) {
  std::vector<uint8_t> record(kTrayBalloonRequestSize, 0);
  PutField(record, kTrayBalloonTitleOffset, kTrayBalloonTitleUnits, request.title);
  PutField(record, kTrayBalloonTextOffset, kTrayBalloonTextUnits, request.text);
  PutField(record, kTrayBalloonSoundOffset, kTrayBalloonSoundUnits, request.soundPath);
  for (size_t k = 0; k < 8; ++k) {
    record[kTrayBalloonFlashOffset + k] = static_cast<uint8_t>(request.flashWindow >> (8 * k));
  }
  return record;
}
