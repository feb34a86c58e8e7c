#include "core/versions/version_map_io.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/text/json_text.h"

namespace {

namespace fs = std::filesystem;

const std::string kMd5A(32, 'a');
const std::string kMd5B(32, 'b');
const std::string kMd5C(32, 'c');
const std::string kMd5D(32, 'd');
const std::string kMd5OfNothing = "d41d8cd98f00b204e9800998ecf8427e";

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "version_map_io.XXXXXX").string();
    // mkdtemp replaces the X characters in this very buffer, so the string must be writable and
    // holds the real folder name only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  fs::path folder_;
};

const std::string kListForm = R"({
  "version": "10_5_2",
  "list": {
    "bin/game.dll": {"md5": ")" +
                              kMd5A + R"(", "size": 2147483647},
    "data/a b.pak": {"md5": ")" +
                              kMd5OfNothing + R"(", "size": 0}
  }
})";

using VersionMapFile = TempFolder;

TEST_F(VersionMapFile, ListFormHasNoVersionEntryButTheFieldReadsIt) {
  const std::string path = Write("version_map.txt", kListForm);
  VersionMap map;
  std::string errors;
  ASSERT_TRUE(LoadVersionMapFile(path, map, errors)) << errors;
  const VersionMap expected = {{"bin/game.dll", {kMd5A, 2147483647}},
                               {"data/a b.pak", {kMd5OfNothing, 0}}};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(VersionOfMap(map), "");
  EXPECT_EQ(ReadVersionField(path, "fallback"), "10_5_2");
}

TEST_F(VersionMapFile, RootFormKeepsVersionAsPseudoEntry) {
  const std::string path = Write("map.txt", R"({
    "version": {"md5": "3_1_4", "size": 7},
    "a.txt": {"md5": ")" + kMd5A + R"(", "size": 12},
    "b.txt": {"size": 5.0},
    "c.txt": {"md5": ")" + kMd5OfNothing + R"("}
  })");
  VersionMap map;
  std::string errors;
  ASSERT_TRUE(LoadVersionMapFile(path, map, errors)) << errors;
  const VersionMap expected = {{"version", {"3_1_4", 7}},
                               {"a.txt", {kMd5A, 12}},
                               {"b.txt", {"", 5}},  // md5 missing: empty; an integral real
                               {"c.txt", {kMd5OfNothing, 0}}};  // size missing: 0
  EXPECT_EQ(map, expected);
  EXPECT_EQ(VersionOfMap(map), "3_1_4");
  EXPECT_EQ(ReadVersionField(path, "fallback"), "3_1_4");
}

// A null list counts as absent, and a null member such as "gone" gives no entry. A plain version
// string lands in the md5 field with size 0. The stale entry shows that success replaces the map.
TEST(VersionMapFromJson, NullListTakesTheRootAndAStringVersionIsThePseudoEntry) {
  Json::Value root;
  std::string errors;
  ASSERT_TRUE(ParseJsonText(R"({"list": null, "version": "1_2_3", "gone": null})", root, errors));
  VersionMap map = {{"stale", {kMd5A, 1}}};
  ASSERT_TRUE(VersionMapFromJson(root, map, errors)) << errors;
  EXPECT_EQ(map, (VersionMap{{"version", {"1_2_3", 0}}}));
}

