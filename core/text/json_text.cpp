#include "core/text/json_text.h"

#include <json/reader.h>
#include <json/writer.h>

#include <exception>
#include <memory>
#include <utility>

#include "core/files/file_read.h"
#include "core/files/file_write.h"

namespace {

std::string WriteWith(const Json::StreamWriterBuilder& builder, const Json::Value& value) {
  try {
    return Json::writeString(builder, value);
  } catch (const std::exception&) {
    // Nothing valid is ever empty (null writes "null"), so callers can tell.
    return {};
  }
}

// The reader's messages, "* Line 1, Column 5\n  Syntax error: ...\n" for
// each error, as "Line 1, Column 5: Syntax error: ...".
std::string TidyParseErrors(std::string_view errors) {
  std::string tidy;
  size_t lineCount = 0;
  while (!errors.empty()) {
    const size_t end = errors.find('\n');
    std::string_view line = errors.substr(0, end);
    errors.remove_prefix(end == std::string_view::npos ? errors.size() : end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty()) continue;
    const bool starts = line.starts_with("* ");
    if (starts) line.remove_prefix(2);
    if (lineCount > 0) tidy += starts ? "; " : ": ";
    tidy += line;
    ++lineCount;
  }
  return tidy;
}

// The values a text can hold at most: one, and one more for each opening
// bracket and comma outside a string (commas in comments count too).
size_t MostValuesIn(std::string_view text) {
  size_t values = 1;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == ',' || c == '[' || c == '{') {
      ++values;
    }
  }
  return values;
}

// The reader's tree takes about a hundred bytes a value: a text packed with
// tiny values ("[0,0,0,...]") would take fifty times its size. Real texts
// (version maps, gate replies, settings) spend well over 12 bytes a value.
constexpr size_t kBytesPerValue = 12;
constexpr size_t kValuesAlwaysAllowed = 65536;

}  // namespace

bool ParseJsonText(std::string_view text, Json::Value& root, std::string& errors) {
  if (text.empty()) return false;
  const size_t values = MostValuesIn(text);
  if (values > kValuesAlwaysAllowed && values > text.size() / kBytesPerValue) {
    errors = "too many values for the text's size (" + std::to_string(values) + " in " +
             std::to_string(text.size()) + " bytes)";
    return false;
  }
  try {
    const Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string found;
    // Too deep a nesting throws instead of reporting an error.
    const bool ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &found);
    errors = std::move(found);
    if (!ok || !errors.empty()) return false;
    root = std::move(parsed);
    return true;
  } catch (const std::exception& error) {
    errors = error.what();
    return false;
  }
}

bool FindJsonMember(const Json::Value& root, std::string_view name, Json::Value& out) {
  if (!root.isObject()) return false;
  // Object members iterate in byte order of their names.
  for (auto it = root.begin(); it != root.end(); ++it) {
    const Json::Value& value = *it;
    if (!value.isNull() && it.name() == name) {
      out = value;
      return true;
    }
    if (value.isArray()) {
      for (const Json::Value& element : value) {
        if (FindJsonMember(element, name, out)) return true;
      }
    }
  }
  return false;
}

std::string JsonTextForm(const Json::Value& value) {
  if (value.isArray() || value.isObject()) return JsonToCompactText(value);
  // Every other type converts to text without throwing.
  return value.asString();
}

bool JsonToStringList(const Json::Value& root, std::string_view name,
                      std::vector<std::string>& out) {
  out.clear();
  Json::Value found;
  if (!FindJsonMember(root, name, found)) return false;
  if (found.isArray()) {
    for (const Json::Value& element : found) out.push_back(JsonTextForm(element));
  } else {
    out.push_back(JsonTextForm(found));
  }
  return !out.empty();
}

std::string JsonToStyledText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "\t";
  return WriteWith(builder, value);
}

std::string JsonToCompactText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return WriteWith(builder, value);
}

JsonObjectFile ReadJsonObjectFile(std::string_view path, Json::Value& root, std::string& why) {
  std::string text;
  ReadFailure failure;
  if (!ReadTextFile(path, text, failure)) {
    if (failure.missing) return JsonObjectFile::Missing;
    why = "cannot be read (" + failure.reason + ")";
    return JsonObjectFile::Unusable;
  }
  Json::Value parsed;
  std::string errors;
  if (!ParseJsonText(text, parsed, errors)) {
    why = text.empty() ? "empty, not JSON" : "not JSON (" + TidyParseErrors(errors) + ")";
    return JsonObjectFile::Unusable;
  }
  if (!parsed.isObject() && !parsed.isNull()) {
    why = "not a JSON object";
    return JsonObjectFile::Unusable;
  }
  root = std::move(parsed);
  return JsonObjectFile::Read;
}

bool WriteJsonFile(const Json::Value& value, std::string_view path) {
  const std::string text = JsonToStyledText(value);
  return !text.empty() && WriteTextFile(path, text);
}

bool ReadJsonStringList(std::string_view path, std::vector<std::string>& names) {
  std::string text;
  Json::Value root;
  std::string errors;
  if (!ReadTextFile(path, text) || !ParseJsonText(text, root, errors) || !root.isArray()) {
    return false;
  }
  for (const Json::Value& element : root) names.push_back(JsonTextForm(element));
  return true;
}

bool WriteJsonStringList(std::string_view path, const std::vector<std::string>& names) {
  Json::Value list(Json::arrayValue);
  for (const std::string& name : names) list.append(name);
  return WriteJsonFile(list, path);
}
