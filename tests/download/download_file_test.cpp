// File downloads against the fake content server: planning, fail-over,
// the faults a content server can show, md5 retries, pause, reset and the
// pool's limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/context/window_messages.h"
#include "download/engine_fixture.h"
#include "download/fake_content_server.h"
#include "download/resume_cfg.h"

namespace dltest {
namespace {

// The ranges expected below put this at 33554432 bytes, so content of M + n bytes, with a small n,
// is planned as two chunks and a second one of n bytes.
constexpr int32_t M = kChunkSize;

class DownloadFileTest : public EngineTest {
 protected:
  void UseHosts(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> urls;
    for (const char* prefix : prefixes) urls.push_back(server_.Base(prefix));
    SetHosts(std::move(urls));
  }
  std::vector<std::string> RangesTo(const std::string& prefix) const {
    std::vector<std::string> ranges;
    for (const RecordedRequest& request : server_.RequestsTo(prefix)) {
      ranges.push_back(request.range);
    }
    return ranges;
  }
  std::string TraceText() { return FileText("save/dltrace.log"); }

  FakeContentServer server_;
};

TEST_F(DownloadFileTest, WithoutAddressesAnswersAtOnceAndQueuesNothing) {
  SetHosts({});
  Fetch("a.bin", "abc");
  ASSERT_EQ(DoneCalls().size(), 1u);
  EXPECT_EQ(DoneCalls()[0].code, -1);
  EXPECT_EQ(DoneCalls()[0].message, "DownloadFile URL is empty");
  EXPECT_EQ(engine().WaitingCount(), 0u);
}

TEST_F(DownloadFileTest, EmptyFileIsMadeWithItsFolderAndAnExistingOneIsKept) {
  UseHosts({"a"});
  // Size 0 here and -5 below both count as an empty file: success is reported inside the call, and
  // no request is sent although a host is set.
  engine().DownloadFile("e", "files/deep/empty.bin", "", 0, RecordDone, nullptr, 1, 0, 0);
  std::filesystem::create_directories("files");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // engine looks at the path.
  std::ofstream("files/kept.bin") << "keep me";
  engine().DownloadFile("k", "files/kept.bin", "", -5, RecordDone, nullptr, 1, 0, 0);
  ASSERT_EQ(DoneCalls().size(), 2u);
  for (const DoneRecord& call : DoneCalls()) {
    EXPECT_EQ(call.code, 0);
    EXPECT_EQ(call.message, "");
  }
  EXPECT_TRUE(Exists("files/deep/empty.bin"));
  EXPECT_EQ(FileText("files/kept.bin"), "keep me");
  EXPECT_TRUE(server_.Requests().empty());
}

// A file of no bytes is placed without a request, so only the md5 of no
// bytes fits it, and what an earlier version left under its name goes.
TEST_F(DownloadFileTest, AnEmptyFileWithAnMd5IsEmptiedOrRefusedWithoutARequest) {
  UseHosts({"a"});
  std::filesystem::create_directories("files");
  std::ofstream("files/stale.bin") << "an earlier version's bytes";
  std::ofstream("files/stale.bin.cfg") << "{}";
  std::ofstream("files/kept.bin") << "keep me";
  engine().DownloadFile("s", "files/stale.bin", "d41d8cd98f00b204e9800998ecf8427e", 0, RecordDone,
                        nullptr, 1, 0, 0);
  engine().DownloadFile("k", "files/kept.bin", Md5Of("keep me"), 0, RecordDone, nullptr, 2, 0, 0);
  ASSERT_EQ(DoneCalls().size(), 2u);
  EXPECT_EQ(DoneCalls()[0].code, 0);
  EXPECT_EQ(FileText("files/stale.bin"), "");
  EXPECT_FALSE(Exists("files/stale.bin.cfg"));
  EXPECT_EQ(DoneCalls()[1].code, -4);
  EXPECT_EQ(DoneCalls()[1].message, "check md5 error");
  EXPECT_EQ(FileText("files/kept.bin"), "keep me");
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(DownloadFileTest, RefusesATargetPathThatLeavesItsFolder) {
  UseHosts({"a"});
  // One step up leaves "files", the second leaves the working folder. The refusal comes at once
  // and nothing is queued.
  engine().DownloadFile("x", "files/../../x.bin", "", 10, RecordDone, nullptr, 1, 0, 0);
  ASSERT_EQ(DoneCalls().size(), 1u);
  EXPECT_EQ(DoneCalls()[0].code, -1);
  EXPECT_EQ(engine().WaitingCount(), 0u);
}

TEST_F(DownloadFileTest, FetchesAFileInChunksChecksItAndLeavesNoSideFile) {
  const std::string content = MakeContent(M + 1000, 1);
  server_.AddFile("big.bin", content);
  UseHosts({"a"});
  // The engine counts only doneBytes by itself; the total is set by its user, here the test, and
  // comes back as lParam of the progress message.
  engine().totalBytes = static_cast<int64_t>(content.size());
  Fetch("big.bin", content, true, 42);
  EXPECT_TRUE(Exists("files/big.bin.cfg"));  // written at planning
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].userData, 42u);
  EXPECT_EQ(DoneCalls()[0].code, 0);
  EXPECT_EQ(DoneCalls()[0].url, "big.bin");
  EXPECT_EQ(FileText("files/big.bin"), content);
  EXPECT_FALSE(Exists("files/big.bin.cfg"));
  std::vector<std::string> ranges = RangesTo("a");
  // The two chunks may reach the server in either order, so the ranges are sorted before
  // comparing. Range ends are inclusive: the second chunk holds 1000 bytes and ends at 33554432 +
  // 1000 - 1 = 33555431.
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-33554431", "bytes=33554432-33555431"}));
  // Bytes must be counted once each over both chunks, otherwise the progress would end short of
  // the total or past it.
  EXPECT_EQ(engine().doneBytes, engine().totalBytes);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().message, LM_DOWNLOAD_PROGRESS);
  EXPECT_EQ(messages_.back().lParam, engine().totalBytes);
}

