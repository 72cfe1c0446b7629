// The HTTP service on libcurl against a local HTTPS and HTTP server (Python's http.server)
// whose certificate authority is made for the run with the openssl command, and a stand-in
// proxy: answers in every framing, trust, connection failures, time-outs, hostile servers,
// redirects, proxies from the environment, connection reuse, and asynchronous calls with Cancel.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "ClosedPort.h"
#include "FakeLocale.h"
#include "HttpCurl.h"
#include "HttpsTestServer.h"
#include "MapTilesLinux.h"
#include "PumpUntil.h"
#include "ScopedEnv.h"
#include "SharedServerTest.h"
#include "fw/Clock.h"
#include "platform/Service.h"

using platform::HttpFailure;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::linux_impl::CurlHttpService;
using platform::linux_impl::CurlOutcome;
using platform::linux_impl::FailureOf;
using platform::linux_impl::FailureText;

namespace {

// The body that the test server's /frame/ paths send: bytes 0..250, over and over.
std::string Pattern(size_t size) {
  std::string s(size, '\0');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// The stand-in proxy (http_proxy.py beside the test server): the request lines it took.
class TestProxy {
 public:
  TestProxy() {
    port = StartSupportScript(process_, "http_proxy.py", {}, "the stand-in proxy").toInt();
    if (port <= 0) throw std::runtime_error("the stand-in proxy printed no port");
  }
  ~TestProxy() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(5000);
  }
  // The request lines taken since the last call.
  std::vector<std::string> Seen() {
    std::vector<std::string> lines;
    process_.waitForReadyRead(0);
    while (process_.canReadLine()) lines.push_back(QString::fromUtf8(process_.readLine()).trimmed().toStdString());
    return lines;
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port); }

  int port = 0;

 private:
  QProcess process_;
};

class CurlHttpTest : public SharedServerTest<TestServer> {
 protected:
  void SetUp() override {
    SharedServerTest::SetUp();
    if (!HasFatalFailure()) http.SetExtraCaFile(server_->CaFile());
  }

  static std::string Url(const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(server_->httpsPort) + path;
  }
  static std::string PlainUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(server_->httpPort) + path;
  }
  static HttpRequest Request(const std::string& url, int64_t timeoutMs = 10000) {
    HttpRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    return r;
  }
  // The answer of GetAsync, pumped for.
  HttpResponse GetAsyncAndWait(const HttpRequest& request) {
    std::optional<HttpResponse> answer;
    int calls = 0;
    int64_t id = http.GetAsync(request, [&](const HttpResponse& r) {
      ++calls;
      answer = r;
    });
    EXPECT_EQ(calls, 0) << "the answer came inside GetAsync";
    EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }, 30000));
    http.Cancel(id);  // no answer comes once this wait is over
    return answer.value_or(HttpResponse{});
  }
  // The connections the server has accepted so far, over TLS or not.
  int Connections(bool tls) {
    HttpResponse r = http.Get(Request(tls ? Url("/connections") : PlainUrl("/connections")));
    EXPECT_TRUE(r.Answered()) << r.errorText;
    return std::stoi(r.body.empty() ? "0" : r.body);
  }

  // Failures are explained in English unless a test asks for French.
  platform::FakeLocale english_{"en_US.UTF-8"};
  platform::ScopedService<platform::Locale> useEnglish_{english_};
  // No proxy from the environment of the run, unless a test sets one.
  ScopedNoProxy noProxy_;
  CurlHttpService http;
};

