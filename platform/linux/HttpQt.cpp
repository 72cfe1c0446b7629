#include "HttpQt.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "fw/Application.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

// Qt keeps no more than this of an answer before we read it.
constexpr qint64 kReadChunk = 64 * 1024;

// The time-out's text, in the words (and language) of Qt's own network errors.
std::string TimedOutText() {
  return QCoreApplication::translate("QNativeSocketEngine", "Network operation timed out").toStdString();
}

std::string TooLargeText(int64_t maxBodyBytes) {
  return "The answer is longer than " + std::to_string(maxBodyBytes) + " bytes";
}

std::string HeadersTooLargeText() {
  return "The answer's headers are longer than " + std::to_string(QtHttpService::kMaxHeaderBytes) + " bytes";
}

bool IsRedirect(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

}  // namespace

// One request under way, from the first connection to the last byte of the answer, through
// the redirects it follows. It reads the answer itself, so that nothing it has not counted is
// kept: a header block or a body that goes on beyond its limit ends the exchange as soon as
// the bytes say so.
class HttpExchange : public QObject {
 public:
  HttpExchange(HttpRequest request, QSslConfiguration tls, std::function<void(HttpResponse)> finished)
      : request_(std::move(request)), tls_(std::move(tls)), finished_(std::move(finished)) {
    const int timeoutMs = static_cast<int>(std::clamp<int64_t>(request_.timeoutMs, 0, INT32_MAX));
    deadline_ = QDeadlineTimer(timeoutMs);
    maxBodyBytes_ = std::max<int64_t>(0, request_.maxBodyBytes);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fail(HttpFailure::TimedOut, TimedOutText()); });
    timer_.start(timeoutMs);
    Connect(QUrl(QString::fromStdString(request_.url), QUrl::StrictMode));
  }

  // Ends the exchange without an answer: `finished` never runs.
  void Abort() {
    done_ = true;
    timer_.stop();
    DropSocket();
    deleteLater();
  }

 private:
  enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer };

  void Connect(const QUrl& url) {
    url_ = url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
      return Fail(HttpFailure::Other, "Cannot fetch " + url.toString().toStdString() + ": not an http or https address");
    ResetAnswer();
    const bool tls = scheme == "https";
    const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
    if (tls) {
      auto* s = new QSslSocket(this);
      s->setSslConfiguration(tls_);
      QObject::connect(s, &QSslSocket::encrypted, this, [this] { SendRequest(); });
      socket_ = s;
    } else {
      socket_ = new QTcpSocket(this);
      QObject::connect(socket_, &QTcpSocket::connected, this, [this] { SendRequest(); });
    }
    socket_->setReadBufferSize(kReadChunk);
    QTcpSocket* s = socket_;
    QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] {
      if (s == socket_) Read();
    });
    QObject::connect(s, &QAbstractSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
      if (s == socket_) OnError(e);
    });
    QObject::connect(s, &QAbstractSocket::disconnected, this, [this, s] {
      if (s == socket_) OnClosed();
    });
    if (tls)
      static_cast<QSslSocket*>(s)->connectToHostEncrypted(url.host(), port);
    else
      s->connectToHost(url.host(), port);
  }

  void SendRequest() {
    QByteArray target = url_.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url_.hasQuery()) target += "?" + url_.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url_.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':')) host = "[" + host + "]";
    const int defaultPort = url_.scheme().toLower() == "https" ? 443 : 80;
    if (url_.port(defaultPort) != defaultPort) host += ":" + QByteArray::number(url_.port());
    QByteArray text = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    bool agent = false;
    for (const auto& [name, value] : request_.headers) {
      agent = agent || QByteArray::fromStdString(name).toLower() == "user-agent";
      text += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
    }
    if (!agent) text += "User-Agent: Mozilla/5.0\r\n";
    text += "Connection: close\r\n\r\n";
    socket_->write(text);
  }

  // Takes what has arrived, piece by piece, counting every byte before it is kept.
  void Read() {
    while (!done_ && socket_ && socket_->bytesAvailable() > 0) {
      if (deadline_.hasExpired()) return Fail(HttpFailure::TimedOut, TimedOutText());
      QByteArray piece = socket_->read(kReadChunk);
      received_ += piece.size();
      buffer_ += piece;
      if (!Parse()) return;
      // What is not body (status line, headers, chunk lines, trailers, a line not yet ended).
      if (received_ - bodyBytes_ > QtHttpService::kMaxHeaderBytes)
        return Fail(HttpFailure::TooLarge, HeadersTooLargeText());
    }
  }

  // Takes the complete lines and the body bytes out of the buffer. False once the exchange
  // has ended (or moved on to a redirect's new connection).
  bool Parse() {
    for (;;) {
      if (phase_ == Phase::Body || phase_ == Phase::ChunkData) {
        qint64 left = phase_ == Phase::ChunkData ? chunkLeft_ : lengthLeft_;
        qint64 n = left < 0 ? buffer_.size() : std::min<qint64>(left, buffer_.size());
        if (n > 0 && !TakeBody(n)) return false;
        if (phase_ == Phase::ChunkData) {
          chunkLeft_ -= n;
          if (chunkLeft_ > 0) return true;
          phase_ = Phase::ChunkEnd;
          continue;
        }
        if (lengthLeft_ < 0) return true;  // until the server closes
        lengthLeft_ -= n;
        if (lengthLeft_ > 0) return true;
        return Complete();
      }
      qsizetype end = buffer_.indexOf('\n');
      if (end < 0) return true;
      QByteArray line = buffer_.left(end);
      buffer_.remove(0, end + 1);
      if (line.endsWith('\r')) line.chop(1);
      switch (phase_) {
        case Phase::Head:
          if (!Head(line)) return false;
          break;
        case Phase::ChunkSize: {
          bool ok = false;
          qint64 size = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed().toLongLong(&ok, 16);
          if (!ok || size < 0) return Fail(HttpFailure::Other, "The server's chunked answer is malformed"), false;
          chunkLeft_ = size;
          phase_ = size == 0 ? Phase::Trailer : Phase::ChunkData;
          break;
        }
        case Phase::ChunkEnd:
          if (!line.isEmpty()) return Fail(HttpFailure::Other, "The server's chunked answer is malformed"), false;
          phase_ = Phase::ChunkSize;
          break;
        case Phase::Trailer:
          if (line.isEmpty()) return Complete();
          break;
        case Phase::Body:
        case Phase::ChunkData: break;
      }
    }
  }

  // One line of the status line and headers; the empty line ends them.
  bool Head(const QByteArray& line) {
    if (status_ == 0) {
      // "HTTP/1.1 200 OK"
      QList<QByteArray> parts = line.split(' ');
      bool ok = false;
      int status = parts.size() >= 2 && parts[0].startsWith("HTTP/1.") ? parts[1].toInt(&ok) : 0;
      if (!ok || status < 100 || status > 999) return Fail(HttpFailure::Other, "The server's answer is not HTTP"), false;
      status_ = status;
      return true;
    }
    if (!line.isEmpty()) {
      qsizetype colon = line.indexOf(':');
      if (colon > 0)
        headers_.emplace_back(line.left(colon).trimmed().toLower().toStdString(), line.mid(colon + 1).trimmed().toStdString());
      return true;
    }
    if (status_ < 200) {  // an interim answer (100 Continue): the real one follows
      status_ = 0;
      headers_.clear();
      return true;
    }
    return HeadComplete();
  }

  std::string Header(const std::string& name) const {
    for (const auto& h : headers_)
      if (h.first == name) return h.second;
    return {};
  }

  bool HeadComplete() {
    std::string location = Header("location");
    if (request_.followRedirects && IsRedirect(status_) && !location.empty()) {
      QUrl next = url_.resolved(QUrl(QString::fromStdString(location)));
      if (++redirects_ > QtHttpService::kMaxRedirects)
        return Fail(HttpFailure::Other, "Too many redirects"), false;
      if (url_.scheme().toLower() == "https" && next.scheme().toLower() != "https")
        return Fail(HttpFailure::Other, "Redirect from https to " + next.toString().toStdString() + " refused"), false;
      DropSocket();
      Connect(next);
      return false;
    }
    if (status_ == 204 || status_ == 304) return Complete();
    if (QByteArray::fromStdString(Header("transfer-encoding")).toLower().contains("chunked")) {
      phase_ = Phase::ChunkSize;
      return true;
    }
    std::string length = Header("content-length");
    if (!length.empty()) {
      bool ok = false;
      qint64 n = QByteArray::fromStdString(length).toLongLong(&ok);
      if (!ok || n < 0) return Fail(HttpFailure::Other, "The server announced a malformed length"), false;
      if (n > maxBodyBytes_) return Fail(HttpFailure::TooLarge, TooLargeText(maxBodyBytes_)), false;
      lengthLeft_ = n;
      phase_ = Phase::Body;
      return n > 0 || Complete();
    }
    lengthLeft_ = -1;
    phase_ = Phase::Body;
    return true;
  }

  bool TakeBody(qint64 n) {
    bodyBytes_ += n;
    if (bodyBytes_ > maxBodyBytes_) return Fail(HttpFailure::TooLarge, TooLargeText(maxBodyBytes_)), false;
    body_.append(buffer_.constData(), static_cast<size_t>(n));
    buffer_.remove(0, n);
    return true;
  }

  bool Complete() {
    HttpResponse r;
    r.status = status_;
    r.body = std::move(body_);
    r.headers = std::move(headers_);
    Finish(std::move(r));
    return false;
  }

  void OnError(QAbstractSocket::SocketError error) {
    if (done_) return;
    if (error == QAbstractSocket::RemoteHostClosedError) return OnClosed();
    QString text = socket_ ? socket_->errorString() : QString();
    Fail(FailureFromSocketError(error, text), text.toStdString());
  }

  // The server closed the connection: the end of a body that has no announced length, else an
  // answer cut short.
  void OnClosed() {
    if (done_) return;
    Read();  // what came before the close
    if (done_) return;
    if (status_ >= 200 && phase_ == Phase::Body && lengthLeft_ < 0) {
      Complete();
      return;
    }
    Fail(HttpFailure::Other, "The server closed the connection before the answer was complete");
  }

  void Fail(HttpFailure failure, std::string text) {
    HttpResponse r;
    r.failure = failure;
    r.errorText = std::move(text);
    Finish(std::move(r));
  }

  // Ends the exchange: what was read is let go at once, and `finished` runs from the event
  // loop, never inside the call that asked.
  void Finish(HttpResponse response) {
    if (done_) return;
    done_ = true;
    timer_.stop();
    DropSocket();
    ResetAnswer();
    QTimer::singleShot(0, this, [this, response = std::move(response)]() mutable {
      auto finished = std::move(finished_);
      HttpResponse answer = std::move(response);
      deleteLater();
      if (finished) finished(std::move(answer));
    });
  }

  void DropSocket() {
    if (!socket_) return;
    QTcpSocket* s = socket_;
    socket_ = nullptr;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
  }

  void ResetAnswer() {
    QByteArray().swap(buffer_);
    std::string().swap(body_);
    headers_.clear();
    phase_ = Phase::Head;
    status_ = 0;
    received_ = bodyBytes_ = chunkLeft_ = 0;
    lengthLeft_ = -1;
  }

  HttpRequest request_;
  QSslConfiguration tls_;
  std::function<void(HttpResponse)> finished_;
  QDeadlineTimer deadline_;
  QTimer timer_;
  int64_t maxBodyBytes_ = 0;
  QUrl url_;
  int redirects_ = 0;
  QTcpSocket* socket_ = nullptr;
  bool done_ = false;
  // The answer under way.
  Phase phase_ = Phase::Head;
  int status_ = 0;
  QByteArray buffer_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> headers_;
  qint64 received_ = 0, bodyBytes_ = 0, chunkLeft_ = 0, lengthLeft_ = -1;
};