// Progress goes out once a second and once when the batch completes, also
// when a batch has no total (the whole files the apply fetches), where
// every write would otherwise count as past the total.
TEST_F(DownloadFileTest, ABatchWithoutATotalSendsProgressAtMostOnceASecond) {
  const std::string content = MakeContent(100000, 13);
  server_.AddFile("paced.bin", content);
  server_.SetFaults("a", {.throttle = 100000});  // twenty writes in about a second
  UseHosts({"a"});
  ASSERT_EQ(engine().totalBytes, 0);
  Fetch("paced.bin", content);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, 0);
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  size_t progress = 0;
  for (const MessageRecord& message : messages_) {
    progress += message.message == LM_DOWNLOAD_PROGRESS ? 1 : 0;
  }
  EXPECT_LE(progress, static_cast<size_t>(seconds.count()) + 2);
}

TEST_F(DownloadFileTest, AFileThatAlreadyMatchesIsNotFetched) {
  const std::string content = MakeContent(5000, 2);
  std::filesystem::create_directories("files");
  std::ofstream("files/have.bin", std::ios::binary) << content;
  UseHosts({"a"});
  Fetch("have.bin", content);
  // The md5 of the file on disk is compared during planning, so the answer is there before any
  // Process call. The 5000 bytes still count as done and in the download log, which keeps the
  // progress in step with the total.
  ASSERT_EQ(DoneCalls().size(), 1u);
  EXPECT_EQ(DoneCalls()[0].code, 0);
  EXPECT_EQ(engine().doneBytes, 5000);
  EXPECT_EQ(LauncherContext::Instance().downloadLog.downloadSize, 5000u);
  EXPECT_TRUE(server_.Requests().empty());
}

// A run that ended between a file's last byte and its md5 check leaves a
// side file whose chunks are all finished: the next run checks the file
// and fetches nothing when it is good, and the whole file when it is not.
TEST_F(DownloadFileTest, ASideFileWithEveryChunkFinishedChecksTheFileInsteadOfFetchingIt) {
  const std::string content = MakeContent(300000, 4);
  server_.AddFile("whole.bin", content);
  UseHosts({"a"});
  struct Case {
    const char* name;
    bool good;
  } cases[] = {{"good", true}, {"torn", false}};
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + "/whole.bin";
    server_.AddFile(name, content);
    std::filesystem::create_directories(std::string("files/") + c.name);
    std::string onDisk = content;
    if (!c.good) onDisk[1000] ^= 0x5a;
    std::ofstream("files/" + name, std::ios::binary) << onDisk;
    ASSERT_TRUE(SaveResumeCfg("files/" + name, Md5Of(content), {{0, 300000, 299999}}));
    DoneCalls().clear();
    engine().doneBytes = 0;
    const size_t before = server_.Requests().size();
    Fetch(name, content);
    EXPECT_EQ(engine().doneBytes, 300000) << c.name;
    ASSERT_TRUE(RunUntilDone(1)) << c.name;
    EXPECT_EQ(DoneCalls()[0].code, 0) << c.name;
    EXPECT_EQ(FileText("files/" + name), content) << c.name;
    EXPECT_FALSE(Exists("files/" + name + ".cfg")) << c.name;
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size() - before, c.good ? 0u : 1u) << c.name;
    if (!c.good) {
      EXPECT_EQ(requests.back().range, "bytes=0-299999");
    }
  }
}