TEST_F(CurlHttpTest, AnswersWithStatusBodyAndLowerCaseHeaders) {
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

// Every request says which program asks (the tile servers' usage policy asks for it), unless
// it names itself.
TEST_F(CurlHttpTest, SendsTheRequestHeadersAsGivenAndOurUserAgentOtherwise) {
  HttpRequest request = Request(Url("/headers"));
  request.headers = {{"User-Agent", "LumarelTest/1.0"}, {"X-Lumarel", "one two"}};
  HttpResponse r = http.Get(request);
  ASSERT_TRUE(r.Answered()) << r.errorText;
  EXPECT_NE(r.body.find("User-Agent: LumarelTest/1.0\n"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("X-Lumarel: one two\n"), std::string::npos) << r.body;

  for (const std::string& url : {Url("/headers"), PlainUrl("/headers")}) {
    HttpResponse plain = http.Get(Request(url));
    ASSERT_TRUE(plain.Answered()) << plain.errorText;
    EXPECT_NE(plain.body.find("User-Agent: " + platform::linux_impl::LumarelUserAgent() + "\n"), std::string::npos)
        << plain.body;
    EXPECT_EQ(plain.body.find("Mozilla"), std::string::npos) << plain.body;
  }
}

TEST_F(CurlHttpTest, TrustsTheExtraCaOnlyWhileItIsSet) {
  ASSERT_TRUE(http.Get(Request(Url("/hello"))).Answered());

  CurlHttpService withoutCa;
  HttpResponse refused = withoutCa.Get(Request(Url("/hello")));
  EXPECT_EQ(refused.failure, HttpFailure::TlsFailed);
  EXPECT_FALSE(refused.errorText.empty());

  // A connection opened under the old trust is not reused.
  http.SetExtraCaFile("");
  EXPECT_EQ(http.Get(Request(Url("/hello"))).failure, HttpFailure::TlsFailed);
  http.SetExtraCaFile(server_->CaFile());
  EXPECT_TRUE(http.Get(Request(Url("/hello"))).Answered());
}

TEST_F(CurlHttpTest, ReportsConnectionFailuresAndTimeOutsSyncAndAsync) {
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
      {"ftp://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 10000, HttpFailure::Other},
      {"file:///etc/hostname", 10000, HttpFailure::Other},
      {"file://localhost/etc/hostname", 10000, HttpFailure::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpResponse sync = http.Get(Request(c.url, c.timeoutMs));
    EXPECT_EQ(sync.failure, c.failure);
    EXPECT_EQ(sync.status, 0);
    EXPECT_TRUE(sync.body.empty());
    EXPECT_FALSE(sync.errorText.empty());
    HttpResponse async = GetAsyncAndWait(Request(c.url, c.timeoutMs));
    EXPECT_EQ(async.failure, c.failure);
    EXPECT_TRUE(async.body.empty());
    EXPECT_FALSE(async.errorText.empty());
  }
}

// Every framing a server may use is read whole, over HTTP and HTTPS: an announced length,
// chunks as small as 16 bytes (a tile) or 40 bytes (600 KB of them), a body ended by the
// server closing, and gzip encoding, announced or chunked. The limit is the body's exact size.
TEST_F(CurlHttpTest, EveryFramingIsReadWhole) {
  struct Case {
    const char* how;
    size_t size;
  } cases[] = {
      {"length", 5000},       {"chunk16", 20000}, {"chunk40", 600 * 1024}, {"chunk1000", 300000},
      {"close", 5000},        {"close", 300000},  {"gzip", 100000},        {"gzip-chunked", 100000},
      {"gzip", 1000000},      {"gzip-chunked", 1000000},
  };
  for (const Case& c : cases) {
    for (bool tls : {false, true}) {
      const std::string path = "/frame/" + std::string(c.how) + "/" + std::to_string(c.size);
      SCOPED_TRACE(path + (tls ? " over https" : " over http"));
      HttpRequest request = Request(tls ? Url(path) : PlainUrl(path), 60000);
      request.maxBodyBytes = static_cast<int64_t>(c.size);
      HttpResponse r = http.Get(request);
      ASSERT_TRUE(r.Answered()) << r.errorText;
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body.size(), c.size);
      EXPECT_TRUE(r.body == Pattern(c.size)) << "the body differs from what was sent";
    }
  }
}

// The caller's largest body: an answer up to it comes whole; one byte more fails with a
// failure of its own and no body, whatever its framing, whether the length is announced, only
// found while reading, or announced by an answer that then stalls (which must not wait for the
// time-out). The bytes are counted as they come (decoded), so a body that never ends fails as
// soon as it passes the limit, long before the time-out, and so does a small gzip answer that
// would unpack to 100 MB.
TEST_F(CurlHttpTest, ABodyLongerThanTheRequestAllowsFailsAtOnce) {
  struct Case {
    const char* path;
    int64_t maxBodyBytes;
    HttpFailure failure;
  } cases[] = {
      {"/size/4096/announced", 4096, HttpFailure::None},
      {"/size/4097/announced", 4096, HttpFailure::TooLarge},
      {"/size/40000/chunked", 40000, HttpFailure::None},
      {"/size/40001/chunked", 40000, HttpFailure::TooLarge},
      {"/size/2097152/chunked", 2097152, HttpFailure::None},
      {"/size/5000000/chunked", 2097152, HttpFailure::TooLarge},
      {"/frame/chunk40/40001", 40000, HttpFailure::TooLarge},
      {"/frame/close/40001", 40000, HttpFailure::TooLarge},
      // Counted as unpacked: refused once the unpacked bytes pass the limit.
      {"/frame/gzip/40001", 40000, HttpFailure::TooLarge},
      {"/frame/gzip-chunked/40001", 40000, HttpFailure::TooLarge},
      {"/size/1000000/stall", 4096, HttpFailure::TooLarge},
      {"/hello", 0, HttpFailure::TooLarge},
      {"/trickle", 4096, HttpFailure::TooLarge},
      {"/bomb/length", 2097152, HttpFailure::TooLarge},
      {"/bomb/chunked", 2097152, HttpFailure::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " at most " << c.maxBodyBytes);
    for (bool async : {false, true}) {
      HttpRequest request = Request(Url(c.path), 60000);
      request.maxBodyBytes = c.maxBodyBytes;
      QElapsedTimer t;
      t.start();
      HttpResponse r = async ? GetAsyncAndWait(request) : http.Get(request);
      EXPECT_LT(t.elapsed(), 30000) << "waited for the time-out";
      EXPECT_EQ(r.failure, c.failure) << r.errorText;
      if (c.failure == HttpFailure::None) {
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(static_cast<int64_t>(r.body.size()), c.maxBodyBytes);
      } else {
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.errorText.empty());
      }
    }
  }
}

// The time-out covers the whole exchange: a body that keeps coming is cut at the deadline,
// with the time-out's text in the run's language. A header block that never ends (ever more
// lines, or one line) fails long before it.
TEST_F(CurlHttpTest, TheTimeOutIsOneDeadlineHeadersAndBodyIncluded) {
  struct Case {
    const char* path;
    int64_t timeoutMs;
    HttpFailure failure;
  } cases[] = {
      {"/trickle", 400, HttpFailure::TimedOut},
      {"/flood/lines", 60000, HttpFailure::Other},
      {"/flood/line", 60000, HttpFailure::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpRequest request = Request(Url(c.path), c.timeoutMs);
    request.maxBodyBytes = int64_t{1} << 30;
    QElapsedTimer t;
    t.start();
    HttpResponse r = http.Get(request);
    EXPECT_LT(t.elapsed(), std::max<int64_t>(10000, c.timeoutMs / 2));
    EXPECT_EQ(r.failure, c.failure) << r.errorText;
    EXPECT_TRUE(r.body.empty());
    if (c.failure == HttpFailure::TimedOut) {
      EXPECT_EQ(r.errorText, "The server did not answer in time.");
    }
  }

  platform::FakeLocale french("fr_FR.UTF-8");
  platform::ScopedService<platform::Locale> use(french);
  HttpResponse translated = http.Get(Request("http://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 50));
  EXPECT_EQ(translated.failure, HttpFailure::TimedOut);
  EXPECT_EQ(translated.errorText, "Le serveur n'a pas répondu à temps.");
}

// The largest memory this process has held so far, in kilobytes.
long PeakKilobytes(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

// A header line that never ends, over https, is refused once it is long, before the process
// grows: the request runs in a child process (this program, running only the test below) whose
// peak memory is read when it ends, against its own before the request.
TEST_F(CurlHttpTest, AnEndlessHeaderLineKeepsTheProcessSmall) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMAREL_HTTP_CHILD_URL", QString::fromStdString(Url("/flood/line")));
  env.insert("LUMAREL_HTTP_CHILD_CA", QString::fromStdString(server_->CaFile()));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CurlHttpChild.EndlessHeaderLine"});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
  const qsizetype at = out.indexOf("peak before: ");
  ASSERT_GE(at, 0) << out.toStdString();
  const long before = out.mid(at + 13).section('\n', 0, 0).toLong();
  EXPECT_NE(out.indexOf("failure: 9\n"), -1) << out.toStdString();  // HttpFailure::Other
  EXPECT_LT(PeakKilobytes(RUSAGE_CHILDREN) - before, 200 * 1024) << "peak before the request " << before << " KB";
}

// The child's side of the test above; skipped unless that test runs it.
TEST(CurlHttpChild, EndlessHeaderLine) {
  const char* url = std::getenv("LUMAREL_HTTP_CHILD_URL");
  if (!url) GTEST_SKIP() << "run by CurlHttpTest.AnEndlessHeaderLineKeepsTheProcessSmall";
  CurlHttpService http;
  http.SetExtraCaFile(std::getenv("LUMAREL_HTTP_CHILD_CA"));
  HttpRequest request;
  request.url = url;
  request.timeoutMs = 60000;
  request.maxBodyBytes = int64_t{1} << 30;
  std::printf("peak before: %ld\n", PeakKilobytes(RUSAGE_SELF));
  HttpResponse r = http.Get(request);
  std::printf("failure: %d\n", static_cast<int>(r.failure));
}

// Answers whose framing is broken or ambiguous are never taken as a whole body: a tile or a
// version number taken from them would be wrong. Two lengths, lines folded onto the next one,
// a status written "+200", an empty length, chunk sizes that are no number, a chunk longer
// than its size, and an encoded body cut short by the connection's close or reset all fail.
// An interim answer (103) is passed over for the answer after it, and an answer with more than
// a hundred header fields comes whole on a connection kept open. Each is asked twice, the
// second time after whatever the first left of the connection.
TEST_F(CurlHttpTest, AMalformedAnswerIsNotTakenAsWhole) {
  struct Case {
    const char* path;
    const char* body;  // nullptr: the answer must fail
  } cases[] = {
      {"/raw/two-lengths", nullptr},    {"/raw/short-close", nullptr},   {"/raw/chunks-close", nullptr},
      {"/raw/folded-length", nullptr},  {"/raw/folded-coding", nullptr}, {"/raw/plus-status", nullptr},
      {"/raw/empty-length", nullptr},   {"/raw/chunk-letters", nullptr}, {"/raw/chunk-negative", nullptr},
      {"/raw/chunk-huge", nullptr},     {"/raw/chunk-empty", nullptr},   {"/raw/chunk-long", nullptr},
      {"/cut/gzip/close", nullptr},     {"/cut/gzip/reset", nullptr},    {"/cut/deflate/close", nullptr},
      {"/cut/deflate/reset", nullptr},  {"/raw/early-hints", "1.2.3"},   {"/fields/150", "1.2.3"},
  };
  for (const Case& c : cases) {
    for (bool tls : {false, true}) {
      SCOPED_TRACE(std::string(c.path) + (tls ? " over https" : " over http"));
      for (int round = 0; round < 2; ++round) {
        HttpResponse r = http.Get(Request(tls ? Url(c.path) : PlainUrl(c.path)));
        if (c.body) {
          ASSERT_TRUE(r.Answered()) << r.errorText;
          EXPECT_EQ(r.status, 200);
          EXPECT_EQ(r.body, c.body);
        } else {
          EXPECT_FALSE(r.Answered()) << "taken as status " << r.status << " with the body \"" << r.body << "\"";
          EXPECT_NE(r.failure, HttpFailure::TimedOut);
          EXPECT_TRUE(r.body.empty());
          EXPECT_FALSE(r.errorText.empty());
        }
      }
    }
  }
}

// Redirects are followed only when asked, at most 10 of them, never from https to another
// scheme, never to a file; from http to https is safe.
TEST_F(CurlHttpTest, FollowsRedirectsWithinTheirRules) {
  auto to = [](const std::string& from, const std::string& target) {
    return from + "/to?" + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(target))).toStdString();
  };
  const std::string https = Url(""), http_ = PlainUrl("");
  struct Case {
    std::string url;
    bool answered;
  } cases[] = {
      {Url("/hops/10"), true},
      {Url("/hops/11"), false},
      {PlainUrl("/hops/10"), true},
      {PlainUrl("/hops/11"), false},
      {to(http_, Url("/hello")), true},
      {to(https, PlainUrl("/hello")), false},
      {to(https, "ftp://127.0.0.1:" + std::to_string(server_->silentPort) + "/"), false},
      {to(https, "file:///etc/hostname"), false},
      {to(http_, "file:///etc/hostname"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request = Request(c.url);
    request.followRedirects = true;
    HttpResponse r = http.Get(request);
    if (c.answered) {
      ASSERT_TRUE(r.Answered()) << r.errorText;
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body, "hello from the test server");
    } else {
      EXPECT_FALSE(r.Answered()) << "followed to status " << r.status << " with \"" << r.body << "\"";
      EXPECT_EQ(r.failure, HttpFailure::Other);
      EXPECT_FALSE(r.errorText.empty());
      EXPECT_TRUE(r.body.empty());
    }
    // Not asked to follow: the redirect itself is the answer.
    request.followRedirects = false;
    HttpResponse first = http.Get(request);
    ASSERT_TRUE(first.Answered()) << first.errorText;
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.body, "moved");
  }
}

// Proxies come from the environment as the curl command reads it: http_proxy for http:// (the
// request in absolute form, the proxy's scheme optional), https_proxy or HTTPS_PROXY for
// https:// (a CONNECT tunnel, the certificate still checked end to end), all_proxy for either,
// none for a host that no_proxy or NO_PROXY names, or for every host with "*". The host is a
// name that only the stand-in proxy knows, so an answer means the proxy carried the request.
TEST_F(CurlHttpTest, UsesTheProxyThatTheEnvironmentNames) {
  std::unique_ptr<TestProxy> proxy;
  try {
    proxy = std::make_unique<TestProxy>();
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  const std::string p = proxy->Address();
  const std::string httpTarget = std::string(kProxiedHost) + ":" + std::to_string(server_->httpPort);
  const std::string httpsTarget = std::string(kProxiedHost) + ":" + std::to_string(server_->httpsPort);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> env;
    bool tls;
    std::string seen;  // what the proxy took, "" for nothing (the name is then not found)
  } cases[] = {
      {"http_proxy, http", {{"http_proxy", p}}, false, "GET http://" + httpTarget + "/hello HTTP/1.1"},
      {"https_proxy, https", {{"https_proxy", p}}, true, "CONNECT " + httpsTarget + " HTTP/1.1"},
      {"HTTPS_PROXY, https", {{"HTTPS_PROXY", p}}, true, "CONNECT " + httpsTarget + " HTTP/1.1"},
      {"https_proxy, http", {{"https_proxy", p}}, false, ""},
      {"both, http", {{"http_proxy", p}, {"https_proxy", p}}, false, "GET http://" + httpTarget + "/hello HTTP/1.1"},
      {"both, https", {{"http_proxy", p}, {"https_proxy", p}}, true, "CONNECT " + httpsTarget + " HTTP/1.1"},
      {"no_proxy, http", {{"http_proxy", p}, {"no_proxy", kProxiedHost}}, false, ""},
      {"no_proxy among others, https", {{"https_proxy", p}, {"no_proxy", std::string("localhost,") + kProxiedHost}},
       true, ""},
      {"http_proxy without a scheme, http", {{"http_proxy", "127.0.0.1:" + std::to_string(proxy->port)}}, false,
       "GET http://" + httpTarget + "/hello HTTP/1.1"},
      {"no_proxy *, http", {{"http_proxy", p}, {"no_proxy", "*"}}, false, ""},
      {"all_proxy, http", {{"all_proxy", p}}, false, "GET http://" + httpTarget + "/hello HTTP/1.1"},
      {"all_proxy, https", {{"all_proxy", p}}, true, "CONNECT " + httpsTarget + " HTTP/1.1"},
      {"NO_PROXY, https", {{"https_proxy", p}, {"NO_PROXY", kProxiedHost}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : c.env) env.push_back(std::make_unique<ScopedEnv>(name, value));
    // A service of its own: no connection kept from an earlier case.
    CurlHttpService fresh;
    fresh.SetExtraCaFile(server_->CaFile());
    HttpResponse r = fresh.Get(Request((c.tls ? "https://" : "http://") + (c.tls ? httpsTarget : httpTarget) + "/hello"));
    if (c.seen.empty()) {
      EXPECT_EQ(r.failure, HttpFailure::HostNotFound) << r.errorText;
    } else {
      ASSERT_TRUE(r.Answered()) << r.errorText;
      EXPECT_EQ(r.body, "hello from the test server");
    }
    std::vector<std::string> seen = proxy->Seen();
    EXPECT_EQ(seen, c.seen.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.seen});
  }
}

// A proxy that closes the connection on the tunnel's request, or asks for credentials (which
// we never have), fails the request at once, long before its deadline.
TEST_F(CurlHttpTest, AProxyThatRefusesTheTunnelFailsAtOnce) {
  std::unique_ptr<TestProxy> proxy;
  try {
    proxy = std::make_unique<TestProxy>();
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ScopedEnv useProxy("https_proxy", proxy->Address());
  for (const std::string host : {"refuse-close.test", "auth-wanted.test"}) {
    SCOPED_TRACE(host);
    const std::string target = host + ":" + std::to_string(server_->httpsPort);
    QElapsedTimer t;
    t.start();
    HttpResponse r = http.Get(Request("https://" + target + "/hello", 60000));
    EXPECT_LT(t.elapsed(), 30000) << "waited for the time-out";
    EXPECT_FALSE(r.Answered()) << "status " << r.status;
    EXPECT_NE(r.failure, HttpFailure::TimedOut);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_EQ(proxy->Seen(), std::vector<std::string>{"CONNECT " + target + " HTTP/1.1"});
  }
}

// Requests to one server share connections: a map's tiles need far fewer connections (and TLS
// handshakes) than tiles.
TEST_F(CurlHttpTest, RequestsToOneServerReuseConnections) {
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "https" : "http");
    const int before = Connections(tls);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(http.Get(Request(tls ? Url("/hello") : PlainUrl("/hello"))).Answered());
    int answers = 0;
    for (int i = 0; i < 12; ++i)
      http.GetAsync(Request(tls ? Url("/frame/length/5000") : PlainUrl("/frame/length/5000")),
                    [&](const HttpResponse& r) { answers += r.Answered() ? 1 : 0; });
    ASSERT_TRUE(PumpUntil([&] { return answers == 12; }, 30000));
    // One connection for the requests one after another, at most six side by side, and the one
    // that counts.
    EXPECT_LE(Connections(tls) - before, 6);
  }
}

TEST_F(CurlHttpTest, GetKeepsPumpingEventsWhileItWaits) {
  bool ran = false;
  fw::CurrentClock().Schedule(0, [&] { ran = true; });
  HttpResponse r = http.Get(Request("http://127.0.0.1:" + std::to_string(server_->silentPort) + "/", 50));
  EXPECT_EQ(r.failure, HttpFailure::TimedOut);
  EXPECT_TRUE(ran);
}

TEST_F(CurlHttpTest, AsyncAnswersOnceUnlessCancelled) {
  int cancelledCalls = 0, keptCalls = 0;
  HttpResponse kept;
  int64_t cancelled = http.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) { ++cancelledCalls; });
  int64_t keptId = http.GetAsync(Request(Url("/hello")), [&](const HttpResponse& r) {
    ++keptCalls;
    kept = r;
  });
  EXPECT_NE(cancelled, keptId);
  http.Cancel(cancelled);
  http.Cancel(cancelled);     // twice: ignored
  http.Cancel(keptId + 100);  // unknown: ignored
  ASSERT_TRUE(PumpUntil([&] { return keptCalls > 0; }, 30000));
  EXPECT_EQ(kept.body, "hello from the test server") << static_cast<int>(kept.failure) << " " << kept.errorText;
  // A later request's answer also comes after anything the cancelled one could still send.
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
  EXPECT_EQ(keptCalls, 1);
  EXPECT_EQ(cancelledCalls, 0);
  http.Cancel(keptId);  // already answered: ignored
}

