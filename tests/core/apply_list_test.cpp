#include "core/versions/apply_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ApplyListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "apply_list.XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so it needs writable storage, and
    // pattern holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "apply_list.txt").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // anything reads it.
  void WriteRaw(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string ReadRaw() {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(ApplyListFile, ReadsBackWhatWasWritten) {
  ApplyList written;
  written.version = "10_5_2";
  written.fileList = {"z.dll", "data/a.pak", "data/\xc3\xa9.txt"};  // list order, not sorted
  WriteApplyList(path_, written);

  ApplyList read;
  // Filled beforehand to show that reading replaces the old entries instead of appending to them.
  read.fileList = {"stale"};
  ASSERT_TRUE(ReadApplyList(path_, read));
  EXPECT_EQ(read.version, written.version);
  EXPECT_EQ(read.fileList, written.fileList);
}

TEST_F(ApplyListFile, WritesOnlyWhenVersionAndFilesAreBothThere) {
  // Stands in for an earlier list: a write without a version or without files must leave it as it
  // is.
  WriteRaw("previous");
  const ApplyList nothingApplied{"10_5_2", {}};
  const ApplyList noVersion{"", {"a.dll"}};
  WriteApplyList(path_, nothingApplied);
  WriteApplyList(path_, noVersion);
  EXPECT_EQ(ReadRaw(), "previous");

  // With no earlier file, the same refused write must not create an empty one either.
  fs::remove(path_);
  WriteApplyList(path_, nothingApplied);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ApplyListFile, RefusesBadFiles) {
  const std::vector<std::string> kept = {"kept"};
  const std::vector<std::string> none;
  const struct {
    std::string label;
    std::string text;
    std::string version;                // what list.version holds afterwards
    std::vector<std::string> fileList;  // and list.fileList
  } cases[] = {
      {"fileList is an object", R"({"version": "2_0_0", "fileList": {}})", "2_0_0", kept},
      {"fileList is missing", R"({"version": "2_0_0"})", "2_0_0", kept},
      {"fileList names a traversal", R"({"version": "2_0_0", "fileList": ["../x"]})", "2_0_0",
       kept},
      {"fileList names an absolute path", R"({"version": "2_0_0", "fileList": ["/x"]})", "2_0_0",
       kept},
      {"fileList holds an array", R"({"version": "2_0_0", "fileList": [["a"]]})", "2_0_0", kept},
      // The file form escapes names as UTF-16, so bytes that are not UTF-8
      // would come back as other names.
      {"fileList names bytes that are not UTF-8",
       "{\"version\": \"2_0_0\", \"fileList\": [\"Game\xd2\x9a\x87\x9d\"]}", "2_0_0", kept},
      // Paths of no known version must not pass for the version in hand.
      {"version is missing", R"({"fileList": ["a"]})", "1_0_0", none},
      {"version is a number", R"({"version": 2, "fileList": ["a"]})", "1_0_0", none},
      {"root is an array", R"(["a"])", "1_0_0", kept},
      {"not JSON", "{", "1_0_0", kept},
  };
  for (const auto& c : cases) {
    WriteRaw(c.text);
    ApplyList list{"1_0_0", {"kept"}};
    EXPECT_FALSE(ReadApplyList(path_, list)) << c.label;
    EXPECT_EQ(list.version, c.version) << c.label;
    EXPECT_EQ(list.fileList, c.fileList) << c.label;
  }
  ApplyList list;
  EXPECT_FALSE(ReadApplyList((folder_ / "missing.txt").string(), list));
}

TEST_F(ApplyListFile, TakesTheTextFormOfScalarElements) {
  WriteRaw(R"({"version": "2_0_0", "fileList": ["a.dll", 5]})");
  ApplyList list;
  ASSERT_TRUE(ReadApplyList(path_, list));
  // The number 5 becomes "5", whereas a nested array is refused in the test above.
  EXPECT_EQ(list.fileList, (std::vector<std::string>{"a.dll", "5"}));
}

}  // namespace
