// A fresh launcher folder, context and engine for each test, the recorders
// that the engine's plain-function callbacks write into, and the loop that
// steps the engine the way the worker tick does.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/context/launcher_context.h"
#include "core/files/file_read.h"
#include "core/scratch_folder.h"
#include "download/active_urls_scope.h"
#include "download/download_manager.h"
#include "download/fake_content_server.h"

namespace dltest {

// One call of a download callback. The url is the relative name given to DownloadFile, not the
// full address of the host that served it.
struct DoneRecord {
  uint32_t userData = 0;
  int code = 0;
  std::string url;
  std::string message;
};

// Keeps hasData apart from body, because a reply without data and a reply with an empty body would
// both leave body empty.
struct ResponseRecord {
  uint32_t userData = 0;
  int code = 0;
  std::string url;
  std::string body;
  bool hasData = false;
  std::string message;
};

struct ProbeRecord {
  uint32_t userData = 0;
  int code = 0;
  std::string url;
  bool exists = false;
  std::string message;
};

struct MessageRecord {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The engine takes plain functions, which cannot capture the fixture, so the records live in
// function statics. They are shared by all tests of the process, which is why SetUp clears them.
inline std::vector<DoneRecord>& DoneCalls() {
  static std::vector<DoneRecord> calls;
  return calls;
}
inline std::vector<ResponseRecord>& ResponseCalls() {
  static std::vector<ResponseRecord> calls;
  return calls;
}
inline std::vector<ProbeRecord>& ProbeCalls() {
  static std::vector<ProbeRecord> calls;
  return calls;
}

inline void RecordDone(uint32_t userData, int code, const std::string& url,
                       const std::string& message) {
  DoneCalls().push_back({userData, code, url, message});
}
inline void RecordResponse(uint32_t userData, int code, const std::string& url, const uint8_t* data,
                           int size, const std::string& message) {
  ResponseRecord record{userData, code, url, {}, data != nullptr, message};
  if (data != nullptr) {
    // Reads one byte past the given size: the buffer must hold size + 1 bytes, the last of them
    // zero, so that text can be parsed in place.
    EXPECT_EQ(data[size], 0) << "the body must be followed by a zero byte";
    record.body.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
  }
  ResponseCalls().push_back(record);
}
inline void RecordProbe(uint32_t userData, int code, const std::string& url, bool exists,
                        const std::string& message) {
  ProbeCalls().push_back({userData, code, url, exists, message});
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: "save" and the targets under "files/" are relative paths and would
    // otherwise land in the folder the test was started from.
    folder_.EnterAsWorkingFolder();
    std::filesystem::create_directories("save");
    LauncherContext::ResetForTesting();
    DoneCalls().clear();
    ResponseCalls().clear();
    ProbeCalls().clear();
    engine_ = std::make_unique<DownloadManager>();
    engine_->timeouts.rangeConnectMs = 10000;
    // Far below the built-in minute, far above a pause of a loaded machine
    // under a sanitizer; a test of the stall limit sets its own.
    engine_->timeouts.lowSpeedSeconds = 15;
    engine_->timeouts.probeTotalMs = engine_->timeouts.memoryTotalMs = 5000;
    engine_->timeouts.getTotalMs = engine_->timeouts.postTotalMs = 5000;
    engine_->notifyMain = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
      messages_.push_back({message, wParam, lParam});
    };
    // Comes after the timeouts, since the pool takes its stall limit when it is filled. A test
    // that changes that limit has to call Shutdown and Init again.
    engine_->Init();
  }

  void TearDown() override {
    hosts_.reset();
    engine_.reset();
    LauncherContext::ResetForTesting();
  }

  DownloadManager& engine() { return *engine_; }
  // The engine's base addresses from now on (until the next call).
  void SetHosts(std::vector<std::string> urls) {
    hosts_.reset();
    hosts_.emplace(*engine_, std::move(urls));
  }

  // Steps the engine every millisecond until the condition holds.
  bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 8000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is checked before the first step, so one that already holds returns true
    // without running the engine.
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      engine_->Process();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool RunUntilDone(size_t count, int timeoutMs = 8000) {
    // One step may finish several files, so more than count answers can be there on return. A test
    // that wants exactly one has to check the size itself.
    return RunUntil([count] { return DoneCalls().size() >= count; }, timeoutMs);
  }
  void RunFor(int ms) {
    // The condition never holds, so the engine is stepped until the time is up and the false
    // result is of no interest.
    RunUntil([] { return false; }, ms);
  }

  // Size and md5 are taken from the content passed in, not from what the server holds, so a test
  // can make the two differ. Without md5 an empty string is passed and the finished file is not
  // checked.
  void Fetch(const std::string& name, const std::string& content, bool withMd5 = true,
             uint32_t userData = 7) {
    engine_->DownloadFile(name, "files/" + name, withMd5 ? Md5Of(content) : "",
                          static_cast<int32_t>(content.size()), RecordDone, nullptr, userData, 0,
                          0);
  }

  static std::string FileText(const std::string& path) {
    std::string text;
    ReadTextFile(path, text);
    return text;
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  coretest::ScratchFolder folder_;
  std::unique_ptr<DownloadManager> engine_;
  std::optional<ActiveUrlsScope> hosts_;
  std::vector<MessageRecord> messages_;
};

}  // namespace dltest