TEST_F(CurlHttpTest, AnExceptionInTheCallbackStaysOnOurSide) {
  HttpResponse after;
  bool threw = false;
  http.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) {
    threw = true;
    throw std::runtime_error("thrown by a test callback");
  });
  ASSERT_TRUE(PumpUntil([&] { return threw; }, 30000));
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
}

// A service destroyed with requests under way, one of them already failed and its answer
// waiting for the event loop (an address it refuses at once), calls nobody back afterwards.
TEST_F(CurlHttpTest, DestroyingTheServiceDropsPendingCallbacks) {
  int calls = 0;
  {
    CurlHttpService shortLived;
    shortLived.SetExtraCaFile(server_->CaFile());
    shortLived.GetAsync(Request(Url("/hello")), [&](const HttpResponse&) { ++calls; });
    shortLived.GetAsync(Request("ftp://127.0.0.1/"), [&](const HttpResponse&) { ++calls; });
    shortLived.GetAsync(Request("not an address"), [&](const HttpResponse&) { ++calls; });
  }
  EXPECT_TRUE(GetAsyncAndWait(Request(Url("/hello"))).Answered());
  EXPECT_EQ(calls, 0);
}

// curl's result codes (and, for a connection that was not made, the system's error number)
// become our failures, explained in our own words in the run's language.
TEST(CurlHttpErrors, MapsCurlResultsToFailuresInOurWords) {
  struct Case {
    CURLcode code;
    long osErrno;
    bool bodyTooLarge;
    HttpFailure failure;
    const char* english;
  } cases[] = {
      {CURLE_COULDNT_RESOLVE_HOST, 0, false, HttpFailure::HostNotFound, "The server's name could not be found."},
      {CURLE_COULDNT_RESOLVE_PROXY, 0, false, HttpFailure::HostNotFound, "The proxy's name could not be found."},
      {CURLE_COULDNT_CONNECT, ECONNREFUSED, false, HttpFailure::ConnectionRefused, "The server refused the connection."},
      {CURLE_COULDNT_CONNECT, EHOSTUNREACH, false, HttpFailure::HostUnreachable, "The server cannot be reached."},
      {CURLE_COULDNT_CONNECT, ENETUNREACH, false, HttpFailure::NoNetwork, "The network cannot be reached."},
      {CURLE_COULDNT_CONNECT, 0, false, HttpFailure::Other, "The connection to the server failed."},
      {CURLE_OPERATION_TIMEDOUT, 0, false, HttpFailure::TimedOut, "The server did not answer in time."},
      {CURLE_FILESIZE_EXCEEDED, 0, false, HttpFailure::TooLarge, "The answer is longer than 4096 bytes."},
      {CURLE_WRITE_ERROR, 0, true, HttpFailure::TooLarge, "The answer is longer than 4096 bytes."},
      {CURLE_WRITE_ERROR, 0, false, HttpFailure::Other, "The request failed."},
      {CURLE_PEER_FAILED_VERIFICATION, 0, false, HttpFailure::TlsFailed, "The secure connection to the server was refused."},
      {CURLE_SSL_CONNECT_ERROR, 0, false, HttpFailure::TlsFailed, "The secure connection to the server was refused."},
      {CURLE_UNSUPPORTED_PROTOCOL, 0, false, HttpFailure::Other, "Only http and https addresses can be fetched."},
      {CURLE_TOO_MANY_REDIRECTS, 0, false, HttpFailure::Other, "The server redirected the request too many times."},
      {CURLE_PARTIAL_FILE, 0, false, HttpFailure::Other, "The server's answer could not be read."},
      {CURLE_RECV_ERROR, 0, false, HttpFailure::Other, "The server's answer could not be read."},
      {CURLE_BAD_CONTENT_ENCODING, 0, false, HttpFailure::Other, "The server's answer could not be read."},
      {CURLE_FAILED_INIT, 0, false, HttpFailure::Other, "The request failed."},
  };
  platform::FakeLocale english("en_US.UTF-8"), french("fr_FR.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(curl_easy_strerror(c.code));
    const CurlOutcome outcome{c.code, c.osErrno, c.bodyTooLarge};
    EXPECT_EQ(FailureOf(outcome), c.failure);
    {
      platform::ScopedService<platform::Locale> use(english);
      EXPECT_EQ(FailureText(outcome, 4096), c.english);
    }
    platform::ScopedService<platform::Locale> use(french);
    const std::string text = FailureText(outcome, 4096);
    EXPECT_NE(text, c.english);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find(curl_easy_strerror(c.code)), std::string::npos);
  }
}

}  // namespace
