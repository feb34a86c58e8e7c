// The blocking requests and the telemetry transport against the fakes,
// over HTTP and over HTTPS with the test CA.
#include <gtest/gtest.h>

#include <thread>

#include "download/engine_fixture.h"
#include "download/fake_content_server.h"
#include "download/test_certificates.h"

namespace dltest {
namespace {

// One fake server plays all the hosts of a test. Each prefix gives its own base address, faults
// and request log, while files added with AddFile are served under whichever prefix is asked for.
class RequestsTest : public EngineTest {
 protected:
  void UseHosts(std::initializer_list<const char*> prefixes) {
    std::vector<std::string> urls;
    for (const char* prefix : prefixes) urls.push_back(server_.Base(prefix));
    SetHosts(std::move(urls));
  }
  FakeContentServer server_;
};

// Both calls return false when the host list is empty, but they differ in the callback: the probe
// stays silent, while DownloadMemory still calls back once with -1. The reported url is the path,
// a slash and the second argument, so with an empty argument "map.txt" becomes "map.txt/".
TEST_F(RequestsTest, WithoutAddressesProbeCallsNothingAndDownloadMemoryReportsIt) {
  SetHosts({});
  EXPECT_FALSE(engine().ProbeUrl("x.patch", "", RecordProbe, 4));
  EXPECT_TRUE(ProbeCalls().empty());
  EXPECT_FALSE(engine().DownloadMemory("map.txt", "", RecordResponse, 4));
  ASSERT_EQ(ResponseCalls().size(), 1u);
  EXPECT_EQ(ResponseCalls()[0].code, -1);
  EXPECT_EQ(ResponseCalls()[0].message, "DownloadMemory URL is empty");
  EXPECT_EQ(ResponseCalls()[0].url, "map.txt/");
}

// A missing file is a definite answer, so one request settles it and the code stays 0 with exists
// false. A status of 500 is an error, which is tried three times on the first host and three times
// on the second before the callback gets -2.
TEST_F(RequestsTest, ProbeTellsExistenceAndTriesEveryHostOnlyOnErrors) {
  server_.AddFile("here.patch", "patch bytes");
  struct Case {
    const char* name;
    const char* path;
    Faults faults;
    int code;
    bool exists;
    const char* message;
    size_t requestsPerHost;
  } cases[] = {
      {"found", "here.patch", {}, 0, true, "", 1},
      {"missing", "gone.patch", {}, 0, false, "", 1},
      {"server_error", "here.patch", {.status = 500}, -2, false, "No error", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeCalls().clear();
    // The case name goes into the prefix ("found1", "found2"), so requests logged for an earlier
    // case cannot enter the counts of a later one, although they share server_.
    const std::string first = std::string(c.name) + "1";
    const std::string second = std::string(c.name) + "2";
    server_.SetFaults(first, c.faults);
    server_.SetFaults(second, c.faults);
    UseHosts({first.c_str(), second.c_str()});
    // The return value says that the probe was carried out, not that it succeeded: it is true for
    // the failing case too, whose outcome is told by the callback's code alone.
    EXPECT_TRUE(engine().ProbeUrl(c.path, "", RecordProbe, 5));
    ASSERT_EQ(ProbeCalls().size(), 1u);
    EXPECT_EQ(ProbeCalls()[0].code, c.code);
    EXPECT_EQ(ProbeCalls()[0].exists, c.exists);
    EXPECT_EQ(ProbeCalls()[0].message, c.message);
    EXPECT_EQ(ProbeCalls()[0].url, std::string(c.path) + "/");
    EXPECT_EQ(server_.RequestsTo(first).size(), c.requestsPerHost);
    EXPECT_EQ(server_.RequestsTo(second).size(), c.code == 0 ? 0u : c.requestsPerHost);
    // A range of 0-0 asks for a single byte, so finding out whether a file exists does not cost
    // its whole transfer.
    EXPECT_EQ(server_.RequestsTo(first)[0].range, "bytes=0-0");
    EXPECT_EQ(server_.RequestsTo(first)[0].userAgent, "libcurl-agent/1.0");
  }
}

// Host "a" uses up its three tries on 503 before "b" is asked once. That makes four requests but
// one callback, which carries the final outcome and no trace of the failures before it.
TEST_F(RequestsTest, DownloadMemoryFailsOverAndHandsBackTheBody) {
  server_.AddFile("map.txt", "{\"version\":\"1_0_0\"}");
  server_.SetFaults("a", {.status = 503});
  UseHosts({"a", "b"});
  EXPECT_TRUE(engine().DownloadMemory("map.txt", "", RecordResponse, 6));
  ASSERT_EQ(ResponseCalls().size(), 1u);
  EXPECT_EQ(ResponseCalls()[0].code, 0);
  EXPECT_EQ(ResponseCalls()[0].body, "{\"version\":\"1_0_0\"}");
  EXPECT_EQ(ResponseCalls()[0].message, "");
  EXPECT_EQ(server_.RequestsTo("a").size(), 3u);
  EXPECT_EQ(server_.RequestsTo("b").size(), 1u);
}

// A body that is not JSON still counts as success: the code is 0 although the message holds the
// parser's errors. Callers therefore have to judge by the code and not by an empty message.
TEST_F(RequestsTest, DownloadMemoryReportsTheLastFailureAndTakesABodyThatIsNotJson) {
  server_.AddFile("plain.txt", "not json at all");
  server_.SetFaults("a", {.status = 500});
  UseHosts({"a"});
  EXPECT_TRUE(engine().DownloadMemory("plain.txt", "", RecordResponse, 6));
  UseHosts({"b"});
  // A non-empty second argument turns the request into a POST with that text as its body, and it
  // also shows up after the slash in the reported url.
  EXPECT_TRUE(engine().DownloadMemory("plain.txt", "k=v", RecordResponse, 6));
  ASSERT_EQ(ResponseCalls().size(), 2u);
  EXPECT_EQ(ResponseCalls()[0].code, -2);
  EXPECT_EQ(ResponseCalls()[0].message, "500");
  // After an HTTP error the server's error page is handed on as the body, so the body means
  // nothing until the code has been looked at.
  EXPECT_EQ(ResponseCalls()[0].body, "<html>error page 500</html>");
  EXPECT_EQ(ResponseCalls()[1].code, 0);
  EXPECT_EQ(ResponseCalls()[1].body, "not json at all");
  EXPECT_FALSE(ResponseCalls()[1].message.empty());  // the parser's errors
  EXPECT_EQ(ResponseCalls()[1].url, "plain.txt/k=v");
  EXPECT_EQ(server_.RequestsTo("b")[0].method, "POST");
  EXPECT_EQ(server_.RequestsTo("b")[0].body, "k=v");
}

TEST_F(RequestsTest, AReplyLargerThanTheCapIsRefused) {
  server_.AddFile("big.txt", std::string(5000, 'x'));
  // The file is five times the cap, so the limit is hit whether the length is known in advance or
  // counted as the bytes come in.
  engine().replyCap = 1000;
  UseHosts({"a"});
  engine().DownloadMemory("big.txt", "", RecordResponse, 1);
  ASSERT_EQ(ResponseCalls().size(), 1u);
  EXPECT_EQ(ResponseCalls()[0].code, -2);
  EXPECT_EQ(ResponseCalls()[0].message, "reply larger than 1000 bytes");
  // The part that came is not handed on.
  EXPECT_EQ(ResponseCalls()[0].body, "");
}

TEST_F(RequestsTest, AReplyThatAnnouncesMoreThanTheCapEndsBeforeItsBody) {
  // The body never comes: only the announced length can end the request.
  server_.AddFile("big.txt", std::string(5000, 'x'));
  server_.SetFaults("a", {.stall = true});
  engine().replyCap = 1000;
  UseHosts({"a"});
  const auto start = std::chrono::steady_clock::now();
  engine().DownloadMemory("big.txt", "", RecordResponse, 1);
  // The bound tells an early refusal from a request that merely ran into a time-out while waiting
  // for the body.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_EQ(ResponseCalls().size(), 1u);
  EXPECT_EQ(ResponseCalls()[0].message, "reply larger than 1000 bytes");
  // Lets the held reply go before the fixture takes the server down.
  server_.ReleaseStalls();
}

// GetToMemory takes a complete address, so no host list is set here. It also makes a single try:
// the 403 costs one request, where DownloadMemory would have made three on a failing host.
TEST_F(RequestsTest, GetToMemoryTriesOnceAndReportsTheStatus) {
  server_.SetFaults("a", {.status = 403});
  server_.AddFile("ip", "203.0.113.5");
  engine().GetToMemory(server_.Base("a") + "ip", "", RecordResponse, 3);
  engine().GetToMemory(server_.Base("b") + "ip", "", RecordResponse, 3);
  ASSERT_EQ(ResponseCalls().size(), 2u);
  EXPECT_EQ(ResponseCalls()[0].code, -2);
  EXPECT_EQ(ResponseCalls()[0].message, "403");
  EXPECT_EQ(server_.RequestsTo("a").size(), 1u);
  EXPECT_EQ(ResponseCalls()[1].code, 0);
  EXPECT_EQ(ResponseCalls()[1].body, "203.0.113.5");
}

TEST_F(RequestsTest, ClearingRunningEndsAStalledRequestPromptlyWithoutACallback) {
  server_.AddFile("map.txt", "{}");
  server_.SetFaults("a", {.stall = true});
  // The same stalled host is listed three times on purpose. If clearing the flag ended just the
  // current try, a retry or a move to the next entry would show as a second request to "a".
  UseHosts({"a", "a", "a"});
  // The 200 ms give DownloadMemory, which blocks this thread, time to get into the stalled request
  // before the flag is cleared under it.
  std::thread clearer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    engine().ClearRunning();
  });
  const auto start = std::chrono::steady_clock::now();
  engine().DownloadMemory("map.txt", "", RecordResponse, 1);
  // The thread has to be joined before it goes out of scope, since destroying a joinable
  // std::thread ends the process.
  clearer.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
  EXPECT_TRUE(ResponseCalls().empty());
  EXPECT_EQ(server_.RequestsTo("a").size(), 1u);
  server_.ReleaseStalls();
}

// The same PostJson call takes two forms. For trackUrl the text is the body of a POST; for
// attributionUrl it becomes the query string of a GET, which still carries the JSON content type.
TEST_F(RequestsTest, TelemetryIsPostedAsJsonAndAttributionBecomesAQuery) {
  engine().trackUrl = server_.Base("track") + "json_track";
  engine().attributionUrl = server_.Base("adjust") + "v1";
  engine().PostJson("{\"a\":1}", engine().trackUrl);
  engine().PostJson("activity_kind=pc_starter&x=1", engine().attributionUrl);
  const auto track = server_.RequestsTo("track");
  const auto adjust = server_.RequestsTo("adjust");
  ASSERT_EQ(track.size(), 1u);
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(track[0].method, "POST");
  EXPECT_EQ(track[0].body, "{\"a\":1}");
  EXPECT_EQ(track[0].contentType, "application/json; charset=UTF-8");
  EXPECT_EQ(track[0].userAgent, "");
  EXPECT_EQ(adjust[0].method, "GET");
  EXPECT_EQ(adjust[0].query, "activity_kind=pc_starter&x=1");
  EXPECT_EQ(adjust[0].contentType, "application/json; charset=UTF-8");
}

// With false as the last argument Post just queues, and each SendQueuedPost sends one body.
// Addresses go in sorted order, so "m" comes before "z" although "z" was queued first; within one
// address the queueing order holds. Bodies 1, 2, 3 therefore leave as 2, 3, 1. With true the body
// goes out at once.
TEST_F(RequestsTest, QueuedBodiesGoOutOnePerCallInAddressOrder) {
  const std::string second = server_.Base("z") + "t";
  const std::string first = server_.Base("m") + "t";
  engine().Post("{\"n\":1}", second, false);
  engine().Post("{\"n\":2}", first, false);
  engine().Post("{\"n\":3}", first, false);
  EXPECT_TRUE(server_.Requests().empty());
  std::vector<std::string> sent;
  for (int i = 0; i < 4; ++i) {
    engine().SendQueuedPost();
    // back() is the latest request so far, so a call that sends nothing records the previous body
    // again. The fourth pass adds a second copy of body 1, which is dropped below; the count of
    // three requests is what shows that nothing was sent.
    sent.push_back(server_.Requests().empty() ? "" : server_.Requests().back().body);
  }
  sent.pop_back();  // the fourth call found nothing left
  EXPECT_EQ(server_.Requests().size(), 3u);
  EXPECT_EQ(sent, (std::vector<std::string>{"{\"n\":2}", "{\"n\":3}", "{\"n\":1}"}));
  engine().Post("{\"n\":4}", first, true);
  EXPECT_EQ(server_.Requests().size(), 4u);
}

class HttpsRequestsTest : public EngineTest {};

TEST_F(HttpsRequestsTest, TrustsTheTestCaAndRefusesAnUntrustedCertificate) {
  // Has to come before the first HTTPS request: the call also sets CURL_CA_BUNDLE, without which
  // the good server's certificate would be refused as well.
  const TestCertificates& certs = Certificates();
  FakeContentServer trusted(certs.serverCert, certs.serverKey);
  FakeContentServer rogue(certs.rogueCert, certs.rogueKey);
  trusted.AddFile("map.txt", "{}");
  rogue.AddFile("map.txt", "{}");
  const std::string content = MakeContent(100000, 21);
  trusted.AddFile("f.bin", content);
  rogue.AddFile("f.bin", content);

  engine().retriesPerHost = 1;
  SetHosts({trusted.Base("a")});
  engine().DownloadMemory("map.txt", "", RecordResponse, 1);
  SetHosts({rogue.Base("a")});
  engine().DownloadMemory("map.txt", "", RecordResponse, 2);
  ASSERT_EQ(ResponseCalls().size(), 2u);
  EXPECT_EQ(ResponseCalls()[0].code, 0);
  EXPECT_EQ(ResponseCalls()[1].code, -2);
  // The TLS handshake fails before any HTTP request is sent, so the server has nothing to log.
  EXPECT_TRUE(rogue.Requests().empty());

  // Called while the rogue host is still set. The change of hosts that follows does not redirect
  // this download, which is why it is expected to fail although a good host is set before the run.
  engine().DownloadFile("f.bin", "files/rogue.bin", Md5Of(content), 100000, RecordDone, nullptr, 1,
                        0, 0);
  SetHosts({trusted.Base("a")});
  engine().DownloadFile("f.bin", "files/good.bin", Md5Of(content), 100000, RecordDone, nullptr, 2,
                        0, 0);
  ASSERT_TRUE(RunUntilDone(2));
  // The two downloads are told apart by userData, so the checks do not depend on which one ends
  // first.
  for (const DoneRecord& call : DoneCalls()) {
    if (call.userData == 1) {
      EXPECT_EQ(call.code, -3);
      EXPECT_EQ(call.message.substr(0, 5), "60,0,");  // peer certificate not trusted
    } else {
      EXPECT_EQ(call.code, 0);
    }
  }
  EXPECT_EQ(FileText("files/good.bin"), content);
}

TEST_F(HttpsRequestsTest, ARedirectFromHttpsToHttpIsRefused) {
  const TestCertificates& certs = Certificates();
  FakeContentServer secure(certs.serverCert, certs.serverKey);
  FakeContentServer plain;
  plain.AddFile("map.txt", "{}");
  secure.AddFile("map.txt", "{}");
  // Each server redirects from one prefix to the other server's "a", which has no faults and would
  // serve the file if the redirect were followed.
  secure.SetFaults("down", {.redirectTo = plain.Base("a")});
  plain.SetFaults("up", {.redirectTo = secure.Base("a")});
  engine().retriesPerHost = 1;
  SetHosts({secure.Base("down")});
  engine().DownloadMemory("map.txt", "", RecordResponse, 1);
  SetHosts({plain.Base("up")});
  engine().DownloadMemory("map.txt", "", RecordResponse, 2);
  ASSERT_EQ(ResponseCalls().size(), 2u);
  EXPECT_EQ(ResponseCalls()[0].code, -2);
  // The redirect has to be refused before it is followed: not even a request may reach the
  // unencrypted server.
  EXPECT_TRUE(plain.RequestsTo("a").empty());
  EXPECT_EQ(ResponseCalls()[1].code, 0);  // upgrading is fine
  EXPECT_EQ(secure.RequestsTo("a").size(), 1u);
}

}  // namespace
}  // namespace dltest