TEST_F(DownloadFileTest, ThreeFailingHostsAreTriedThreeTimesEachThenReported) {
  server_.AddFile("f.bin", MakeContent(2000, 3));
  for (const char* prefix : {"a", "b", "c"}) server_.SetFaults(prefix, {.status = 500});
  UseHosts({"a", "b", "c"});
  Fetch("f.bin", MakeContent(2000, 3), false);
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, -3);
  // The second number is the HTTP status of the last reply. The transfer itself went through, so
  // only the status makes this a failure.
  EXPECT_EQ(DoneCalls()[0].message, "0,500");
  // Each host uses up its three tries before the next one is asked, nine requests in all, and the
  // single callback comes after the last.
  for (const char* prefix : {"a", "b", "c"}) EXPECT_EQ(server_.RequestsTo(prefix).size(), 3u);
  EXPECT_NE(TraceText().find("f.bin:0,500\n"), std::string::npos);
  // The error pages never went into the file.
  EXPECT_EQ(std::filesystem::file_size("files/f.bin"), 0u);
}

TEST_F(DownloadFileTest, FailsOverToTheSecondHost) {
  const std::string content = MakeContent(3000, 4);
  server_.AddFile("f.bin", content);
  server_.SetFaults("a", {.status = 404});
  UseHosts({"a", "b"});
  Fetch("f.bin", content);
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, 0);
  // A 404 is retried like any other error status: three tries on the first host, then one good
  // request on the second.
  EXPECT_EQ(server_.RequestsTo("a").size(), 3u);
  EXPECT_EQ(server_.RequestsTo("b").size(), 1u);
  EXPECT_EQ(FileText("files/f.bin"), content);
}

// A state replacing the address list for its next request does not move a
// queued task onto the new list.
TEST_F(DownloadFileTest, QueuedTasksKeepTheAddressListTheyWereQueuedWith) {
  const std::string content = MakeContent(3000, 5);
  server_.AddFile("f.bin", content);
  server_.SetFaults("a", {.status = 500});
  UseHosts({"a", "b"});
  Fetch("f.bin", content);
  // No Process call has run since Fetch, so the task is still waiting when the list changes. It
  // must carry its own copy of {"a", "b"} to reach "b" and never ask "gate".
  UseHosts({"gate"});
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, 0);
  EXPECT_EQ(server_.RequestsTo("b").size(), 1u);
  EXPECT_TRUE(server_.RequestsTo("gate").empty());
}

TEST_F(DownloadFileTest, AFileThatKeepsFailingItsMd5IsFetchedWholeThreeTimesPerHostThenFails) {
  const std::string content = MakeContent(4000, 6);
  server_.AddFile("f.bin", content);
  UseHosts({"a", "b"});
  // The size is right and only the md5 is wrong, so every transfer succeeds and the failure shows
  // only in the check of the finished file.
  engine().DownloadFile("f.bin", "files/f.bin", Md5Of("something else"), 4000, RecordDone, nullptr,
                        9, 0, 0);
  ASSERT_TRUE(RunUntilDone(1));
  ASSERT_EQ(DoneCalls().size(), 1u);
  EXPECT_EQ(DoneCalls()[0].code, -4);
  EXPECT_EQ(DoneCalls()[0].message, "check md5 error");
  EXPECT_EQ(server_.RequestsTo("a").size(), 3u);
  EXPECT_EQ(server_.RequestsTo("b").size(), 3u);
  // Each retry starts again at byte 0. Bytes that failed the check must not be resumed, since
  // nothing tells which of them are bad.
  for (const std::string& range : RangesTo("b")) EXPECT_EQ(range, "bytes=0-3999");
  // The trace names the expected md5 first and the one computed from the file second.
  EXPECT_NE(TraceText().find("f.bin:" + Md5Of("something else") + "!=" + Md5Of(content)),
            std::string::npos);
}

