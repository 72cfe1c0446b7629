#include "HttpQt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <string>

#include "LumarelBuildSettings.h"
#include "fw/Application.h"
#include "platform/Service.h"

namespace platform::linux_impl {

std::string LumarelUserAgent() { return std::string("Lumarel/") + LUMAREL_VERSION; }

namespace {

// Qt holds no more than this of a body before we take it.
constexpr qint64 kReadChunk = 64 * 1024;

HttpResponse Failed(HttpFailure failure, std::string text) {
  HttpResponse response;
  response.failure = failure;
  response.errorText = std::move(text);
  return response;
}

// Errors that Qt raises for an HTTP status (4xx, 5xx): the answer came, with its status.
bool IsStatusError(QNetworkReply::NetworkError e) {
  return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
         e == QNetworkReply::ProtocolInvalidOperationError ||
         (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

bool IsDecimal(const QByteArray& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One request under way: its deadline, its body as it comes, and how it was stopped.
struct Exchange {
  enum class Stop { No, TimedOut, TooLarge, NoValidLength };
  QDeadlineTimer deadline;
  int64_t maxBodyBytes = 0;
  std::string body;
  Stop stopped = Stop::No;
};

// The time-out's text, in the words (and language) of Qt's own network errors.
std::string TimedOutText() {
  return QCoreApplication::translate("QNativeSocketEngine", "Network operation timed out").toStdString();
}

std::string TooLargeText(int64_t maxBodyBytes) {
  return "The answer is longer than " + std::to_string(maxBodyBytes) + " bytes";
}

HttpResponse Collect(QNetworkReply& reply, Exchange& x) {
  if (x.stopped == Exchange::Stop::TimedOut) return Failed(HttpFailure::TimedOut, TimedOutText());
  if (x.stopped == Exchange::Stop::TooLarge) return Failed(HttpFailure::TooLarge, TooLargeText(x.maxBodyBytes));
  if (x.stopped == Exchange::Stop::NoValidLength)
    return Failed(HttpFailure::Other, "The server's answer announces no valid length");
  QNetworkReply::NetworkError error = reply.error();
  QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // Qt also reports failures after the status line (a body it could not decode) as content
  // errors: only a status of 400 and above explains one.
  bool answered = status.isValid() && status.toInt() > 0 &&
                  (error == QNetworkReply::NoError || (status.toInt() >= 400 && IsStatusError(error)));
  if (!answered) {
    QString text = reply.errorString();
    return Failed(FailureFromQtError(error, text), text.toStdString());
  }
  QByteArray rest = reply.readAll();
  if (static_cast<int64_t>(x.body.size()) + rest.size() > x.maxBodyBytes)
    return Failed(HttpFailure::TooLarge, TooLargeText(x.maxBodyBytes));
  HttpResponse response;
  response.status = status.toInt();
  response.body = std::move(x.body);
  response.body.append(rest.constData(), static_cast<size_t>(rest.size()));
  for (const auto& [name, value] : reply.rawHeaderPairs())
    response.headers.emplace_back(name.toLower().toStdString(), value.toStdString());
  return response;
}

}  // namespace

HttpFailure FailureFromQtError(int qtError, const QString& errorText) {
  switch (static_cast<QNetworkReply::NetworkError>(qtError)) {
    case QNetworkReply::NoError: return HttpFailure::None;
    case QNetworkReply::HostNotFoundError: return HttpFailure::HostNotFound;
    case QNetworkReply::ConnectionRefusedError: return HttpFailure::ConnectionRefused;
    case QNetworkReply::TimeoutError: return HttpFailure::TimedOut;
    case QNetworkReply::SslHandshakeFailedError: return HttpFailure::TlsFailed;
    case QNetworkReply::OperationCanceledError: return HttpFailure::Cancelled;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError: return HttpFailure::NoNetwork;
    case QNetworkReply::UnknownNetworkError:
      // The socket's own text (EHOSTUNREACH, ENETUNREACH), in the language Qt speaks.
      if (errorText == QCoreApplication::translate("QNativeSocketEngine", "Host unreachable"))
        return HttpFailure::HostUnreachable;
      if (errorText == QCoreApplication::translate("QNativeSocketEngine", "Network unreachable"))
        return HttpFailure::NoNetwork;
      return HttpFailure::Other;
    default: return HttpFailure::Other;
  }
}

QtHttpService::QtHttpService() = default;

QtHttpService::~QtHttpService() {
  // No callback runs once the service is gone: a reply's answer may already wait in the
  // event queue, and deleting the reply takes it out.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending) delete p.reply.data();
}

QNetworkAccessManager& QtHttpService::Manager() {
  if (!manager_) {
    // http_proxy, https_proxy and no_proxy, as the desktop's other programs read them.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    manager_ = std::make_unique<QNetworkAccessManager>();
  }
  return *manager_;
}

void QtHttpService::SetExtraCaFile(const std::string& pemPath) {
  extraCas_.clear();
  tls_.reset();
  // Connections kept open were checked against the old authorities.
  if (manager_) manager_->clearConnectionCache();
  if (!pemPath.empty())
    extraCas_ = QSslCertificate::fromPath(QString::fromStdString(pemPath), QSsl::Pem,
                                          QSslCertificate::PatternSyntax::FixedString);
}

const QSslConfiguration* QtHttpService::TlsConfiguration() {
  if (extraCas_.isEmpty()) return nullptr;  // Qt's default: the system's store
  if (!tls_) {
    // Setting the authorities turns off Qt's loading of the system's store on demand, so
    // the system's certificates go in explicitly. Reading them takes a while: once per run.
    static const auto* system = new QList<QSslCertificate>(QSslConfiguration::systemCaCertificates());
    tls_ = QSslConfiguration::defaultConfiguration();
    tls_->setCaCertificates(*system + extraCas_);
  }
  return &*tls_;
}

QNetworkReply* QtHttpService::Send(const HttpRequest& request, std::function<void(HttpResponse)> finished) {
  const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
    // Qt would read a file: address from the disk. The answer still comes from the event loop,
    // and never once the service (which owns the manager) is gone.
    QTimer::singleShot(0, &Manager(), [url = request.url, finished = std::move(finished)] {
      finished(Failed(HttpFailure::Other, "Cannot fetch " + url + ": not an http or https address"));
    });
    return nullptr;
  }
  QNetworkRequest q(url);
  // Never to a less safe scheme (from https only to https), never to anything but http and
  // https, at most kMaxRedirects times.
  q.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followRedirects
                                                               ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                               : QNetworkRequest::ManualRedirectPolicy);
  q.setMaximumRedirectsAllowed(kMaxRedirects);
  // HTTP/1.1 only: with HTTP/2 allowed, Qt holds further requests to a host until the
  // first connection's protocol is known, and a request cancelled during that wait left
  // the others to that host waiting until their time-out.
  q.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  q.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(LumarelUserAgent()));
  for (const auto& [name, value] : request.headers)
    q.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  if (const QSslConfiguration* tls = TlsConfiguration()) q.setSslConfiguration(*tls);
  const int64_t maxBodyBytes = std::max<int64_t>(0, request.maxBodyBytes);
  // A gzip answer that unpacks to far more than it weighs fails once it unpacks beyond the
  // largest body (Qt's check of the ratio), before Qt holds much more than that.
  q.setDecompressedSafetyCheckThreshold(maxBodyBytes);

