#pragma once
// HTTP GET for the update check, map tiles and address lookups. HTTPS certificates are
// checked against the system's store (plus one extra CA file when set); redirects are
// followed only when the request asks for it.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class HttpFailure {
  None,               // an answer came (any status)
  HostNotFound,       // the name did not resolve
  ConnectionRefused,  // the peer refused the connection
  HostUnreachable,    // no route to the peer
  NoNetwork,          // no network at all
  TimedOut,           // no complete answer within the time-out
  TooLarge,           // the body is (or is announced) longer than the request allows
  TlsFailed,          // the certificate or the handshake was refused
  Cancelled,          // Cancel was called
  Other,
};

struct HttpRequest {
  std::string url;
  // One deadline for the whole exchange, from the call to the body's last byte.
  int64_t timeoutMs = 10000;
  // The longest body accepted: an answer that announces (Content-Length) or sends more fails
  // with HttpFailure::TooLarge as soon as that is known, and what was read of it is let go.
  int64_t maxBodyBytes = int64_t{1} << 20;
  bool followRedirects = false;
  std::vector<std::pair<std::string, std::string>> headers;  // sent as given
};

struct HttpResponse {
  HttpFailure failure = HttpFailure::None;
  int status = 0;  // the HTTP status when an answer came
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string errorText;                                     // why it failed, for the log; empty on success

  bool Answered() const { return failure == HttpFailure::None; }
  // The first header of that name (lower case), or "".
  std::string Header(const std::string& lowerName) const {
    for (const auto& h : headers)
      if (h.first == lowerName) return h.second;
    return {};
  }
};

class HttpService {
 public:
  virtual ~HttpService() = default;

  // Blocks the caller until the answer, the failure or the time-out; events keep being
  // pumped meanwhile, as any wait of the framework does. The failure's `errorText` is in our
  // own words, in the run's language.
  virtual HttpResponse Get(const HttpRequest& request) = 0;

  // Starts a request and returns at once; `done` runs later on the event loop, exactly
  // once, unless the request is cancelled first. Returns an id for Cancel.
  virtual int64_t GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) = 0;
  // Cancels a pending request: its `done` never runs. Unknown ids are ignored.
  virtual void Cancel(int64_t id) = 0;

  // An extra PEM file of certificate authorities trusted besides the system's store
  // ("" for none). Tests point it at their own CA.
  virtual void SetExtraCaFile(const std::string& pemPath) = 0;
};

}  // namespace platform
