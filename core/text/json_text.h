// JSON text through jsoncpp at its default settings: parsing, the file and
// telemetry forms, member search, lists of texts. Nothing here throws: a
// text the reader refuses is a failed parse. Any thread.
#pragma once

#include <json/value.h>

#include <string>
#include <string_view>
#include <vector>

// Parses the whole text with the default reader, which skips a UTF-8 byte
// order mark, accepts comments and trailing commas, ignores text after the
// root value, keeps the last of duplicate members and nests at most 1000
// levels. A text packed with more than one value for every 12 bytes (past
// the first 65536 values) is refused unparsed, so no text costs more than
// about eight times its size in memory. True when it parsed without
// errors; root is replaced only then.
// An empty text gives false without parsing.
bool ParseJsonText(std::string_view text, Json::Value& root, std::string& errors);

// Depth-first search for the first non-null member called name: the
// members of root in byte order of their names, descending only into
// arrays (whose object elements are searched the same way), never into a
// member that is an object. Copies its value into out.
bool FindJsonMember(const Json::Value& root, std::string_view name, Json::Value& out);

// The text form of a scalar: a string unchanged, a number in the library's
// decimal form, "true"/"false", "" for null. Arrays and objects give their
// compact JSON text.
std::string JsonTextForm(const Json::Value& value);

// Replaces out with the text forms of the found member's elements (or of
// the member itself when it is not an array); true when out is not empty.
bool JsonToStringList(const Json::Value& root, std::string_view name,
                      std::vector<std::string>& out);

// The file form: default writer with tab indentation, members in byte
// order, LF line ends, non-ASCII as \u escapes of UTF-16 code units.
std::string JsonToStyledText(const Json::Value& value);

// The telemetry body form: no indentation or line breaks, UTF-8 as is.
std::string JsonToCompactText(const Json::Value& value);

// How reading a JSON file whose root should be an object went.
enum class JsonObjectFile { Read, Missing, Unusable };

// Reads and parses the file at path. kRead replaces root with an object
// (or null, for a file holding just "null"); kMissing means nothing is at
// the path; kUnusable sets why to the reason in plain words (unreadable,
// not JSON, another root). root is untouched unless kRead.
JsonObjectFile ReadJsonObjectFile(std::string_view path, Json::Value& root, std::string& why);

// Writes JsonToStyledText(value) with WriteTextFile; its result.
bool WriteJsonFile(const Json::Value& value, std::string_view path);

// Appends the text form of each element of the file's root array to
// names. False when the file cannot be read, does not parse or its root
// is not an array; true for an empty array.
bool ReadJsonStringList(std::string_view path, std::vector<std::string>& names);

// Writes names, in order, as a JSON array of strings in the file form.
bool WriteJsonStringList(std::string_view path, const std::vector<std::string>& names);
