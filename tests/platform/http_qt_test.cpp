// The HTTP service on Qt Network against a local HTTPS server (Python's http.server) whose
// certificate authority is made for the run with the openssl command: answers, trust,
// connection failures, time-outs, redirects, and asynchronous calls with Cancel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "HttpQt.h"
#include "HttpsTestServer.h"
#include "fw/Clock.h"

using platform::HttpFailure;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::linux_impl::FailureFromSocketError;
using platform::linux_impl::QtHttpService;

namespace {

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // Listening without a port number lets the system pick a free one. The probe closes when the
  // function returns, so a connection to the returned port is refused. If listening fails, port 1
  // is used instead.
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost)) return 1;
  return probe.serverPort();
}

// Pumps events until `done` holds or a generous limit passes.
bool PumpUntil(const std::function<bool()>& done) {
  // The condition is checked between rounds of event handling, so a callback has to run on this
  // thread's event loop to be seen. The limit is 10000 ms, and the final call of done() decides
  // the result, so a condition met in the last round still counts as success.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  return done();
}

// Shares one server among the tests of the suite, while each test gets its own service object. A
// CA file set or a request started in one test therefore does not carry over into the next.
class QtHttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // An exception here is kept as text so that SetUp can report it as the reason in each test
    // that needs the server.
    try {
      server_ = std::make_unique<TestServer>();
    } catch (const std::exception& e) {
      setupError_ = e.what();
    }
  }
  // Destroys the server when the suite ends instead of leaving it to the destruction of statics at
  // program exit.
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use server_
    // without checking it.
    ASSERT_TRUE(server_) << setupError_;
    http.SetExtraCaFile(server_->CaFile());
  }

  static std::string Url(const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(server_->httpsPort) + path;
  }
  static HttpRequest Request(const std::string& url, int64_t timeoutMs = 10000) {
    HttpRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    return r;
  }
  // The answer of GetAsync, pumped for.
  HttpResponse GetAsyncAndWait(const HttpRequest& request) {
    // The callback writes to these locals by reference, so this function stays in its frame and
    // pumps events until the answer is in.
    std::optional<HttpResponse> answer;
    int calls = 0;
    http.GetAsync(request, [&](const HttpResponse& r) {
      ++calls;
      answer = r;
    });
    // No events have been pumped yet, so a count other than 0 means the callback ran before
    // GetAsync returned.
    EXPECT_EQ(calls, 0) << "the answer came inside GetAsync";
    EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
    // If no answer came within the pumping limit, the check above has already failed, and a
    // default response lets the caller go on to its own checks.
    return answer.value_or(HttpResponse{});
  }

  static inline std::unique_ptr<TestServer> server_;
  static inline std::string setupError_;
  QtHttpService http;
};

// An error status still counts as answered: 404 or 503 arrives with its body and an empty
// errorText. The same /redirect path gives 302 with its location, or the 200 of /hello when
// redirects are followed. A header that is absent reads as an empty string.
TEST_F(QtHttpTest, AnswersWithStatusBodyAndLowerCaseHeaders) {
  struct Case {
    const char* path;
    bool followRedirects;
    int status;
    const char* body;
    const char* location;
  } cases[] = {
      {"/hello", false, 200, "hello from the test server", ""},
      {"/missing", false, 404, "not here", ""},
      {"/status/400", false, 400, "status 400", ""},
      {"/status/401", false, 401, "status 401", ""},
      {"/status/500", false, 500, "status 500", ""},
      {"/status/503", false, 503, "status 503", ""},
      {"/redirect", false, 302, "moved", "/hello"},
      {"/redirect", true, 200, "hello from the test server", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.followRedirects ? " following redirects" : ""));
    HttpRequest request = Request(Url(c.path));
    request.followRedirects = c.followRedirects;
    HttpResponse r = http.Get(request);
    ASSERT_TRUE(r.Answered()) << r.errorText;
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.Header("location"), c.location);
    EXPECT_EQ(r.Header("content-type"), "text/plain");
    EXPECT_EQ(r.Header("x-test-header"), c.status == 200 ? "Present" : "");
    EXPECT_TRUE(r.errorText.empty());
  }
}