TEST(ParseVersionMap, RefusesUntrustedMapsAndLeavesTheMapUntouched) {
  const auto entry = [](const std::string& name) {
    Json::Value root(Json::objectValue);
    root["list"][name]["md5"] = kMd5A;
    root["list"][name]["size"] = 1;
    return JsonToCompactText(root);
  };
  const struct {
    std::string label;
    std::string text;
  } cases[] = {
      {"traversal", entry("../x")},
      {"inner traversal", entry("a/../../x")},
      {"absolute", entry("/etc/x")},
      {"backslash", entry("a\\b")},
      {"colon", entry("c:x")},
      {"control character", entry("a\nb")},
      {"nul byte", entry(std::string("a\0b", 3))},
      {"empty segment", entry("a//b")},
      {"trailing slash", entry("a/")},
      {"empty name", entry("")},
      {"dot segment", entry("./a")},
      {"root form traversal", R"({"../x": {"md5": ")" + kMd5A + R"(", "size": 1}})"},
      {"root is an array", "[]"},
      {"root is a number", "5"},
      {"list is an array", R"({"list": []})"},
      {"list is a text", R"({"list": "x"})"},
      {"entry is a text", R"({"list": {"a": "x"}})"},
      {"md5 is an object", R"({"list": {"a": {"md5": {}}}})"},
      {"md5 is a number", R"({"list": {"a": {"md5": 5}}})"},
      {"md5 is upper case", R"({"list": {"a": {"md5": ")" + std::string(32, 'A') + R"("}}})"},
      {"md5 names a path", R"({"list": {"a": {"md5": "../../etc/passwd"}}})"},
      {"size above 32 bits", R"({"list": {"a": {"size": 2147483648}}})"},
      {"size below 32 bits", R"({"list": {"a": {"size": -2147483649}}})"},
      {"size is huge", R"({"list": {"a": {"size": 1e300}}})"},
      {"size is fractional", R"({"list": {"a": {"size": 1.5}}})"},
      {"size is a text", R"({"list": {"a": {"size": "12"}}})"},
      {"size is a switch", R"({"list": {"a": {"size": true}}})"},
      {"size is negative", R"({"list": {"a": {"md5": ")" + kMd5A + R"(", "size": -1}}})"},
      // A file of no bytes is made without a request: only the md5 of no
      // bytes fits it.
      {"size 0 with the md5 of content",
       R"({"list": {"a": {"md5": ")" + kMd5A + R"(", "size": 0}}})"},
      {"size missing with the md5 of content", R"({"a": {"md5": ")" + kMd5A + R"("}})"},
      {"size 0 without md5", R"({"list": {"a": {"size": 0}}})"},
      {"version is a number", R"({"version": 5, "list": {}})"},
      {"version is an array", R"({"version": [], "a.txt": {}})"},
  };
  for (const auto& c : cases) {
    VersionMap map = {{"kept", {kMd5B, 9}}};
    std::string errors;
    EXPECT_FALSE(ParseVersionMap(c.text, map, errors)) << c.label;
    EXPECT_FALSE(errors.empty()) << c.label;
    EXPECT_EQ(map, (VersionMap{{"kept", {kMd5B, 9}}})) << c.label;
  }
}

TEST(ParseVersionMap, ErrorTextShowsControlCharactersEscaped) {
  VersionMap map;
  std::string errors;
  EXPECT_FALSE(ParseVersionMap("{\"list\": {\"a\\u001bb\": {}}}", map, errors));
  // The JSON escape decodes to a single ESC byte. The message must show it as the four characters
  // \x1b, so that raw control bytes do not reach a log or terminal.
  EXPECT_NE(errors.find("a\\x1bb"), std::string::npos) << errors;
}

TEST(ParseVersionMap, EmptyOrBrokenTextFails) {
  VersionMap map = {{"kept", {kMd5B, 9}}};
  std::string errors;
  EXPECT_FALSE(ParseVersionMap("", map, errors));
  EXPECT_FALSE(ParseVersionMap("{\"list\": {", map, errors));
  EXPECT_FALSE(errors.empty());
  EXPECT_EQ(map.size(), 1u);
}

// Unlike ParseVersionMap, loading from a file drops the old content first. After a failure,
// whether the file is missing or its content is refused, the caller holds an empty map and not the
// previous one.
TEST_F(VersionMapFile, LoadEmptiesTheMapEvenWhenItFails) {
  VersionMap map = {{"kept", {kMd5B, 9}}};
  std::string errors;
  EXPECT_FALSE(LoadVersionMapFile((folder_ / "missing.txt").string(), map, errors));
  EXPECT_TRUE(map.empty());

  map = {{"kept", {kMd5B, 9}}};
  EXPECT_FALSE(LoadVersionMapFile(Write("bad.txt", R"({"list": {"../x": {}}})"), map, errors));
  EXPECT_TRUE(map.empty());
}

TEST(IsValidJsonBuffer, NeedsNonEmptyParsableBytes) {
  std::string errors;
  EXPECT_TRUE(IsValidJsonBuffer("{\"a\": 1}", 8, errors));
  EXPECT_TRUE(IsValidJsonBuffer("[1, 2,]", 7, errors));  // the default reader's leniency
  EXPECT_FALSE(IsValidJsonBuffer("", 0, errors));
  // A null pointer with length zero is answered like empty text.
  EXPECT_FALSE(IsValidJsonBuffer(nullptr, 0, errors));
  EXPECT_FALSE(IsValidJsonBuffer("{\"a\": }", 7, errors));
  EXPECT_FALSE(errors.empty());
  // Only the given length counts: the bytes after it are not read.
  EXPECT_FALSE(IsValidJsonBuffer("{\"a\": 1}", 4, errors));
}