// The first chunk takes a whole-file 200 (its bytes start at 0, the rest is
// cut off); a later chunk never does, and moves to a host that honours
// ranges.
TEST_F(DownloadFileTest, ARangeIgnoredOnTheFirstChunkIsCutAndOnALaterOneRefused) {
  const std::string content = MakeContent(M + 500, 7);
  server_.AddFile("f.bin", content);
  server_.SetFaults("a", {.ignoreRange = true});
  UseHosts({"a", "b"});
  Fetch("f.bin", content);
  ASSERT_TRUE(RunUntilDone(1, 15000));
  EXPECT_EQ(DoneCalls()[0].code, 0) << DoneCalls()[0].message;
  EXPECT_EQ(FileText("files/f.bin"), content);
  EXPECT_EQ(server_.RequestsTo("a").size(), 4u);  // chunk 0 once, chunk 1 three times
  // Host "b" is asked for the second chunk only: 500 bytes from 33554432 to 33554931. The first
  // chunk was already complete from the cut reply of "a".
  EXPECT_EQ(RangesTo("b"), (std::vector<std::string>{"bytes=33554432-33554931"}));
  EXPECT_NE(TraceText().find("range refused:f.bin:200:begin:33554432"), std::string::npos);
}

TEST_F(DownloadFileTest, ARangeIgnoredEverywhereOnALaterChunkFails) {
  const std::string content = MakeContent(M + 500, 8);
  server_.AddFile("f.bin", content);
  server_.SetFaults("a", {.ignoreRange = true});
  UseHosts({"a"});
  Fetch("f.bin", content);
  // Chunk 1 fails on the only host; chunk 0 completes silently, so the file
  // gets exactly one answer, the failure.
  ASSERT_TRUE(
      RunUntil([this] { return engine().RunningCount() + engine().WaitingCount() == 0; }, 15000));
  ASSERT_EQ(DoneCalls().size(), 1u);
  EXPECT_EQ(DoneCalls()[0].code, -3);
  // Only the first two numbers are compared; the text after the second comma is left open. The 200
  // is the whole-file status that the later chunk refuses.
  EXPECT_EQ(DoneCalls()[0].message.substr(0, 7), "23,200,");
}

