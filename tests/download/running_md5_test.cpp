// The md5 computed while a file arrives must equal the md5 of the file on
// disk, whatever order its pieces were written in.
#include "download/running_md5.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/scratch_folder.h"
#include "download/fake_content_server.h"

namespace dltest {
namespace {

TEST(RunningMd5Test, MatchesTheFileForAnyOrderOfWrites) {
  coretest::ScratchFolder folder;
  const std::string content = MakeContent(300000, 41);
  struct Piece {
    int64_t offset, size;
  };
  // In order; the second half first; a middle piece last.
  const std::vector<std::vector<Piece>> orders = {
      {{0, 100000}, {100000, 200000}},
      {{150000, 150000}, {0, 150000}},
      {{0, 50000}, {200000, 100000}, {50000, 150000}},
  };
  for (size_t i = 0; i < orders.size(); ++i) {
    const std::string path = folder / ("f" + std::to_string(i));
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
    RunningMd5 hash;
    std::vector<bool> written(300000, false);
    for (const Piece& piece : orders[i]) {
      ASSERT_EQ(
          pwrite(fd, content.data() + piece.offset, static_cast<size_t>(piece.size), piece.offset),
          piece.size);
      hash.Written(piece.offset, content.data() + piece.offset, static_cast<size_t>(piece.size));
      // As the engine does: catch up only to where every byte is written.
      std::fill(written.begin() + piece.offset, written.begin() + piece.offset + piece.size, true);
      const auto hole = std::find(written.begin(), written.end(), false);
      hash.CatchUp(fd, hole - written.begin());
    }
    close(fd);
    EXPECT_EQ(hash.Finish(path, 300000), Md5Of(content)) << i;
  }
  const std::string longer = folder / "longer";
  const int fd = open(longer.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(pwrite(fd, content.data(), content.size(), 0), 300000);
  close(fd);
  RunningMd5 hash;
  hash.Written(0, content.data(), 1000);
  EXPECT_EQ(hash.Finish(longer, 1000), Md5Of(content));
  EXPECT_EQ(RunningMd5().Finish(folder / "missing", 10), "");
}

}  // namespace
}  // namespace dltest