  QNetworkReply* reply = Manager().get(q);
  auto x = std::make_shared<Exchange>();
  const int timeoutMs = static_cast<int>(std::clamp<int64_t>(request.timeoutMs, 0, INT32_MAX));
  x->deadline = QDeadlineTimer(timeoutMs);
  x->maxBodyBytes = maxBodyBytes;
  // Qt reads no further than this ahead of what was taken, so a body is counted as it
  // arrives, whatever its framing.
  reply->setReadBufferSize(std::min<int64_t>(kReadChunk, maxBodyBytes + 1));
  // Ends the exchange at once: what was read is let go, and the reply finishes aborted.
  auto stop = [reply, x](Exchange::Stop why) {
    if (x->stopped != Exchange::Stop::No) return;
    x->stopped = why;
    std::string().swap(x->body);
    reply->abort();
  };
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, [stop] { stop(Exchange::Stop::TimedOut); });
  timer->start(timeoutMs);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, x, stop, url] {
    // Qt joins repeated headers with commas and frames the body by the first of two lengths:
    // which one is the body's cannot be told. (Past a redirect on a connection kept open, Qt
    // 6.4 also joins the redirect's headers to the answer's, so only a direct answer is judged.)
    if (reply->url() == url && reply->hasRawHeader("Content-Length") &&
        !IsDecimal(reply->rawHeader("Content-Length").trimmed()))
      return stop(Exchange::Stop::NoValidLength);
    QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > x->maxBodyBytes) stop(Exchange::Stop::TooLarge);
    // An encoded answer is unpacked before it is counted, and Qt 6.4 stalls on one that fails
    // its ratio check while the read buffer is bounded (nothing more arrives until the
    // deadline): that check bounds it instead.
    if (!reply->rawHeader("Content-Encoding").isEmpty()) reply->setReadBufferSize(0);
  });
  // The body is taken as it comes; a server that keeps sending meets the deadline here even
  // when the timer's turn comes late.
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, x, stop] {
    if (x->stopped != Exchange::Stop::No) return;
    if (x->deadline.hasExpired()) return stop(Exchange::Stop::TimedOut);
    if (static_cast<int64_t>(x->body.size()) + reply->bytesAvailable() > x->maxBodyBytes)
      return stop(Exchange::Stop::TooLarge);
    QByteArray chunk = reply->readAll();
    x->body.append(chunk.constData(), static_cast<size_t>(chunk.size()));
  });
  // Queued: the answer never arrives inside the call that asked for it.
  QObject::connect(
      reply, &QNetworkReply::finished, reply,
      [reply, timer, x, finished = std::move(finished)] {
        timer->stop();
        HttpResponse response = Collect(*reply, *x);
        reply->deleteLater();
        finished(std::move(response));
      },
      Qt::QueuedConnection);
  return reply;
}

