/*
 * Tests the JSON text layer: writing values in a tabbed and a compact form, parsing with limits,
 * searching for a member, and turning JSON into string lists. One fixture value feeds both
 * writers, so their outputs can be compared as two forms of the same data. The failure cases also
 * check what happens to the output argument, since callers may pass one that already holds a
 * value.
 */
#include "core/text/json_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace {

// Reads in binary mode so that the comparison sees the exact bytes, line ends included.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds one sample of each thing the writers treat differently: text from two-, three- and
// four-byte UTF-8, nested and empty containers, null, a real, and an integer below the 32-bit
// range.
Json::Value Fixture() {
  Json::Value root;
  root["name"] = "Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";  // Café 中文 😀
  root["Zeta"] = 1;
  root["list"].append("a/b.txt");
  root["list"].append(5);
  root["nested"]["enabled"] = true;
  root["nested"]["ratio"] = 0.5;
  root["nested"]["none"] = Json::Value();
  root["nested"]["empty"] = Json::Value(Json::arrayValue);
  root["size"] = Json::Int64{-3000000000};
  return root;
}

// Members in byte order ("Zeta" before "list"), tabs, LF, \u escapes of
// UTF-16 code units, no line end after the root.
const char kStyled[] =
    "{\n"
    "\t\"Zeta\" : 1,\n"
    "\t\"list\" : \n"
    "\t[\n"
    "\t\t\"a/b.txt\",\n"
    "\t\t5\n"
    "\t],\n"
    "\t\"name\" : \"Caf\\u00e9 \\u4e2d\\u6587 \\ud83d\\ude00\",\n"
    "\t\"nested\" : \n"
    "\t{\n"
    "\t\t\"empty\" : [],\n"
    "\t\t\"enabled\" : true,\n"
    "\t\t\"none\" : null,\n"
    "\t\t\"ratio\" : 0.5\n"
    "\t},\n"
    "\t\"size\" : -3000000000\n"
    "}";

TEST(JsonText, FileFormIsTheLibrarysTabForm) {
  // The emoji is U+1F600, above the 16-bit range, so it takes two escapes: 0x1F600 - 0x10000 =
  // 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give de00.
  EXPECT_EQ(JsonToStyledText(Fixture()), kStyled);
  coretest::ScratchFolder scratch;
  ASSERT_TRUE(WriteJsonFile(Fixture(), scratch / "EnvConfig.json"));
  EXPECT_EQ(Content(scratch / "EnvConfig.json"), kStyled);
  // The writer does not create the missing parent folder; it reports failure.
  EXPECT_FALSE(WriteJsonFile(Fixture(), scratch / "missing/EnvConfig.json"));
}

TEST(JsonText, CompactFormKeepsUtf8) {
  EXPECT_EQ(JsonToCompactText(Fixture()),
            "{\"Zeta\":1,\"list\":[\"a/b.txt\",5],"
            "\"name\":\"Caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\","
            "\"nested\":{\"empty\":[],\"enabled\":true,\"none\":null,\"ratio\":0.5},"
            "\"size\":-3000000000}");
}

// Accepts a byte-order mark, comments, trailing commas and text after the root. The limits are
// tested from both sides, so that real files pass while extreme input is refused without an
// exception.
TEST(JsonText, ParseTakesTheDefaultReadersLeniencyAndFailsCleanly) {
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(
      ParseJsonText("\xEF\xBB\xBF// channel file\n"
                    "{ /* inline */ \"a\": [1, 2,], \"b\": 1, \"b\": 2, } trailing text",
                    root, errors))
      << errors;
  EXPECT_EQ(root["a"].size(), 2u);
  EXPECT_EQ(root["b"].asInt(), 2);  // the last duplicate wins

  // nested(3) gives "[[[]]]". A depth of 1000 is the last one accepted; 1001 appears among the
  // failures.
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(ParseJsonText(nested(1000), root, errors));
  // packed(3) gives "[0,0,0]", about two characters per value. 60000 values still parse, and
  // 100000 are refused.
  const auto packed = [](int count) {
    std::string text = "[0";
    for (int i = 1; i < count; ++i) text += ",0";
    return text + "]";
  };
  EXPECT_TRUE(ParseJsonText(packed(60000), root, errors));
  // A map of 100000 files with one-letter names is not packed.
  std::string map = "{";
  for (int i = 0; i < 100000; ++i) {
    // Each entry is 56 characters long, so the values are spread far thinner than in packed(). The
    // keys repeat through ten digits, which makes most entries duplicates, but the text still has
    // to be parsed in full.
    map += "\"" + std::to_string(i % 10) +
           "\":{\"md5\":\"0cc175b9c0f1b6a831c399e269772661\",\"size\":1},";
  }
  EXPECT_TRUE(ParseJsonText(map + "\"v\":1}", root, errors)) << errors;

  const struct {
    std::string text;
    bool reportsError;
  } failures[] = {
      {nested(1001), true},  // the library throws here; we must not
      {"{\"a\": }", true},
      // Tiny values packed past what a real text holds: refused unparsed.
      {packed(100000), true},
      {"", false},  // not parsed at all
  };
  for (const auto& c : failures) {
    // A failed parse must leave the caller's value as it was, here the string "kept".
    Json::Value kept = "kept";
    errors.clear();
    // Only the first 20 characters are printed, as some of these texts are very long.
    EXPECT_FALSE(ParseJsonText(c.text, kept, errors)) << c.text.substr(0, 20);
    EXPECT_EQ(kept, Json::Value("kept"));
    EXPECT_EQ(!errors.empty(), c.reportsError) << c.text.substr(0, 20);
  }
}

