// The scriptable HTTP service: answers by URL or by default, recorded requests, delivery
// only while events are pumped, scripted delays against the time-out, and Cancel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FakeHttpService.h"
#include "fw/Clock.h"

using platform::FakeHttpService;
using platform::HttpFailure;
using platform::HttpRequest;
using platform::HttpResponse;

namespace {

// The default time-out of 10000 ms lies above every delay scripted in these tests, the longest
// being 500 ms, so a request times out only where a test passes a shorter limit.
HttpRequest Request(const std::string& url, int64_t timeoutMs = 10000) {
  HttpRequest r;
  r.url = url;
  r.timeoutMs = timeoutMs;
  return r;
}

TEST(FakeHttpService, AnswersByUrlThenByDefaultAndRecordsEveryRequest) {
  fw::ScopedVirtualClock clock;
  FakeHttpService http;
  http.ScriptBody("https://example.test/a", "body a");

  HttpRequest withHeaders = Request("https://example.test/a", 3000);
  withHeaders.headers = {{"User-Agent", "Lumarel"}};
  EXPECT_EQ(http.Get(withHeaders).body, "body a");

  // With no script for the address and no default answer yet, Get still returns: the failure is
  // Other and its text names the address that was asked.
  HttpResponse unscripted = http.Get(Request("https://example.test/b"));
  EXPECT_EQ(unscripted.failure, HttpFailure::Other);
  EXPECT_NE(unscripted.errorText.find("https://example.test/b"), std::string::npos);

  HttpResponse notFound;
  notFound.status = 404;
  http.defaultAnswer = FakeHttpService::Answer{notFound, 0};
  // The default steps in only where no script matches: /b now gives 404, while /a keeps its own
  // body.
  EXPECT_EQ(http.Get(Request("https://example.test/b")).status, 404);
  EXPECT_EQ(http.Get(Request("https://example.test/a")).body, "body a");

  // The four calls so far asked for a, b, b and a. The one that failed is recorded as well, in its
  // place at index 1.
  ASSERT_EQ(http.requests.size(), 4u);
  EXPECT_EQ(http.requests[0].request.url, "https://example.test/a");
  EXPECT_EQ(http.requests[0].request.timeoutMs, 3000);
  EXPECT_EQ(http.requests[0].request.headers, withHeaders.headers);
  EXPECT_FALSE(http.requests[0].async);
  EXPECT_EQ(http.requests[1].request.url, "https://example.test/b");

  http.SetExtraCaFile("/tmp/ca.pem");
  EXPECT_EQ(http.extraCaFile, "/tmp/ca.pem");
}

TEST(FakeHttpService, GetPumpsEventsForTheDelayOrFailsAtTheTimeOut) {
  fw::ScopedVirtualClock clock;
  FakeHttpService http;
  http.ScriptBody("u", "late", 500);
  int64_t start = clock->NowMs();
  bool otherEventRan = false;
  // Due at 100 ms, inside the 500 ms wait below, so it runs only if Get pumps other events while
  // it waits.
  fw::CurrentClock().Schedule(100, [&] { otherEventRan = true; });
  EXPECT_EQ(http.Get(Request("u")).body, "late");
  EXPECT_EQ(clock->NowMs() - start, 500);
  EXPECT_TRUE(otherEventRan);

  start = clock->NowMs();
  // The script outlives its first use, so this answer is again due after 500 ms. The 200 ms limit
  // comes first, and the virtual clock must stop exactly there rather than run on to 500.
  HttpResponse r = http.Get(Request("u", 200));
  EXPECT_EQ(r.failure, HttpFailure::TimedOut);
  EXPECT_EQ(clock->NowMs() - start, 200);
}

TEST(FakeHttpService, AsyncAnswersArriveOnlyWhilePumpedAndCancelHolds) {
  fw::ScopedVirtualClock clock;
  FakeHttpService http;
  http.ScriptBody("fast", "f", 0);
  http.ScriptBody("slow", "s", 300);
  std::vector<std::string> got;
  auto record = [&](const HttpResponse& r) { got.push_back(r.Answered() ? r.body : "failed"); };

  // Asked for in a different order from their arrival: this answer is due at 300 ms, the next at
  // 0, and the last request reaches its 100 ms limit before its own 300 ms delay.
  http.GetAsync(Request("slow"), record);
  http.GetAsync(Request("fast"), record);
  int64_t cancelled = http.GetAsync(Request("fast"), record);
  http.GetAsync(Request("slow", 100), record);  // times out first
  http.Cancel(cancelled);
  http.Cancel(9999);
  EXPECT_TRUE(got.empty()) << "nothing arrives inside GetAsync";
  // Four requests less the cancelled one; the unknown id 9999 takes nothing away.
  EXPECT_EQ(http.PendingCount(), 3u);

  // Only the answer without a delay is due yet. The cancelled request had the same delay and would
  // show up here as a second "f".
  clock->DoEvents(-1);
  EXPECT_EQ(got, (std::vector<std::string>{"f"}));
  clock->DoEvents(100);
  EXPECT_EQ(got, (std::vector<std::string>{"f", "failed"}));
  clock->DoEvents(1000);
  EXPECT_EQ(got, (std::vector<std::string>{"f", "failed", "s"}));
  EXPECT_EQ(http.PendingCount(), 0u);
  // Both ids are logged in call order, even the one that matches no request.
  EXPECT_EQ(http.cancelled, (std::vector<int64_t>{cancelled, 9999}));
  EXPECT_TRUE(http.requests[1].async);
}

TEST(FakeHttpService, DestroyingTheFakeDropsItsPendingAnswers) {
  fw::ScopedVirtualClock clock;
  int calls = 0;
  {
    // The inner scope destroys the service before the answer is due at 10 ms; the clock outlives
    // it and is pumped well past that moment.
    FakeHttpService http;
    http.ScriptBody("u", "x", 10);
    http.GetAsync(Request("u"), [&](const HttpResponse&) { ++calls; });
  }
  clock->DoEvents(100);
  EXPECT_EQ(calls, 0);
  // The scheduled event itself must be gone from the clock, not merely keep silent when it fires.
  EXPECT_EQ(clock->PendingCount(), 0u);
}

}  // namespace