TEST_F(QtHttpTest, SendsTheRequestHeadersAsGiven) {
  HttpRequest request = Request(Url("/headers"));
  request.headers = {{"User-Agent", "LumarelTest/1.0"}, {"X-Lumarel", "one two"}};
  HttpResponse r = http.Get(request);
  ASSERT_TRUE(r.Answered()) << r.errorText;
  EXPECT_NE(r.body.find("User-Agent: LumarelTest/1.0\n"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("X-Lumarel: one two\n"), std::string::npos) << r.body;
}

TEST_F(QtHttpTest, TrustsTheExtraCaOnlyWhileItIsSet) {
  // This first request succeeds on the fixture's service, which leaves it with a connection made
  // under the extra CA for the later check.
  ASSERT_TRUE(http.Get(Request(Url("/hello"))).Answered());

  // Trust belongs to a service object: this one was never given the CA file, so the same URL fails
  // although the fixture's service accepts it.
  QtHttpService withoutCa;
  HttpResponse refused = withoutCa.Get(Request(Url("/hello")));
  EXPECT_EQ(refused.failure, HttpFailure::TlsFailed);
  EXPECT_FALSE(refused.errorText.empty());

  // A connection opened under the old trust is not reused.
  http.SetExtraCaFile("");
  EXPECT_EQ(http.Get(Request(Url("/hello"))).failure, HttpFailure::TlsFailed);
  // Setting the file again restores access, so an earlier refusal must not stick to the host.
  http.SetExtraCaFile(server_->CaFile());
  EXPECT_TRUE(http.Get(Request(Url("/hello"))).Answered());
}

// Both ways of calling must report the same failure for the same URL, with status 0 and a text.
// The two silent-port rows stall at different stages: plain HTTP waits for an answer to its
// request, HTTPS is still in the TLS handshake.
TEST_F(QtHttpTest, ReportsConnectionFailuresAndTimeOutsSyncAndAsync) {
  struct Case {
    std::string url;
    int64_t timeoutMs;
    HttpFailure failure;
  } cases[] = {
      {"https://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 10000, HttpFailure::ConnectionRefused},
      {"https://no-such-host.invalid/", 10000, HttpFailure::HostNotFound},
      // Accepts the connection and never says a word.
      {"http://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 100, HttpFailure::TimedOut},
      {"https://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 100, HttpFailure::TimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpResponse sync = http.Get(Request(c.url, c.timeoutMs));
    EXPECT_EQ(sync.failure, c.failure);
    EXPECT_EQ(sync.status, 0);
    EXPECT_FALSE(sync.errorText.empty());
    HttpResponse async = GetAsyncAndWait(Request(c.url, c.timeoutMs));
    EXPECT_EQ(async.failure, c.failure);
    EXPECT_FALSE(async.errorText.empty());
  }
}

// The caller's largest body: an answer up to it comes whole; one byte more fails with a
// failure of its own and no body, whether the length is announced, only found while reading,
// or announced by an answer that then stalls (which must not wait for the time-out). The
// bytes are counted as they come, so a body without an announced length that never ends, and
// headers that never end, fail as soon as they pass their limit, long before the time-out.
TEST_F(QtHttpTest, ABodyLongerThanTheRequestAllowsFailsAtOnce) {
  // In the answered rows maxBodyBytes is also the exact size of the body, which the size check
  // relies on. A limit of 0 means that no body is allowed, not that there is no limit: the 26
  // bytes of /hello then fail as too large.
  struct Case {
    const char* path;
    int64_t maxBodyBytes;
    bool answered;
  } cases[] = {
      {"/size/4096/announced", 4096, true},   {"/size/4097/announced", 4096, false},
      {"/size/40000/chunked", 40000, true},   {"/size/40001/chunked", 40000, false},
      {"/size/2097152/chunked", 2097152, true}, {"/size/5000000/chunked", 2097152, false},
      {"/size/1000000/stall", 4096, false},   {"/hello", 0, false},
      {"/trickle", 4096, false},              {"/flood/lines", 4096, false},
      {"/flood/line", 4096, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " at most " << c.maxBodyBytes);
    for (bool async : {false, true}) {
      // The time-out of 20000 ms lies well above the 8000 ms allowed below, so a request that ends
      // only by its time-out cannot pass as a quick failure.
      HttpRequest request = Request(Url(c.path), 20000);
      request.maxBodyBytes = c.maxBodyBytes;
      QElapsedTimer t;
      t.start();
      HttpResponse r = async ? GetAsyncAndWait(request) : http.Get(request);
      EXPECT_LT(t.elapsed(), 8000) << "waited for the time-out";
      if (c.answered) {
        EXPECT_TRUE(r.Answered()) << r.errorText;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(static_cast<int64_t>(r.body.size()), c.maxBodyBytes);
      } else {
        EXPECT_EQ(r.failure, HttpFailure::TooLarge);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.errorText.empty());
      }
    }
  }
}

// The time-out covers the whole exchange: a body that keeps coming is cut at the deadline,
// with the time-out's text in the words of the network layer (translated with it).
TEST_F(QtHttpTest, TheTimeOutIsOneDeadlineBodyIncluded) {
  HttpRequest request = Request(Url("/trickle"), 400);
  // A limit of 1 GiB keeps the size check out of the way, so only the 400 ms deadline can end the
  // trickling body.
  request.maxBodyBytes = int64_t{1} << 30;
  QElapsedTimer t;
  t.start();
  HttpResponse r = http.Get(request);
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(r.failure, HttpFailure::TimedOut);
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(r.errorText, "Network operation timed out");

  QTranslator french;
  ASSERT_TRUE(french.load("qtbase_fr", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&french);
  HttpResponse translated = http.Get(Request("http://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 50));
  // The error text was made during Get, while the translator was installed. Removing it before the
  // checks keeps French texts out of later tests, where English ones are compared.
  QCoreApplication::removeTranslator(&french);
  EXPECT_EQ(translated.failure, HttpFailure::TimedOut);
  EXPECT_EQ(translated.errorText, "L'opération réseau est expirée");
}

TEST_F(QtHttpTest, GetKeepsPumpingEventsWhileItWaits) {
  bool ran = false;
  // The test pumps no events itself, so the scheduled function can only run inside Get, which the
  // silent port holds up for 50 ms.
  fw::CurrentClock().Schedule(0, [&] { ran = true; });
  HttpResponse r = http.Get(Request("http://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 50));
  EXPECT_EQ(r.failure, HttpFailure::TimedOut);
  EXPECT_TRUE(ran);
}

TEST_F(QtHttpTest, AsyncAnswersOnceUnlessCancelled) {
  int cancelledCalls = 0, keptCalls = 0;
  HttpResponse kept;
  // Neither request can have answered before the cancel below, because no events are pumped in
  // between.
  int64_t cancelled = http.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) { ++cancelledCalls; });
  int64_t keptId = http.GetAsync(Request(Url("/hello")), [&](const HttpResponse& r) {
    ++keptCalls;
    kept = r;
  });
  EXPECT_NE(cancelled, keptId);
  http.Cancel(cancelled);
  http.Cancel(cancelled);     // twice: ignored
  http.Cancel(keptId + 100);  // unknown: ignored
  ASSERT_TRUE(PumpUntil([&] { return keptCalls > 0; }));
  EXPECT_EQ(kept.body, "hello from the test server") << static_cast<int>(kept.failure) << " " << kept.errorText;
  // A later request's answer also comes after anything the cancelled one could still send.
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
  // Checked only after the extra request, whose pumping gives a second call for the kept request
  // time to show up.
  EXPECT_EQ(keptCalls, 1);
  EXPECT_EQ(cancelledCalls, 0);
  http.Cancel(keptId);  // already answered: ignored
}

TEST_F(QtHttpTest, AnExceptionInTheCallbackStaysOnOurSide) {
  HttpResponse after;
  bool threw = false;
  http.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) {
    // The flag is set before the throw, so the wait below can tell that the callback was reached.
    // The exception must not come out of the event loop into PumpUntil, and the service must still
    // answer the next request.
    threw = true;
    throw std::runtime_error("thrown by a test callback");
  });
  ASSERT_TRUE(PumpUntil([&] { return threw; }));
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
}

TEST_F(QtHttpTest, DestroyingTheServiceDropsPendingCallbacks) {
  int calls = 0;
  {
    QtHttpService shortLived;
    // The short-lived service needs the CA file too, or its request would be refused for lack of
    // trust.
    shortLived.SetExtraCaFile(server_->CaFile());
    shortLived.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) { ++calls; });
  }
  // The counter outlives the inner scope, and this request on the fixture's service pumps events,
  // so a late callback of the destroyed service would be counted.
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
  EXPECT_EQ(calls, 0);
}

// Needs no server, so it stands outside the fixture. The error code alone is not always enough:
// NetworkError becomes HostUnreachable, NoNetwork or Other depending on the text, while the rows
// with an empty text are decided by the code.
TEST(QtHttpErrors, MapsSocketErrorsToFailures) {
  // Looks the text up in the translation context of Qt's socket engine, so the expected wording
  // follows the installed language. Without a translator it returns the English text unchanged.
  auto tr = [](const char* text) { return QCoreApplication::translate("QNativeSocketEngine", text); };
  struct Case {
    QAbstractSocket::SocketError error;
    QString text;
    HttpFailure failure;
  } cases[] = {
      {QAbstractSocket::HostNotFoundError, "Host x not found", HttpFailure::HostNotFound},
      {QAbstractSocket::ConnectionRefusedError, "Connection refused", HttpFailure::ConnectionRefused},
      {QAbstractSocket::NetworkError, tr("Host unreachable"), HttpFailure::HostUnreachable},
      {QAbstractSocket::NetworkError, tr("Network unreachable"), HttpFailure::NoNetwork},
      {QAbstractSocket::UnknownSocketError, tr("Network unreachable"), HttpFailure::NoNetwork},
      {QAbstractSocket::NetworkError, "Something else", HttpFailure::Other},
      {QAbstractSocket::TemporaryError, "", HttpFailure::NoNetwork},
      {QAbstractSocket::SocketTimeoutError, "", HttpFailure::TimedOut},
      {QAbstractSocket::SslHandshakeFailedError, "", HttpFailure::TlsFailed},
      {QAbstractSocket::RemoteHostClosedError, "", HttpFailure::Other},
      {QAbstractSocket::SocketAccessError, "", HttpFailure::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.error));
    EXPECT_EQ(FailureFromSocketError(c.error, c.text), c.failure);
  }
}

}  // namespace
