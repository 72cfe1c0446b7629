#pragma once
// HTTP GET on libcurl: one multi handle per service, driven by the event loop of the thread
// that asks (curl's sockets on QSocketNotifier, its timer on a QTimer), so answers come from
// that loop. curl reads the protocol, keeps connections open for the next request (a few per
// server), follows redirects, decodes the body, and takes its proxies from the environment
// (http_proxy, https_proxy, all_proxy, no_proxy) as the curl command does. A request needs a
// running event loop, so tests of this service use the real clock.
#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace platform::linux_impl {

// "Lumarel/<version>", sent with every request of the program.
std::string LumarelUserAgent();

// What a failed transfer reports: curl's result code and, for a
// connection that could not be made, the system's error number.
struct CurlOutcome {
  CURLcode code = CURLE_OK;
  long osErrno = 0;
  bool bodyTooLarge = false;  // the body callback stopped the transfer at the body limit
};

// The failure for a transfer that failed, and why in our own words, in the run's language.
HttpFailure FailureOf(const CurlOutcome& outcome);
std::string FailureText(const CurlOutcome& outcome, int64_t maxBodyBytes);

class CurlHttpService : public HttpService {
 public:
  // Redirects followed for one request, when it asks for them.
  static constexpr long kMaxRedirects = 10;
  // Connections open side by side to one server.
  static constexpr long kConnectionsPerHost = 6;

  CurlHttpService();
  // Ends every transfer under way: no callback runs afterwards.
  ~CurlHttpService() override;

  HttpResponse Get(const HttpRequest& request) override;
  int64_t GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void Cancel(int64_t id) override;
  void SetExtraCaFile(const std::string& pemPath) override;

 private:
  struct Transfer;
  struct Watch;
  using Finished = std::function<void(HttpResponse)>;

  // Starts a transfer; `finished` runs once, from the event loop, unless Drop comes first.
  int64_t Start(const HttpRequest& request, Finished finished);
  // Ends a transfer without an answer.
  void Drop(int64_t id);
  // Lets curl go on with one socket (or its timer), then hands out the answers it finished.
  void Drive(curl_socket_t socket, int events);
  void Deliver(std::vector<std::pair<int64_t, HttpResponse>> answers);
  // The multi handle and its timer, made on first use in the thread that asks.
  void Init();

  static int OnSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
  static int OnTimer(CURLM* multi, long timeoutMs, void* self);

  CURLM* multi_ = nullptr;
  std::unique_ptr<QTimer> timer_;
  std::map<curl_socket_t, std::unique_ptr<Watch>> watches_;
  // Notifiers that curl no longer needs, deleted once no event of theirs is being handled.
  std::vector<std::unique_ptr<QSocketNotifier>> retired_;
  int depth_ = 0;
  std::map<int64_t, std::unique_ptr<Transfer>> transfers_;
  // The system's authorities followed by the extra ones, or null for curl's default store.
  std::shared_ptr<const std::string> caBundle_;
  int64_t nextId_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::linux_impl