HttpResponse QtHttpService::Get(const HttpRequest& request) {
  if (!QCoreApplication::instance()) return Failed(HttpFailure::Other, "No application object");
  struct Wait {
    QEventLoop* loop = nullptr;
    std::optional<HttpResponse> result;
  };
  auto wait = std::make_shared<Wait>();
  QEventLoop loop;
  wait->loop = &loop;
  QPointer<QNetworkReply> reply = Send(request, [wait](HttpResponse response) {
    if (!wait->loop) return;
    wait->result = std::move(response);
    wait->loop->quit();
  });
  // The window that asked waits: no click or key reaches any window meanwhile.
  if (!wait->result) loop.exec(QEventLoop::ExcludeUserInputEvents);
  wait->loop = nullptr;
  if (wait->result) return *wait->result;
  // The application is quitting and ended every event loop.
  if (reply) reply->abort();
  return Failed(HttpFailure::Cancelled, "Operation canceled");
}

int64_t QtHttpService::GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  int64_t id = nextId_++;
  QNetworkReply* reply = Send(request, [this, id](HttpResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled
    auto callback = std::move(it->second.done);
    pending_.erase(it);
    fw::Application::Guard([&] { callback(response); });
  });
  pending_[id] = Pending{reply, std::move(done)};
  return id;
}

void QtHttpService::Cancel(int64_t id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  QPointer<QNetworkReply> reply = it->second.reply;
  pending_.erase(it);
  if (reply) reply->abort();
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::HttpService> platform::CreateLinux<platform::HttpService>() {
  return std::make_unique<platform::linux_impl::QtHttpService>();
}