// Without an md5 the file is written under its name; with one, a new file
// arrives unnamed, and the bytes of the broken try must survive in it.
TEST_F(DownloadFileTest, AShortReplyOrAResetIsContinuedFromWhereTheDataStopped) {
  struct Case {
    const char* name;
    Faults faults;
    bool withMd5;
  } cases[] = {{"short", {.shortReplies = 1}, false},
               {"reset", {.resets = 1}, false},
               {"shortmd5", {.shortReplies = 1}, true},
               {"resetmd5", {.resets = 1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder outlives each pass of the loop, so without this RunUntilDone(1) would return at
    // once on the answer of the case before.
    DoneCalls().clear();
    const std::string content = MakeContent(200000, 9);
    const std::string name = std::string(c.name) + ".bin";
    server_.AddFile(name, content);
    // Each case has its own prefix, so its fault counter and its recorded requests do not mix with
    // those of the others.
    server_.SetFaults(c.name, c.faults);
    UseHosts({c.name});
    Fetch(name, content, c.withMd5);
    ASSERT_TRUE(RunUntilDone(1));
    EXPECT_EQ(DoneCalls()[0].code, 0) << DoneCalls()[0].message;
    EXPECT_EQ(FileText("files/" + name), content);
    // Both faults deliver exactly half. The short reply ends normally after 100000 bytes, the
    // reset breaks off at the same point, and the second request asks for bytes 100000 to 199999
    // only.
    EXPECT_EQ(RangesTo(c.name),
              (std::vector<std::string>{"bytes=0-199999", "bytes=100000-199999"}));
    EXPECT_FALSE(Exists("files/" + name + ".cfg"));
  }
}

// What a pre-download take-over relies on: a file on disk without a side
// file is whole. A new file that arrives within a checkpoint period never
// needs a side file; a slower one gets it before its name.
TEST_F(DownloadFileTest, ANewFileIsNeverOnDiskIncompleteWithoutItsSideFile) {
  struct Case {
    const char* name;
    int64_t throttle;
    bool sideFileSeen;
  } cases[] = {{"quick", 800000, false}, {"slow", 100000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoneCalls().clear();
    const std::string content = MakeContent(200000, 15);
    const std::string name = std::string(c.name) + ".bin";
    const std::string file = "files/" + name;
    server_.AddFile(name, content);
    server_.SetFaults(c.name, {.throttle = c.throttle});
    UseHosts({c.name});
    Fetch(name, content);
    bool sideFileSeen = false;
    // The condition runs before each engine step, so it samples the folder in between steps:
    // whenever the file has its name and no side file stands beside it, its content must already
    // be complete.
    ASSERT_TRUE(RunUntil([&] {
      const bool sideFile = Exists(file + ".cfg");
      sideFileSeen = sideFileSeen || sideFile;
      if (Exists(file) && !sideFile) {
        EXPECT_EQ(Md5Of(FileText(file)), Md5Of(content));
      }
      return !DoneCalls().empty();
    }));
    EXPECT_EQ(DoneCalls()[0].code, 0) << DoneCalls()[0].message;
    EXPECT_EQ(sideFileSeen, c.sideFileSeen);
    EXPECT_EQ(Md5Of(FileText(file)), Md5Of(content));
    EXPECT_FALSE(Exists(file + ".cfg"));
  }
}

uint32_t g_queueTick = 0;
uint32_t QueueTick() { return g_queueTick; }

// The checkpoint period counts from the start of the transfer: a new file
// that waited long in the queue (behind a pause here) and then arrives
// within one period still needs no side file and is named only once whole.
TEST_F(DownloadFileTest, AFileThatWaitedInTheQueueArrivesWithoutASideFile) {
  g_queueTick = 100000;
  engine().tickCount = QueueTick;
  const std::string content = MakeContent(200000, 16);
  const std::string file = "files/queued.bin";
  server_.AddFile("queued.bin", content);
  // Slow enough to span many steps, so a side file would be seen.
  server_.SetFaults("a", {.throttle = 400000});
  UseHosts({"a"});
  engine().TogglePause();
  Fetch("queued.bin", content);
  g_queueTick += 5000;
  engine().TogglePause();
  bool sideFileSeen = false;
  bool partSeen = false;
  ASSERT_TRUE(RunUntil([&] {
    sideFileSeen = sideFileSeen || Exists(file + ".cfg");
    partSeen = partSeen || (Exists(file) && DoneCalls().empty());
    return !DoneCalls().empty();
  }));
  EXPECT_EQ(DoneCalls()[0].code, 0) << DoneCalls()[0].message;
  EXPECT_FALSE(sideFileSeen);
  EXPECT_FALSE(partSeen);
  EXPECT_EQ(Md5Of(FileText(file)), Md5Of(content));
}

// A slow link passes the stall floor; a host that sends nothing, or one
// byte a second, does not, and the range goes on at the next address.
TEST_F(DownloadFileTest, ASlowButMovingHostFinishesAndAStalledOrDrippingOneFailsOver) {
  engine().timeouts.lowSpeedSeconds = 4;  // room for a loaded machine
  const std::string content = MakeContent(240000, 10);
  for (const char* name : {"slow.bin", "stall.bin", "drip.bin"}) server_.AddFile(name, content);
  server_.SetFaults("slow", {.throttle = 40000});  // about 6 s, longer than the stall limit
  server_.SetFaults("stall", {.stall = true});
  server_.SetFaults("drip", {.drip = true});
  engine().retriesPerHost = 1;
  UseHosts({"slow"});
  Fetch("slow.bin", content, true, 1);
  UseHosts({"stall", "slow"});
  Fetch("stall.bin", content, true, 2);
  UseHosts({"drip", "slow"});
  Fetch("drip.bin", content, true, 3);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunUntilDone(3, 30000));
  for (const DoneRecord& call : DoneCalls()) EXPECT_EQ(call.code, 0) << call.message;
  // The stall limit, the five-second average behind it, and the slow copy.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
  for (const char* name : {"slow.bin", "stall.bin", "drip.bin"}) {
    EXPECT_EQ(FileText(std::string("files/") + name), content) << name;
  }
  EXPECT_EQ(server_.RequestsTo("stall").size(), 1u);
  EXPECT_EQ(server_.RequestsTo("drip").size(), 1u);
  server_.ReleaseStalls();
}

// A transfer held to a receive limit below the floor is slow by the
// player's choice, not stalled.
TEST_F(DownloadFileTest, AReceiveLimitBelowTheStallFloorDoesNotFailTheTransfer) {
  engine().timeouts.lowSpeedSeconds = 2;
  engine().timeouts.lowSpeedBytes = 100000;
  SettingsRecord settings;
  settings.downloadLimit = true;
  settings.downloadSpeed = 100;  // 20400 bytes per second for each transfer
  LauncherContext::Instance().settings.Set(settings);
  const std::string content = MakeContent(80000, 12);  // about 4 s at the limit
  server_.AddFile("limited.bin", content);
  // Loopback would hand the whole file over in the first read; the server
  // keeps to the limit.
  server_.SetFaults("a", {.throttle = 20000});
  engine().retriesPerHost = 1;
  UseHosts({"a"});
  Fetch("limited.bin", content);
  ASSERT_TRUE(RunUntilDone(1, 20000));
  EXPECT_EQ(DoneCalls()[0].code, 0) << DoneCalls()[0].message;
  EXPECT_EQ(server_.RequestsTo("a").size(), 1u);
}

TEST_F(DownloadFileTest, NeverRunsMoreThanFiveTransfersAndRefillsASlotAtOnce) {
  // 60000 bytes in pieces of 1501 make 40 pieces of 50 ms. The file is queued first and holds one
  // slot all the time, while the twelve small ones share the other four, about three rounds of 100
  // ms.
  server_.SetFaults("slow", {.throttle = 30000});  // one transfer of about 2 s
  server_.SetFaults("a", {.delayMs = 100});
  server_.AddFile("slow.bin", MakeContent(60000, 11));
  UseHosts({"slow"});
  Fetch("slow.bin", MakeContent(60000, 11), false, 99);
  UseHosts({"a"});
  for (int i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i);
    server_.AddFile(name, MakeContent(1000, static_cast<uint32_t>(i)));
    Fetch(name, MakeContent(1000, static_cast<uint32_t>(i)), true, static_cast<uint32_t>(i));
  }
  size_t mostRunning = 0;
  ASSERT_TRUE(RunUntil([&] {
    mostRunning = std::max(mostRunning, engine().RunningCount());
    return DoneCalls().size() >= 13;
  }));
  // Equality shows that the pool is also filled up to its limit. The server's own peak may be
  // lower, since it stops counting a request before the body goes out.
  EXPECT_EQ(mostRunning, 5u);
  EXPECT_LE(server_.MaxConcurrent(), 5);
  // The small files did not wait for the slow one.
  EXPECT_EQ(DoneCalls().back().userData, 99u);
}

TEST_F(DownloadFileTest, PauseStopsNewRequestsUntilResume) {
  // Long enough for five transfers to start on a machine loaded by a
  // sanitizer run before the first answer lets a sixth in.
  server_.SetFaults("a", {.delayMs = 1500});
  UseHosts({"a"});
  for (int i = 0; i < 8; ++i) {
    const std::string name = "p" + std::to_string(i);
    server_.AddFile(name, MakeContent(1000, static_cast<uint32_t>(i)));
    Fetch(name, MakeContent(1000, static_cast<uint32_t>(i)));
  }
  ASSERT_TRUE(RunUntil([this] { return server_.Requests().size() >= 5; }));
  ASSERT_EQ(server_.Requests().size(), 5u);
  engine().TogglePause();
  EXPECT_TRUE(engine().paused);
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().message, LM_DOWNLOAD_PAUSED);
  EXPECT_EQ(messages_.back().lParam, 1);
  // Past the delay: the first answers are in, and without the pause the
  // waiting files would have started.
  RunFor(2000);
  EXPECT_EQ(server_.Requests().size(), 5u);
  EXPECT_EQ(engine().WaitingCount(), 3u);

  engine().TogglePause();
  EXPECT_FALSE(engine().paused);
  EXPECT_EQ(messages_.back().message, LM_DOWNLOAD_PAUSED);
  EXPECT_EQ(messages_.back().lParam, 0);
  ASSERT_TRUE(RunUntilDone(8));
  EXPECT_EQ(server_.Requests().size(), 8u);
}