TEST_F(VersionMapFile, VersionFieldFallsBackAndSearchesLikeFindJsonMember) {
  const struct {
    std::string label;
    std::string text;  // empty: no file at all
    std::string expected;
  } cases[] = {
      {"missing file", "", "1.0.0"},
      {"unparsable", "{", "1.0.0"},
      {"no version", R"({"list": {}})", "1.0.0"},
      {"null version", R"({"version": null})", "1.0.0"},
      {"object without md5", R"({"version": {"size": 1}})", ""},
      {"md5 is a number", R"({"version": {"md5": 10077}})", "10077"},
      {"md5 is a switch", R"({"version": {"md5": true}})", "true"},
      {"md5 is an object", R"({"version": {"md5": {"a": 1}}})", ""},
      {"number", R"({"version": 5})", ""},
      {"inside an array element", R"({"items": [{"version": "4_5_6"}]})", "4_5_6"},
      {"not inside a nested object", R"({"inner": {"version": "4_5_6"}})", "1.0.0"},
  };
  for (const auto& c : cases) {
    const std::string path =
        c.text.empty() ? (folder_ / "missing.txt").string() : Write("field.txt", c.text);
    EXPECT_EQ(ReadVersionField(path, "1.0.0"), c.expected) << c.label;
  }
}

TEST(DiffVersionMaps, EmptyLocalFetchesEverythingButVersion) {
  VersionMap local;
  const VersionMap remote = {{"version", {"1_2_3", 0}}, {"a", {kMd5A, 1}}, {"b", {kMd5B, 2}}};
  // The fetch map is rebuilt by each call, so the stale entry must be gone.
  VersionMap toFetch = {{"stale", {kMd5C, 3}}};
  std::vector<std::string> toDelete;
  DiffVersionMaps(local, remote, toFetch, toDelete);
  EXPECT_EQ(toFetch, (VersionMap{{"a", {kMd5A, 1}}, {"b", {kMd5B, 2}}}));
  EXPECT_TRUE(toDelete.empty());
}

// Each remote name is taken out of the local map as it is compared, so what remains there, here
// only c, is what has to be deleted. Deletions are added behind "earlier", whereas the fetch map
// is replaced.
TEST(DiffVersionMaps, FetchesChangedAndNewDeletesLocalOnlyAndConsumesLocal) {
  VersionMap local = {{"a", {kMd5A, 1}}, {"b", {kMd5B, 2}}, {"c", {kMd5C, 3}}};
  // b changes md5; a keeps its md5 with another size, which does not count.
  const VersionMap remote = {{"a", {kMd5A, 100}}, {"b", {kMd5D, 2}}, {"d", {kMd5D, 4}}};
  VersionMap toFetch;
  std::vector<std::string> toDelete = {"earlier"};
  DiffVersionMaps(local, remote, toFetch, toDelete);
  EXPECT_EQ(toFetch, (VersionMap{{"b", {kMd5D, 2}}, {"d", {kMd5D, 4}}}));
  EXPECT_EQ(toDelete, (std::vector<std::string>{"earlier", "c"}));
  EXPECT_EQ(local, (VersionMap{{"c", {kMd5C, 3}}}));
}

// A version on both sides is taken out of the local map without being fetched, even when its text
// differs. If the remote map has none, it stays behind like any other local name and ends up among
// the deletions.
TEST(DiffVersionMaps, VersionIsNeverFetchedAndALocalOnlyVersionIsDeleted) {
  VersionMap local = {{"version", {"1_0_0", 0}}, {"a", {kMd5A, 1}}};
  const VersionMap remote = {{"a", {kMd5A, 1}}};
  VersionMap toFetch;
  std::vector<std::string> toDelete;
  DiffVersionMaps(local, remote, toFetch, toDelete);
  EXPECT_TRUE(toFetch.empty());
  EXPECT_EQ(toDelete, (std::vector<std::string>{"version"}));

  // The first call used up the local entries and added to the deletions, so both are reset before
  // the second comparison.
  local = {{"version", {"1_0_0", 0}}, {"a", {kMd5A, 1}}};
  const VersionMap newer = {{"version", {"2_0_0", 0}}, {"a", {kMd5A, 1}}};
  toDelete.clear();
  DiffVersionMaps(local, newer, toFetch, toDelete);
  EXPECT_TRUE(toFetch.empty());
  EXPECT_TRUE(toDelete.empty());
}

}  // namespace
