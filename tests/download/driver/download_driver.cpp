// Runs the download engine on one file the way the worker does, so a test
// can kill a real downloading process and start it again:
//   download_driver <base address> <relative url> <file> <md5> <size>
// It works in the current folder and prints "done <code> <message>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "download/active_urls_scope.h"
#include "download/download_manager.h"

namespace {

int g_code = 1;
bool g_done = false;

void OnDone(uint32_t, int code, const std::string&, const std::string& message) {
  std::printf("done %d %s\n", code, message.c_str());
  std::fflush(stdout);
  g_code = code;
  g_done = true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s base url file md5 size\n", argv[0]);
    return 2;
  }
  std::filesystem::create_directories("save");
  DownloadManager& engine = DownloadManager::GetInstance();
  engine.Init();
  const ActiveUrlsScope hosts(engine, {argv[1]});
  const int32_t size = static_cast<int32_t>(std::atol(argv[5]));
  engine.totalBytes = size;
  engine.DownloadFile(argv[2], argv[3], argv[4], size, OnDone, nullptr, 1, 0, 0);
  while (!g_done) {
    engine.Process();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  engine.Shutdown();
  return g_code == 0 ? 0 : 1;
}