TEST_F(DownloadFileTest, ResetCallsNothingKeepsTheSideFileAndALaterDownloadResumes) {
  const std::string content = MakeContent(400000, 12);
  server_.AddFile("r.bin", content);
  server_.SetFaults("a", {.throttle = 150000});
  UseHosts({"a"});
  engine().totalBytes = 400000;
  Fetch("r.bin", content);
  ASSERT_TRUE(RunUntil([] {
    std::vector<ChunkInfo> chunks;
    return ResumeCfgMatchesMd5("files/r.bin", Md5Of(MakeContent(400000, 12))) &&
           LoadResumeCfg("files/r.bin", Md5Of(MakeContent(400000, 12)), chunks) ==
               ResumeCfgLoad::Open &&
           chunks[0].begin > 0;
  }));
  engine().Reset(1);
  EXPECT_EQ(engine().mode, 1);
  EXPECT_EQ(engine().doneBytes, 0);
  EXPECT_EQ(engine().totalBytes, 0);
  RunFor(200);
  EXPECT_TRUE(DoneCalls().empty());
  std::vector<ChunkInfo> saved;
  ASSERT_EQ(LoadResumeCfg("files/r.bin", Md5Of(content), saved), ResumeCfgLoad::Open);

  server_.SetFaults("a", {});
  Fetch("r.bin", content);
  EXPECT_EQ(engine().doneBytes, 400000 - MissingBytes(saved));
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, 0);
  EXPECT_EQ(FileText("files/r.bin"), content);
  EXPECT_EQ(RangesTo("a").back(), "bytes=" + std::to_string(saved[0].begin) + "-399999");
  EXPECT_FALSE(Exists("files/r.bin.cfg"));
}

