// The ".cfg" side file: its exact form, what a load keeps, and when a load
// removes the file with its side file.
#include "download/resume_cfg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/files/file_read.h"
#include "core/scratch_folder.h"

namespace {

// The raw side files below spell this value out again, so a change here has to be made there too.
constexpr char kMd5[] = "0123456789abcdef0123456789abcdef";

class ResumeCfgTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) { return folder_ / name; }
  static void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a load reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  coretest::ScratchFolder folder_;
};

TEST_F(ResumeCfgTest, WritesTheTabIndentedFormAndReadsItBack) {
  const std::string file = Path("sub/big.bin");
  // Both ends of a chunk are inclusive, and begin is the next byte still wanted: chunk 0 has
  // 33554431 - 33554422 + 1 = 10 bytes left, and chunk 1 starts right after it at 32 MiB.
  const std::vector<ChunkInfo> chunks = {{0, 33554422, 33554431}, {1, 33554432, 41943039}};
  ASSERT_TRUE(SaveResumeCfg(file, kMd5, chunks));
  std::string text;
  ASSERT_TRUE(ReadTextFile(file + ".cfg", text));
  // Compared byte for byte: tabs for indentation, a blank on both sides of each colon, keys in
  // alphabetical order and no newline at the end.
  EXPECT_EQ(text,
            "{\n\t\"infoList\" : \n\t[\n\t\t{\n\t\t\t\"begin\" : 33554422,\n\t\t\t\"end\" : "
            "33554431,\n\t\t\t\"index\" : 0\n\t\t},\n\t\t{\n\t\t\t\"begin\" : 33554432,\n\t\t\t"
            "\"end\" : 41943039,\n\t\t\t\"index\" : 1\n\t\t}\n\t],\n\t\"md5\" : "
            "\"0123456789abcdef0123456789abcdef\"\n}");
  // A successful save may not leave its temporary file behind.
  EXPECT_FALSE(Exists(file + ".cfg.tmp"));

  std::vector<ChunkInfo> loaded;
  EXPECT_EQ(LoadResumeCfg(file, kMd5, loaded), ResumeCfgLoad::Open);
  EXPECT_EQ(loaded, chunks);
  EXPECT_TRUE(ResumeCfgMatchesMd5(file, kMd5));
  EXPECT_FALSE(ResumeCfgMatchesMd5(file, "ffffffffffffffffffffffffffffffff"));
}

// Of the four chunks one is kept. Chunk 0 begins at 11, past its end 10, so it is finished; chunk
// 2 has text for a number; chunk 3 has values that do not fit in 32 bits. Dropping them does not
// spoil the load: one open chunk is enough for Open.
TEST_F(ResumeCfgTest, KeepsOnlyOpenChunks) {
  const std::string file = Path("a.bin");
  Write(file + ".cfg", std::string("{\"md5\":\"") + kMd5 +
                           "\",\"infoList\":[{\"index\":0,\"begin\":11,\"end\":10},"
                           "{\"index\":1,\"begin\":20,\"end\":29},{\"index\":2,\"begin\":\"x\","
                           "\"end\":5},{\"index\":3,\"begin\":5000000000,\"end\":5000000001}]}");
  std::vector<ChunkInfo> loaded;
  ASSERT_EQ(LoadResumeCfg(file, kMd5, loaded), ResumeCfgLoad::Open);
  EXPECT_EQ(loaded, (std::vector<ChunkInfo>{{1, 20, 29}}));
}

// Every chunk past its end: the run ended before the md5 check, so the
// file is whole and stays for the check.
TEST_F(ResumeCfgTest, AllChunksFinishedMeansCheckTheFile) {
  const std::string file = Path("whole.bin");
  Write(file, "whole");
  // A begin one past the end means no bytes are left: for chunk 0, 33554431 - 33554432 + 1 = 0.
  ASSERT_TRUE(SaveResumeCfg(file, kMd5, {{0, 33554432, 33554431}, {1, 41943040, 41943039}}));
  std::vector<ChunkInfo> loaded;
  // The list is empty here just as it is for Unusable, so a caller has to go by the returned value
  // to know whether the file is whole.
  EXPECT_EQ(LoadResumeCfg(file, kMd5, loaded), ResumeCfgLoad::Finished);
  EXPECT_TRUE(loaded.empty());
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(Exists(file + ".cfg"));
}

// A side file of another version, or one without a chunk that reads, takes
// the partial file with it; one that cannot be read or parsed leaves both.
TEST_F(ResumeCfgTest, RemovesTheFileOnlyWhenTheSideFileSpeaksForAnotherState) {
  struct Case {
    // The name is also the file's name in the scratch folder, which keeps the cases from touching
    // each other's files.
    const char* name;
    const char* cfg;  // nullptr: no side file
    bool removed;
  } cases[] = {
      {"other_md5",
       "{\"md5\":\"ffffffffffffffffffffffffffffffff\",\"infoList\":[{\"index\":0,"
       "\"begin\":0,\"end\":9}]}",
       true},
      {"no_chunk", "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[]}", true},
      {"no_chunk_reads",
       "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":[{\"index\":0,"
       "\"begin\":\"x\",\"end\":9}]}",
       true},
      {"no_array", "{\"md5\":\"0123456789abcdef0123456789abcdef\",\"infoList\":3}", true},
      {"md5_not_text", "{\"md5\":5,\"infoList\":[]}", true},
      {"not_json", "{\"md5\":", false},
      {"missing", nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string file = Path(c.name);
    Write(file, "partial");
    if (c.cfg != nullptr) Write(file + ".cfg", c.cfg);
    std::vector<ChunkInfo> loaded;
    // The seven cases look alike to the caller, Unusable with an empty list; what differs is
    // whether the partial file and its side file are still on disk afterwards.
    EXPECT_EQ(LoadResumeCfg(file, kMd5, loaded), ResumeCfgLoad::Unusable) << c.name;
    EXPECT_TRUE(loaded.empty()) << c.name;
    EXPECT_EQ(!Exists(file), c.removed) << c.name;
    if (c.cfg != nullptr) {
      EXPECT_EQ(!Exists(file + ".cfg"), c.removed) << c.name;
    }
    // Asked after the load, so where the side file was removed this also covers the answer for one
    // that does not exist.
    EXPECT_FALSE(ResumeCfgMatchesMd5(file, kMd5)) << c.name;
  }
}

}  // namespace
