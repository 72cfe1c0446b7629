#pragma once
// HTTP GET over HTTP/1.1 on Qt's TCP and TLS sockets. Each request opens its own connection
// and reads the answer itself, so that every byte is counted as it arrives: the status line and
// headers against kMaxHeaderBytes, the body against the request's maxBodyBytes, whatever the
// framing (announced length, chunks, or until the server closes). Time-outs run on Qt timers:
// a request needs a running event loop, so tests of this service use the real clock.
#include <QAbstractSocket>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/Http.h"

namespace platform::linux_impl {

class HttpExchange;

// The failure for one of Qt's socket errors (QAbstractSocket::SocketError). `errorText` is
// Qt's error string; it tells host and network unreachable apart, which Qt reports as one
// network error.
HttpFailure FailureFromSocketError(QAbstractSocket::SocketError error, const QString& errorText);

class QtHttpService : public HttpService {
 public:
  // What an answer may spend on its status line, headers, chunk lines and trailers, besides
  // its body: servers commonly refuse larger headers themselves.
  static constexpr int64_t kMaxHeaderBytes = 64 * 1024;
  // Redirects followed for one request, when it asks for them.
  static constexpr int kMaxRedirects = 10;

  QtHttpService();
  ~QtHttpService() override;

  HttpResponse Get(const HttpRequest& request) override;
  int64_t GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void Cancel(int64_t id) override;
  void SetExtraCaFile(const std::string& pemPath) override;

 private:
  // Starts the exchange; `finished` runs once, from the event loop, unless it is aborted first.
  QPointer<HttpExchange> Send(const HttpRequest& request, std::function<void(HttpResponse)> finished);
  // The TLS settings for requests: the system's authorities plus the extra ones.
  const QSslConfiguration& TlsConfiguration();

  struct Pending {
    QPointer<HttpExchange> exchange;
    std::function<void(const HttpResponse&)> done;
  };
  QList<QSslCertificate> extraCas_;
  std::optional<QSslConfiguration> tls_;  // made on first use
  std::map<int64_t, Pending> pending_;
  int64_t nextId_ = 1;
};

}  // namespace platform::linux_impl
