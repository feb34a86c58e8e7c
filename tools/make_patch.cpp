// Makes patch files in the launcher's container for tests and the demo.
//
//   make_patch diff OLD NEW PATCH      runs bsdiff, then converts its output
//   make_patch convert BSDIFF PATCH    converts a BSDIFF40 file
//   make_patch triples TEXT PATCH      writes a hand-made patch ("-": stdin)
//
// The hand-made text has one directive per line; "#" starts a comment:
//   triple X Y Z        a control triple; numbers may be negative or 0x hex
//   diff DATA...        bytes appended to the diff block
//   extra DATA...       bytes appended to the extra block
//   control DATA...     raw bytes appended to the control block
//   new-size N          the header's new size (default: every x and y added)
//   control-length N    the header's lengths (default: the blocks' lengths)
//   diff-length N
//   high-bytes HH       bytes 4 to 6 of the header numbers and of the triples
//                       that follow (readers ignore them)
//   magic TEXT          eight characters instead of BSDIFN40
//   raw-size N          the container's raw size (default: the patch length)
// DATA is hex pairs ("00ff10"), or COUNTxHH for COUNT bytes of HH ("4096x00").
// Exit codes: 0 written, 1 bad input or failed step, 2 usage.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fd_io.h"
#include "tools/patch_maker.h"

extern char** environ;

namespace {

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
  std::ifstream in;
  std::istream* from = &std::cin;
  if (path != "-") {
    in.open(path, std::ios::binary);
    if (!in) return std::nullopt;
    from = &in;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(*from)),
                             std::istreambuf_iterator<char>());
  if (from->bad()) return std::nullopt;
  return bytes;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

int Fail(const std::string& what) {
  std::cerr << "make_patch: " << what << "\n";
  return 1;
}

int Convert(const std::string& bsdiffPath, const std::string& patchPath) {
  const auto file = ReadFile(bsdiffPath);
  if (!file) return Fail("cannot read " + bsdiffPath);
  std::string error;
  const auto blocks = ReadBsdiff40(*file, error);
  if (!blocks) return Fail(bsdiffPath + ": " + error);
  const auto container = WrapPatchContainer(BuildPatchBody(*blocks));
  if (!container) return Fail("zlib failed");
  if (!WriteFile(patchPath, *container)) return Fail("cannot write " + patchPath);
  return 0;
}

int Diff(const std::string& oldPath, const std::string& newPath, const std::string& patchPath) {
  const std::string temporary = patchPath + ".bsdiff";
  std::vector<std::string> args = {"bsdiff", oldPath, newPath, temporary};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "bsdiff", nullptr, nullptr, argv.data(), environ) != 0) {
    return Fail("cannot start bsdiff");
  }
  int status = 0;
  if (RetryOnInterrupt([&] { return waitpid(pid, &status, 0); }) < 0) return Fail("lost bsdiff");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    unlink(temporary.c_str());
    return Fail("bsdiff failed");
  }
  const int rc = Convert(temporary, patchPath);
  unlink(temporary.c_str());
  return rc;
}

int HandMade(const std::string& textPath, const std::string& patchPath) {
  const auto text = ReadFile(textPath);
  if (!text) return Fail("cannot read " + textPath);
  std::string error;
  const auto container = BuildHandMadePatch(
      std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), error);
  if (!container) return Fail(textPath + ": " + error);
  if (!WriteFile(patchPath, *container)) return Fail("cannot write " + patchPath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "diff") return Diff(args[1], args[2], args[3]);
  if (args.size() == 3 && args[0] == "convert") return Convert(args[1], args[2]);
  if (args.size() == 3 && args[0] == "triples") return HandMade(args[1], args[2]);
  std::cerr << "usage: make_patch diff OLD NEW PATCH | convert BSDIFF PATCH | "
               "triples TEXT PATCH\n";
  return 2;
}
