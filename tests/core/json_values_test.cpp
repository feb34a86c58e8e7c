/*
 * Contrasts two families of member access on JSON objects. The Read functions accept a member only
 * when its type fits and otherwise leave the output alone, while the Convert functions also
 * translate between types where the library allows it. Both run over the same parsed fixture, so
 * one key can be compared across the tables: "frac" is refused as an integer by the first and
 * truncated to 5 by the second.
 */
#include "core/text/json_values.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/json_text.h"

namespace {

// Uses EXPECT because an ASSERT returns without a value, which a function with a result does not
// allow.
Json::Value Fixture() {
  Json::Value root;
  std::string errors;
  EXPECT_TRUE(ParseJsonText(R"({
      "int": 5, "whole": 5.0, "frac": 5.5, "big": 3e10, "neg": -1, "u64": 18446744073709551615,
      "text": "7", "word": "abc", "yes": true, "null": null, "obj": {}, "arr": [1]
    })",
                            root, errors));
  return root;
}

// Which members each reader takes; every other member leaves the output.
TEST(JsonValues, ReadersTakeOnlyQualifyingMembers) {
  // The numbers sit on either side of the type limits: 3e10 is whole but exceeds the 32-bit
  // maximum 2147483647, and 18446744073709551615 fits only the unsigned 64-bit type.
  const Json::Value obj = Fixture();
  const struct {
    const char* key;
    bool asInt, asInt64, asUInt64, asBool, asString, asDouble;
  } cases[] = {
      {"int", true, true, true, false, false, true},
      {"whole", true, true, true, false, false, true},  // an integral real counts
      {"frac", false, false, false, false, false, true},
      {"big", false, true, true, false, false, true},
      {"neg", true, true, false, false, false, true},
      {"u64", false, false, true, false, false, true},
      {"text", false, false, false, false, true, false},
      {"yes", false, false, false, true, false, false},
      {"null", false, false, false, false, false, false},
      {"obj", false, false, false, false, false, false},
      {"arr", false, false, false, false, false, false},
      {"missing", false, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The outputs start with values that a reader would not produce from these members, so a write
    // on refusal shows up below.
    int32_t i = 42;
    int64_t i64 = 42;
    uint64_t u64 = 42;
    bool b = false;
    std::string s = "default";
    double d = 42;
    EXPECT_EQ(ReadJsonInt(obj, c.key, i), c.asInt) << c.key;
    EXPECT_EQ(ReadJsonInt64(obj, c.key, i64), c.asInt64) << c.key;
    EXPECT_EQ(ReadJsonUInt64(obj, c.key, u64), c.asUInt64) << c.key;
    EXPECT_EQ(ReadJsonBool(obj, c.key, b), c.asBool) << c.key;
    EXPECT_EQ(ReadJsonString(obj, c.key, s), c.asString) << c.key;
    EXPECT_EQ(ReadJsonDouble(obj, c.key, d), c.asDouble) << c.key;
    if (!c.asInt) {
      EXPECT_EQ(i, 42) << c.key;
    }
    if (!c.asString) {
      EXPECT_EQ(s, "default") << c.key;
    }
  }
  // The table checks only acceptance, so the values themselves are compared here: 5.0 arrives as
  // 5, and the largest unsigned number loses no digits.
  int32_t whole = 0;
  uint64_t u64 = 0;
  ReadJsonInt(obj, "whole", whole);
  ReadJsonUInt64(obj, "u64", u64);
  EXPECT_EQ(whole, 5);
  EXPECT_EQ(u64, UINT64_MAX);
}

// The boolean column follows from the number being nonzero, so 5.5 and -1 are both true. Text
// converts to neither a number nor a boolean, not even "7".
TEST(JsonValues, ConvertersFollowTheLibrarysRules) {
  const Json::Value obj = Fixture();
  const struct {
    const char* key;
    bool intOk;
    int32_t intValue;
    bool boolOk;
    bool boolValue;
    bool textOk;
    std::string text;
  } cases[] = {
      {"frac", true, 5, true, true, true, "5.5"},  // a real is truncated
      {"neg", true, -1, true, true, true, "-1"},
      {"yes", true, 1, true, true, true, "true"},
      {"big", false, 0, true, true, true, "30000000000.0"},  // beyond 32 bits
      {"text", false, 0, false, false, true, "7"},           // no text to number
      {"null", false, 0, false, false, false, ""},
      {"obj", false, 0, false, false, false, ""},
      {"missing", false, 0, false, false, false, ""},
  };
  for (const auto& c : cases) {
    // Fresh zero values for each case: where a conversion is refused, the table expects exactly
    // these, so they also show that nothing was written.
    int32_t i = 0;
    bool b = false;
    std::string s;
    EXPECT_EQ(ConvertJsonInt(obj, c.key, i), c.intOk) << c.key;
    EXPECT_EQ(ConvertJsonBool(obj, c.key, b), c.boolOk) << c.key;
    EXPECT_EQ(ConvertJsonString(obj, c.key, s), c.textOk) << c.key;
    EXPECT_EQ(i, c.intValue) << c.key;
    EXPECT_EQ(b, c.boolValue) << c.key;
    EXPECT_EQ(s, c.text) << c.key;
  }
}

// Both families must check for an object before looking up the key and answer false for anything
// else, a null value included.
TEST(JsonValues, NonObjectsReadAsEmpty) {
  // jsoncpp itself throws on member lookup in an array or a scalar.
  for (const Json::Value& notObject :
       {Json::Value(5), Json::Value("text"), Json::Value(Json::arrayValue), Json::Value()}) {
    std::string s;
    int32_t i = 0;
    EXPECT_FALSE(ReadJsonString(notObject, "key", s));
    EXPECT_FALSE(ConvertJsonInt(notObject, "key", i));
  }
}

}  // namespace
