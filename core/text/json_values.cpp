/*
 * Reads single members of a JSON object into typed variables. The ReadJson functions take a value
 * only if it already fits the wanted type, while the ConvertJson functions also accept what
 * jsoncpp can convert. Both return false for a missing or null member and write out only on
 * success, so a default set beforehand survives.
 */
#include "core/text/json_values.h"

#include <cstring>

namespace {

// The member, or null when obj is no object or lacks the key. find()
// itself would throw on an array or a scalar.
const Json::Value* Member(const Json::Value& obj, const char* key) {
  if (!obj.isObject() || key == nullptr) return nullptr;
  return obj.find(key, key + std::strlen(key));
}

// A present, non-null member that jsoncpp can convert to type.
const Json::Value* Convertible(const Json::Value& obj, const char* key, Json::ValueType type) {
  const Json::Value* value = Member(obj, key);
  // Null needs its own test: jsoncpp counts it as convertible and would yield "", false or 0.
  if (value == nullptr || value->isNull() || !value->isConvertibleTo(type)) return nullptr;
  return value;
}

}  // namespace

bool ReadJsonString(const Json::Value& obj, const char* key, std::string& out) {
  const Json::Value* value = Member(obj, key);
  if (value == nullptr || !value->isString()) return false;
  out = value->asString();
  return true;
}

bool ReadJsonBool(const Json::Value& obj, const char* key, bool& out) {
  const Json::Value* value = Member(obj, key);
  if (value == nullptr || !value->isBool()) return false;
  out = value->asBool();
  return true;
}

bool ReadJsonInt(const Json::Value& obj, const char* key, int32_t& out) {
  const Json::Value* value = Member(obj, key);
  // isInt tests the value as well as the kind: 3.0 is read as 3, while 2147483648 is refused.
  if (value == nullptr || !value->isInt()) return false;
  out = value->asInt();
  return true;
}

bool ReadJsonInt64(const Json::Value& obj, const char* key, int64_t& out) {
  const Json::Value* value = Member(obj, key);
  if (value == nullptr || !value->isInt64()) return false;
  out = value->asInt64();
  return true;
}

bool ReadJsonUInt64(const Json::Value& obj, const char* key, uint64_t& out) {
  const Json::Value* value = Member(obj, key);
  // Negative numbers are refused, so -1 does not wrap to a huge value.
  if (value == nullptr || !value->isUInt64()) return false;
  out = value->asUInt64();
  return true;
}

bool ReadJsonDouble(const Json::Value& obj, const char* key, double& out) {
  const Json::Value* value = Member(obj, key);
  // isDouble is true for every number, integers included.
  if (value == nullptr || !value->isDouble()) return false;
  // Integers beyond 2^53 may be rounded here.
  out = value->asDouble();
  return true;
}

bool ConvertJsonString(const Json::Value& obj, const char* key, std::string& out) {
  // Numbers and booleans become text, true giving "true"; arrays and objects are refused.
  const Json::Value* value = Convertible(obj, key, Json::stringValue);
  if (value == nullptr) return false;
  out = value->asString();
  return true;
}

bool ConvertJsonBool(const Json::Value& obj, const char* key, bool& out) {
  // Numbers count as true unless zero; strings are refused, even "true".
  const Json::Value* value = Convertible(obj, key, Json::booleanValue);
  if (value == nullptr) return false;
  out = value->asBool();
  return true;
}

bool ConvertJsonInt(const Json::Value& obj, const char* key, int32_t& out) {
  // Fractions are cut, 2.7 giving 2, and true gives 1; strings and numbers outside the 32-bit
  // range are refused.
  const Json::Value* value = Convertible(obj, key, Json::intValue);
  if (value == nullptr) return false;
  out = value->asInt();
  return true;
}
