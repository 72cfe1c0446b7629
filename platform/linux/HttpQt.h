#pragma once
// HTTP GET on Qt Network: one network access manager per service (the program makes one
// service), created on first use. Qt reads the protocol and keeps connections open for the
// next request to the same server; proxies come from the environment as desktop programs read
// it. Time-outs run on Qt timers: a request needs a running event loop, so tests of this
// service use the real clock.
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Http.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace platform::linux_impl {

// "Lumarel/<version>", sent with every request of the program.
std::string LumarelUserAgent();

// The failure for one of Qt's reply errors (QNetworkReply::NetworkError). `errorText` is
// Qt's error string; it tells host and network unreachable apart, which Qt reports as
// one unknown network error.
HttpFailure FailureFromQtError(int qtError, const QString& errorText);

class QtHttpService : public HttpService {
 public:
  // Redirects followed for one request, when it asks for them.
  static constexpr int kMaxRedirects = 10;

  QtHttpService();
  ~QtHttpService() override;

  HttpResponse Get(const HttpRequest& request) override;
  int64_t GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override;
  void Cancel(int64_t id) override;
  void SetExtraCaFile(const std::string& pemPath) override;

 private:
  // Sends the request; `finished` runs once, from the event loop, unless the reply (or the
  // manager) is deleted first. No reply for an address that is not http or https.
  QNetworkReply* Send(const HttpRequest& request, std::function<void(HttpResponse)> finished);
  QNetworkAccessManager& Manager();
  // The TLS settings for requests, or nullptr for Qt's default (no extra CA file).
  const QSslConfiguration* TlsConfiguration();

  struct Pending {
    QPointer<QNetworkReply> reply;
    std::function<void(const HttpResponse&)> done;
  };
  std::unique_ptr<QNetworkAccessManager> manager_;
  QList<QSslCertificate> extraCas_;
  std::optional<QSslConfiguration> tls_;  // the system's and the extra authorities, made on first use
  std::map<int64_t, Pending> pending_;
  int64_t nextId_ = 1;
};

}  // namespace platform::linux_impl