HttpFailure FailureFromSocketError(QAbstractSocket::SocketError error, const QString& errorText) {
  switch (error) {
    case QAbstractSocket::HostNotFoundError: return HttpFailure::HostNotFound;
    case QAbstractSocket::ConnectionRefusedError: return HttpFailure::ConnectionRefused;
    case QAbstractSocket::SocketTimeoutError: return HttpFailure::TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError: return HttpFailure::TlsFailed;
    case QAbstractSocket::TemporaryError: return HttpFailure::NoNetwork;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::UnknownSocketError:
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
  // No callback runs once the service is gone.
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, p] : pending)
    if (p.exchange) p.exchange->Abort();
}

void QtHttpService::SetExtraCaFile(const std::string& pemPath) {
  extraCas_.clear();
  tls_.reset();
  if (!pemPath.empty())
    extraCas_ = QSslCertificate::fromPath(QString::fromStdString(pemPath), QSsl::Pem,
                                          QSslCertificate::PatternSyntax::FixedString);
}

const QSslConfiguration& QtHttpService::TlsConfiguration() {
  if (!tls_) {
    tls_ = QSslConfiguration::defaultConfiguration();
    if (!extraCas_.isEmpty()) {
      // Setting the authorities turns off Qt's loading of the system's store on demand, so
      // the system's certificates go in explicitly. Reading them takes a while: once per run.
      static const auto* system = new QList<QSslCertificate>(QSslConfiguration::systemCaCertificates());
      tls_->setCaCertificates(*system + extraCas_);
    }
  }
  return *tls_;
}