// /dev/full takes the open but refuses every write with "disk full".
TEST_F(DownloadFileTest, AFailedWriteEndsTheTryAndCountsNothingAsDownloaded) {
  server_.AddFile("w.bin", MakeContent(1000, 14));
  UseHosts({"a"});
  engine().DownloadFile("w.bin", "/dev/full", "", 1000, RecordDone, nullptr, 1, 0, 0);
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, -3);
  // The server answered 206 as asked, so the try fails on the write alone.
  EXPECT_EQ(DoneCalls()[0].message.substr(0, 7), "23,206,");
  EXPECT_EQ(engine().doneBytes, 0);
  // No byte was stored, so each of the three tries asks for the full range again instead of
  // continuing behind the lost data.
  EXPECT_EQ(RangesTo("a"), std::vector<std::string>(3, "bytes=0-999"));
  EXPECT_NE(TraceText().find("recv write failed:w.bin:1000:begin:0:end:999:errno:112\n"),
            std::string::npos);
}

TEST_F(DownloadFileTest, EveryRangeAddressCarriesTheTickWhenTheGateAsksForIt) {
  // The switch lives in the shared context, which the fixture resets before and after each test.
  LauncherContext::Instance().useWebExtraParam = true;
  server_.AddFile("t.bin", "tick");
  UseHosts({"a"});
  Fetch("t.bin", "tick");
  ASSERT_TRUE(RunUntilDone(1));
  EXPECT_EQ(DoneCalls()[0].code, 0);
  ASSERT_EQ(server_.RequestsTo("a").size(), 1u);
  const std::string tick = server_.RequestsTo("a")[0].tick;
  // An empty tick would also pass the digits check below, so it is ruled out first.
  ASSERT_FALSE(tick.empty());
  EXPECT_EQ(tick.find_first_not_of("0123456789"), std::string::npos);
}

TEST_F(DownloadFileTest, ClearingRunningEndsAStalledTransferWithoutACallback) {
  server_.AddFile("s.bin", MakeContent(5000, 13));
  server_.SetFaults("a", {.stall = true});
  UseHosts({"a"});
  Fetch("s.bin", MakeContent(5000, 13));
  // Gives the request time to reach the server and stall, so that a running transfer is cleared
  // and not a waiting one.
  RunFor(200);
  const auto start = std::chrono::steady_clock::now();
  engine().ClearRunning();
  engine().Process();
  engine().Shutdown();
  // The fixture's stall limit is 15 seconds, so ending within one second shows that the transfer
  // was dropped and not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_TRUE(DoneCalls().empty());
  server_.ReleaseStalls();
}

}  // namespace
}  // namespace dltest