// The search looks at the root's own members first and then one level down, into objects that sit
// directly in an array member. "key0" shows that a longer name does not match.
TEST(FindJsonMember, SearchesArraysOfObjectsButNotNestedObjects) {
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJsonText(R"({
      "B": [5, {"key": "upper"}],
      "a": [{"key": "lower"}],
      "c": {"key": "inside an object"},
      "key0": null
    })",
                            root, errors));
  Json::Value out;
  // Members are visited in byte order, so "B" comes before "a" although both hold a match. The
  // number 5 in front of the object is skipped.
  EXPECT_TRUE(FindJsonMember(root, "key", out));
  EXPECT_EQ(out, Json::Value("upper"));  // "B" sorts before "a"

  const struct {
    const char* text;
    const char* name;
    bool found;
  } cases[] = {
      {R"({"c": {"key": 1}})", "key", false},
      {R"({"key": null, "z": [{"key": 2}]})", "key", true},  // a null member is passed over
      {R"({"z": [[{"key": 3}]]})", "key", false},            // arrays in arrays are not objects
      {R"([{"key": 4}])", "key", false},                     // the root must be an object
      {R"(5)", "key", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ParseJsonText(c.text, root, errors)) << c.text;
    // Reset for each case, so a failed search can be shown to leave the output alone.
    out = "untouched";
    EXPECT_EQ(FindJsonMember(root, c.name, out), c.found) << c.text;
    if (!c.found) {
      EXPECT_EQ(out, Json::Value("untouched")) << c.text;
    }
  }
}

// A single value gives a list of one, null gives an empty text and an object gives its compact
// form.
TEST(JsonToStringList, TextFormsOfTheFoundMember) {
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJsonText(R"({"one": 5, "many": ["x", 2, true, 1.5, null, {"k": 1}],
                               "none": [], "DlcAddr": "http://a.invalid/"})",
                            root, errors));
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"one", {"5"}},
      {"many", {"x", "2", "true", "1.5", "", "{\"k\":1}"}},
      {"DlcAddr", {"http://a.invalid/"}},
      {"none", {}},
      {"missing", {}},
  };
  for (const auto& c : cases) {
    // The old content must vanish even when nothing is found. An empty array and a missing member
    // both return false with an empty list.
    std::vector<std::string> out = {"stale"};
    EXPECT_EQ(JsonToStringList(root, c.name, out), !c.texts.empty()) << c.name;
    EXPECT_EQ(out, c.texts) << c.name;
  }
}

TEST(JsonStringList, RoundTripAndRefusals) {
  coretest::ScratchFolder scratch;
  const std::string file = scratch / "cef_update.txt";
  const std::vector<std::string> names = {"cef/locales/zh-TW.pak", "fonts/\xE4\xB8\xAD.ttf"};
  ASSERT_TRUE(WriteJsonStringList(file, names));
  EXPECT_EQ(Content(file), "[\n\t\"cef/locales/zh-TW.pak\",\n\t\"fonts/\\u4e2d.ttf\"\n]");

  std::vector<std::string> read = {"kept"};
  // Reading appends, unlike JsonToStringList, which replaces: "kept" stays in front of the two
  // names.
  EXPECT_TRUE(ReadJsonStringList(file, read));
  EXPECT_EQ(read, (std::vector<std::string>{"kept", names[0], names[1]}));

  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"[]", true}, {"{\"a\": 1}", false}, {"[1,", false}, {"", false}};
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read back.
    std::ofstream(file, std::ios::trunc) << c.text;
    std::vector<std::string> out;
    // An empty array is a successful read of no names, while an empty file is a failure.
    EXPECT_EQ(ReadJsonStringList(file, out), c.ok) << c.text;
  }
  std::vector<std::string> out;
  EXPECT_FALSE(ReadJsonStringList(scratch / "missing.txt", out));
}

}  // namespace
