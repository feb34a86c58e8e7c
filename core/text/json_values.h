// Typed reads of object members that never throw: a missing member or one
// that does not qualify gives false and leaves the output as it was, so
// callers keep their defaults. Any thread.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>

// obj that is not an object reads as having no members.
// Strict reads: the member must have the expected JSON type.
//   String: a JSON string.        Bool: true or false only (not 0/1).
//   Int / Int64 / UInt64: a number whose value is whole and within the
//   type's range, written as an integer or as a real (5 and 5.0 qualify,
//   5.5 and 3e10 for Int do not); jsoncpp's isInt/isInt64/isUInt64.
//   Double: any number.
bool ReadJsonString(const Json::Value& obj, const char* key, std::string& out);
bool ReadJsonBool(const Json::Value& obj, const char* key, bool& out);
bool ReadJsonInt(const Json::Value& obj, const char* key, int32_t& out);
bool ReadJsonInt64(const Json::Value& obj, const char* key, int64_t& out);
bool ReadJsonUInt64(const Json::Value& obj, const char* key, uint64_t& out);
bool ReadJsonDouble(const Json::Value& obj, const char* key, double& out);

// Converting reads, jsoncpp's usual rules, for a member that is present
// and not null: a number or switch to its text; a number to a switch
// (non-zero is true); a switch to 0/1; a real in range truncated to 32
// bits. What jsoncpp cannot convert (an array or object, a text where a
// number or switch is wanted, a number out of range) reads as absent.
bool ConvertJsonString(const Json::Value& obj, const char* key, std::string& out);
bool ConvertJsonBool(const Json::Value& obj, const char* key, bool& out);
bool ConvertJsonInt(const Json::Value& obj, const char* key, int32_t& out);
