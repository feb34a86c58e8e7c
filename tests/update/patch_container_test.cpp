// Both container readers on the same files: the whole-patch reader of the
// in-memory applier and the on-demand stream of the streaming applier
// must accept and refuse the same containers with the same codes.
#include "update/patch/patch_container.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "update/patch/patch_stream.h"
#include "update/patch_fixture.h"

namespace {

using patchtest::Bytes;

// Two digits per byte, high half first, as the patch descriptions write their data: 0x5a becomes
// "5a".
std::string Hex(const Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// 32 + 24 + 600 + 2500 = 3156 bytes inflated.
constexpr uint32_t kBodyLength = 3156;
// The 32-byte header and one triple of 24 bytes come first; the extra block follows 600 diff bytes
// later.
constexpr uint64_t kDiffStart = 56;
constexpr uint64_t kExtraStart = 656;

// The two blocks use different seeds, so a reader that starts in the wrong block gives visibly
// wrong bytes.
std::string BodyText() {
  return "triple 600 2500 -3\ndiff " + Hex(patchtest::Noise(600, 1)) + "\nextra " +
         Hex(patchtest::Noise(2500, 2)) + "\n";
}

// Writes value with its low byte first: 3156 becomes 54 0c 00 00. The raw size sits at offset 0,
// the packed size at 4, and the stream starts at 8.
void SetSize(Bytes& container, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) container[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

struct ContainerCase {
  const char* name;
  // Takes its container by value, so a case can damage it freely.
  std::function<Bytes(Bytes)> make;  // from a valid container
  int result;
  uint32_t osError;
};

const ContainerCase kCases[] = {
    {"empty", [](Bytes) { return Bytes{}; }, ContainerResult::RawSizeShort, 0},
    {"three bytes", [](Bytes c) { return Bytes(c.begin(), c.begin() + 3); },
     ContainerResult::RawSizeShort, 0},
    {"raw size only", [](Bytes c) { return Bytes(c.begin(), c.begin() + 4); },
     ContainerResult::PackedSizeShort, 0},
    {"seven bytes", [](Bytes c) { return Bytes(c.begin(), c.begin() + 7); },
     ContainerResult::PackedSizeShort, 0},
    {"file ends inside the stream", [](Bytes c) { return Bytes(c.begin(), c.end() - 1); },
     ContainerResult::PackedShort, 0},
    {"corrupt stream",
     [](Bytes c) {
       // Skips the two size fields and hits the middle of the stream, leaving both sizes correct.
       c[8 + (c.size() - 8) / 2] ^= 0x55;
       return c;
     },
     ContainerResult::InflateFailed, 0},
    {"stream without its end",
     [](Bytes c) {
       c.erase(c.end() - 4, c.end());
       // The packed size must shrink with the file; otherwise the case would end as PackedShort
       // before inflating.
       SetSize(c, 4, static_cast<uint32_t>(c.size() - 8));
       return c;
     },
     ContainerResult::InflateFailed, 0},
    {"inflates to less than the raw size",
     [](Bytes c) {
       SetSize(c, 0, kBodyLength + 1);
       return c;
     },
     ContainerResult::InflateFailed, 0},
    {"inflates to twice the raw size and more",
     [](Bytes c) {
       // 1577 doubled is 3154, two bytes less than the stream gives, so the second attempt fails
       // as well.
       SetSize(c, 0, kBodyLength / 2 - 1);
       return c;
     },
     ContainerResult::InflateFailed, 0},
    {"raw size beyond what the stream can inflate to",
     [](Bytes c) {
       // Adding 1000 to this size still fits in 32 bits, unlike the next case, which therefore has
       // its own osError.
       SetSize(c, 0, 0xfffff000u);
       return c;
     },
     ContainerResult::InflateFailed, 0},
    {"raw size whose first buffer needs 33 bits",
     [](Bytes c) {
       SetSize(c, 0, 0xffffffffu);
       return c;
     },
     ContainerResult::InflateFailed, 8},
};

class PatchContainerTest : public ::testing::Test {
 protected:
  // The static is shared by all fixtures, so make_patch runs once and the bytes outlive the folder
  // they were read from. Callers get a copy they may change.
  Bytes Valid() {
    static const Bytes container = patchtest::ReadBytes(folder_.HandMade(BodyText()));
    return container;
  }

  // Both readers on bytes: their results must agree; gives the whole
  // reader's patch for the accepted ones.
  Bytes ReadBoth(const Bytes& bytes, int result, uint32_t osError, const char* name) {
    patchtest::WriteBytes(folder_ / "case.patch", bytes);
    const int whole = open((folder_ / "case.patch").c_str(), O_RDONLY);
    // A second open gives a second file position; with a shared one, the stream would start where
    // the whole reader stopped.
    const int streamed = open((folder_ / "case.patch").c_str(), O_RDONLY);
    Bytes patch;
    std::unique_ptr<PatchSource> source;
    uint32_t wholeError = 0;
    uint32_t streamError = 0;
    EXPECT_EQ(ReadPatchContainer(whole, patch, wholeError), result) << name;
    EXPECT_EQ(OpenPatchStream(streamed, source, streamError), result) << name;
    EXPECT_EQ(wholeError, osError) << name;
    EXPECT_EQ(streamError, osError) << name;
    // The checks above do not stop the test, so source may still be null here after a failed one.
    if (result == ContainerResult::Ok && source) {
      EXPECT_EQ(source->length(), patch.size()) << name;
      // Readers from the block starts and from points between them.
      for (const uint64_t offset :
           {uint64_t{0}, uint64_t{5}, uint64_t{32}, kDiffStart, kDiffStart + 3, kExtraStart,
            kExtraStart + 1000, uint64_t{patch.size()}}) {
        // A shortened patch can end before an offset: at raw size 1578 the reader at 1656 is
        // skipped. An offset equal to the size stays in, and its empty reads must succeed.
        if (offset > patch.size()) continue;
        Bytes read(patch.size() - offset);
        auto reader = source->ReaderAt(offset);
        // Small reads, then one large one, as the cursors do.
        const size_t head = std::min<size_t>(read.size(), 24);
        EXPECT_TRUE(reader->Read(read.data(), head)) << name << " @" << offset;
        EXPECT_TRUE(reader->Read(read.data() + head, read.size() - head)) << name;
        EXPECT_TRUE(std::equal(read.begin(), read.end(), patch.begin() + offset))
            << name << " @" << offset;
      }
    }
    close(whole);
    close(streamed);
    return patch;
  }

  patchtest::PatchFolder folder_;
};

TEST_F(PatchContainerTest, BothReadersRefuseTheSameContainers) {
  for (const ContainerCase& c : kCases) ReadBoth(c.make(Valid()), c.result, c.osError, c.name);
}

TEST_F(PatchContainerTest, AcceptedStreamsGiveTheirRawSizeOfBytes) {
  const Bytes body = ReadBoth(Valid(), ContainerResult::Ok, 0, "as made");
  ASSERT_EQ(body.size(), kBodyLength);

  // Trailing bytes after the stream are never read.
  Bytes trailing = Valid();
  // The packed size is left as it was, so the stream ends before these bytes.
  trailing.insert(trailing.end(), {1, 2, 3});
  EXPECT_EQ(ReadBoth(trailing, ContainerResult::Ok, 0, "trailing bytes"), body);

  // A raw size below the stream's length cuts the patch there: within 1000
  // bytes at the first attempt, up to half the length at the second.
  for (const uint32_t raw : {kBodyLength - 1000, kBodyLength - 1001, kBodyLength / 2}) {
    Bytes shorter = Valid();
    SetSize(shorter, 0, raw);
    const Bytes cut = ReadBoth(shorter, ContainerResult::Ok, 0, "shorter raw size");
    EXPECT_EQ(cut, Bytes(body.begin(), body.begin() + raw)) << raw;
  }
}

TEST_F(PatchContainerTest, AFolderCannotBeRead) {
  // Linux opens a folder for reading without complaint and fails only at the read, so both readers
  // get a valid descriptor and stop at their first field.
  const int fd = open(folder_.path().c_str(), O_RDONLY);
  Bytes patch;
  std::unique_ptr<PatchSource> source;
  uint32_t wholeError = 0;
  uint32_t streamError = 0;
  EXPECT_EQ(ReadPatchContainer(fd, patch, wholeError), ContainerResult::RawSizeReadFailed);
  EXPECT_EQ(OpenPatchStream(fd, source, streamError), ContainerResult::RawSizeReadFailed);
  EXPECT_EQ(wholeError, 5u);
  EXPECT_EQ(streamError, 5u);
  close(fd);
}

}  // namespace
