#include "platform/window_table/window_record.h"

#include <charconv>

namespace {

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsWindowRecordName(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  for (const char c : name) {
    if (c <= 0x20 || c >= 0x7f || c == '=') return false;
  }
  return true;
}

std::string FormatWindowRecord(const WindowRecord& record) {
  std::string text;
  text += "handle=" + std::to_string(record.handle) + "\n";
  text += "pid=" + std::to_string(record.pid) + "\n";
  text += "class=" + record.className + "\n";
  text += std::string("visible=") + (record.visible ? "1" : "0") + "\n";
  text += "created=" + std::to_string(record.created) + "\n";
  for (const auto& [name, value] : record.properties) {
    text += "property " + name + "=" + std::to_string(value) + "\n";
  }
  return text;
}

std::optional<WindowRecord> ParseWindowRecord(std::string_view text) {
  WindowRecord record;
  bool haveHandle = false;
  bool havePid = false;
  bool haveClass = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    if (key == "handle") {
      if (!ParseNumber(value, record.handle) || record.handle == kNoWindow) return std::nullopt;
      haveHandle = true;
    } else if (key == "pid") {
      if (!ParseNumber(value, record.pid) || record.pid <= 0) return std::nullopt;
      havePid = true;
    } else if (key == "class") {
      if (!IsWindowRecordName(value)) return std::nullopt;
      record.className = value;
      haveClass = true;
    } else if (key == "visible") {
      record.visible = value == "1";
    } else if (key == "created") {
      if (!ParseNumber(value, record.created)) return std::nullopt;
    } else if (key.starts_with("property ")) {
      const std::string_view name = key.substr(9);
      uint64_t number = 0;
      if (!IsWindowRecordName(name) || !ParseNumber(value, number)) return std::nullopt;
      record.properties[std::string(name)] = number;
    }
  }
  if (!haveHandle || !havePid || !haveClass) return std::nullopt;
  return record;
}