QPointer<HttpExchange> QtHttpService::Send(const HttpRequest& request, std::function<void(HttpResponse)> finished) {
  return new HttpExchange(request, TlsConfiguration(), std::move(finished));
}

HttpResponse QtHttpService::Get(const HttpRequest& request) {
  if (!QCoreApplication::instance()) {
    HttpResponse r;
    r.failure = HttpFailure::Other;
    r.errorText = "No application object";
    return r;
  }
  struct Wait {
    QEventLoop* loop = nullptr;
    std::optional<HttpResponse> result;
  };
  auto wait = std::make_shared<Wait>();
  QEventLoop loop;
  wait->loop = &loop;
  QPointer<HttpExchange> exchange = Send(request, [wait](HttpResponse response) {
    if (!wait->loop) return;
    wait->result = std::move(response);
    wait->loop->quit();
  });
  // The window that asked waits: no click or key reaches any window meanwhile.
  if (!wait->result) loop.exec(QEventLoop::ExcludeUserInputEvents);
  wait->loop = nullptr;
  if (wait->result) return *wait->result;
  // The application is quitting and ended every event loop.
  if (exchange) exchange->Abort();
  HttpResponse r;
  r.failure = HttpFailure::Cancelled;
  r.errorText = "Operation canceled";
  return r;
}

int64_t QtHttpService::GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  int64_t id = nextId_++;
  QPointer<HttpExchange> exchange = Send(request, [this, id](HttpResponse response) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled
    auto callback = std::move(it->second.done);
    pending_.erase(it);
    fw::Application::Guard([&] { callback(response); });
  });
  pending_[id] = Pending{exchange, std::move(done)};
  return id;
}

void QtHttpService::Cancel(int64_t id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  QPointer<HttpExchange> exchange = it->second.exchange;
  pending_.erase(it);
  if (exchange) exchange->Abort();
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::HttpService> platform::CreateLinux<platform::HttpService>() {
  return std::make_unique<platform::linux_impl::QtHttpService>();
}
