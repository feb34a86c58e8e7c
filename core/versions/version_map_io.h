// Reading version maps from their two file forms, the diff that turns a
// local and a remote map into what to fetch and what to delete, and the
// version field of a map file. Pure functions and plain file reads; any
// thread, callers own the maps they pass.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/versions/version_map.h"

// The pseudo-entry of the root form that holds the map's version text.
inline constexpr const char kVersionEntryName[] = "version";

// Fills map from a parsed value: the entries of "list" when present and not
// null, else those of the root (where "version" is the pseudo-entry). A
// reply that cannot be trusted gives false, an error text and an untouched
// map: a root, "list" or entry that is not an object, an entry name that is
// not a safe relative path, an "md5" that is not a 32-digit lowercase hex
// text, a "size" that is not an integer in the 32-bit range, a file's
// "size" below 0, or of 0 with any md5 but that of no bytes (such a file is
// made without a request), a "version" that is neither a text nor an
// object. A missing or null "md5" reads as empty, "size" as 0; a null entry
// is skipped.
bool VersionMapFromJson(const Json::Value& root, VersionMap& map, std::string& errors);

// Parses text and fills map; false for an empty text, a JSON error or a map
// VersionMapFromJson refuses, and map is then untouched.
bool ParseVersionMap(const std::string& text, VersionMap& map, std::string& errors);

// Empties map, then reads and parses the file; false when it cannot be read
// or does not parse.
bool LoadVersionMapFile(const std::string& path, VersionMap& map, std::string& errors);

// True when the bytes are a non-empty text that parses as JSON.
bool IsValidJsonBuffer(const char* bytes, size_t length, std::string& errors);

// The md5 of the map's "version" entry, or empty without one.
std::string VersionOfMap(const VersionMap& map);

// The first "version" member of the file (depth-first, as FindJsonMember
// searches): its text when a string, else the text form of its "md5"
// (empty when missing, an object or a list). The fallback when the file
// cannot be read or parsed.
std::string ReadVersionField(const std::string& path, const std::string& fallback);

// toFetch is emptied and receives the remote entries that local lacks or
// holds with another md5; the paths only local has are appended to
// toDelete. local is consumed: every entry remote also has is removed from
// it. "version" is never fetched.
void DiffVersionMaps(VersionMap& local, const VersionMap& remote, VersionMap& toFetch,
                     std::vector<std::string>& toDelete);
