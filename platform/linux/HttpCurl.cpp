#include "HttpCurl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include "LumarelBuildSettings.h"
#include "Messages.h"
#include "fw/Application.h"
#include "platform/Service.h"

namespace platform::linux_impl {

std::string LumarelUserAgent() { return std::string("Lumarel/") + LUMAREL_VERSION; }

namespace {

constexpr Message kHostNotFound{"Le nom du serveur est introuvable.", "The server's name could not be found."};
constexpr Message kProxyNotFound{"Le nom du proxy est introuvable.", "The proxy's name could not be found."};
constexpr Message kRefused{"Le serveur a refusé la connexion.", "The server refused the connection."};
constexpr Message kHostUnreachable{"Le serveur est injoignable.", "The server cannot be reached."};
constexpr Message kNoNetwork{"Le réseau est injoignable.", "The network cannot be reached."};
constexpr Message kNotConnected{"La connexion au serveur a échoué.", "The connection to the server failed."};
constexpr Message kTimedOut{"Le serveur n'a pas répondu à temps.", "The server did not answer in time."};
constexpr Message kTooLarge{"La réponse dépasse {0} octets.", "The answer is longer than {0} bytes."};
constexpr Message kTlsFailed{"La connexion sécurisée au serveur a été refusée.",
                             "The secure connection to the server was refused."};
constexpr Message kNotHttp{"Seules les adresses http et https peuvent être lues.",
                           "Only http and https addresses can be fetched."};
constexpr Message kTooManyRedirects{"Le serveur renvoie vers trop d'autres adresses.",
                                    "The server redirected the request too many times."};
constexpr Message kBadAnswer{"La réponse du serveur n'a pas pu être lue.", "The server's answer could not be read."};
constexpr Message kCancelled{"La demande a été annulée.", "The request was cancelled."};
constexpr Message kFailed{"La demande a échoué.", "The request failed."};

HttpResponse Failed(HttpFailure failure, std::string text) {
  HttpResponse response;
  response.failure = failure;
  response.errorText = std::move(text);
  return response;
}

// curl is set up once per process, before its first handle.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scheme of an address, as curl reads it (lower case), or "" when it reads none.
std::string SchemeOf(const std::string& url) {
  std::string scheme;
  if (CURLU* u = curl_url()) {
    char* part = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
      scheme = part;
    }
    curl_free(part);
    curl_url_cleanup(u);
  }
  return scheme;
}

}  // namespace

HttpFailure FailureOf(const CurlOutcome& outcome) {
  switch (outcome.code) {
    case CURLE_OK: return HttpFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
      switch (outcome.osErrno) {
        case ECONNREFUSED: return HttpFailure::ConnectionRefused;
        case EHOSTUNREACH:
        case EHOSTDOWN: return HttpFailure::HostUnreachable;
        case ENETUNREACH:
        case ENETDOWN: return HttpFailure::NoNetwork;
        default: return HttpFailure::Other;
      }
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::TooLarge;
    case CURLE_WRITE_ERROR: return outcome.bodyTooLarge ? HttpFailure::TooLarge : HttpFailure::Other;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS: return HttpFailure::TlsFailed;
    case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::Cancelled;
    default: return HttpFailure::Other;
  }
}

std::string FailureText(const CurlOutcome& outcome, int64_t maxBodyBytes) {
  switch (FailureOf(outcome)) {
    case HttpFailure::None: return {};
    case HttpFailure::HostNotFound:
      return Say(outcome.code == CURLE_COULDNT_RESOLVE_PROXY ? kProxyNotFound : kHostNotFound);
    case HttpFailure::ConnectionRefused: return Say(kRefused);
    case HttpFailure::HostUnreachable: return Say(kHostUnreachable);
    case HttpFailure::NoNetwork: return Say(kNoNetwork);
    case HttpFailure::TimedOut: return Say(kTimedOut);
    case HttpFailure::TooLarge: return Say(kTooLarge, std::to_string(maxBodyBytes));
    case HttpFailure::TlsFailed: return Say(kTlsFailed);
    case HttpFailure::Cancelled: return Say(kCancelled);
    case HttpFailure::Other: break;
  }
  switch (outcome.code) {
    case CURLE_COULDNT_CONNECT: return Say(kNotConnected);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return Say(kNotHttp);
    case CURLE_TOO_MANY_REDIRECTS: return Say(kTooManyRedirects);
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_OUT_OF_MEMORY: return Say(kBadAnswer);
    default: return Say(kFailed);
  }
}

// One transfer under way: its easy handle and the body as it comes.
struct CurlHttpService::Transfer {
  int64_t id = 0;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  bool added = false;  // in the multi handle
  curl_slist* headers = nullptr;
  std::shared_ptr<const std::string> caBundle;  // the authorities' blob curl reads from here
  int64_t maxBodyBytes = 0;
  std::string body;
  bool tooLarge = false;
  bool badFraming = false;
  Finished finished;

  ~Transfer() {
    if (added) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }

  // The decoded body as it comes: counted against the limit before it is kept.
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    if (static_cast<int64_t>(t.body.size() + n) > t.maxBodyBytes) {
      t.tooLarge = true;
      std::string().swap(t.body);
      return 0;  // curl ends the transfer
    }
    t.body.append(data, n);
    return n;
  }

  // Header lines as they come. A line folded onto the next one is refused (curl would read
  // the two as two headers, and a folded transfer coding as none); at the end of each header
  // block, so is an answer with two different lengths (curl would take the last). Either
  // frames the body in a way that cannot be told.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const size_t n = size * count;
    if (n > 0 && (data[0] == ' ' || data[0] == '\t')) {
      t.badFraming = true;
      return 0;  // curl ends the transfer
    }
    const bool blankLine = (n == 2 && data[0] == '\r') || (n == 1 && data[0] == '\n');
    curl_header* h = nullptr;
    if (!blankLine || curl_easy_header(t.easy, "Content-Length", 0, CURLH_HEADER, -1, &h) != CURLHE_OK) return n;
    // curl hands out one header at a time, in the same place.
    const std::string first = h->value;
    for (size_t i = 1, amount = h->amount; i < amount; ++i) {
      if (curl_easy_header(t.easy, "Content-Length", i, CURLH_HEADER, -1, &h) == CURLHE_OK && first != h->value) {
        t.badFraming = true;
        return 0;
      }
    }
    return n;
  }

  HttpResponse Answer(CURLcode code) {
    if (code != CURLE_OK) {
      CurlOutcome outcome{code, 0, tooLarge};
      long status = 0;
      char* peer = nullptr;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      curl_easy_getinfo(easy, CURLINFO_PRIMARY_IP, &peer);
      // A transfer that our header callback ended, or an answer without a status line (which
      // curl refuses as an unsupported protocol), fails as curl's own refusals of an answer do.
      if (badFraming || (code == CURLE_UNSUPPORTED_PROTOCOL && status == 0 && peer && *peer))
        outcome.code = CURLE_WEIRD_SERVER_REPLY;
      curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &outcome.osErrno);
      return Failed(FailureOf(outcome), FailureText(outcome, maxBodyBytes));
    }
    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(body);
    // The headers of the last answer (not those of a redirect or an interim answer).
    for (curl_header* h = nullptr; (h = curl_easy_nextheader(easy, CURLH_HEADER, -1, h));) {
      std::string name = h->name;
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      response.headers.emplace_back(std::move(name), h->value);
    }
    return response;
  }
};

// The notifiers of one socket that curl watches.
struct CurlHttpService::Watch {
  std::unique_ptr<QSocketNotifier> read, write;
};

CurlHttpService::CurlHttpService() { InitCurlOnce(); }

CurlHttpService::~CurlHttpService() {
  *alive_ = false;
  transfers_.clear();  // each leaves the multi handle, without an answer
  if (multi_) curl_multi_cleanup(multi_);
  watches_.clear();
  retired_.clear();
  timer_.reset();
}

void CurlHttpService::Init() {
  if (multi_) return;
  timer_ = std::make_unique<QTimer>();
  timer_->setSingleShot(true);
  // curl's own delays (a connection's attempts, its deadline) are short: they are kept to the
  // millisecond instead of Qt's default leeway of 5 %.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Drive(CURL_SOCKET_TIMEOUT, 0); });
  multi_ = curl_multi_init();
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlHttpService::OnSocket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlHttpService::OnTimer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
}

int CurlHttpService::OnTimer(CURLM*, long timeoutMs, void* self) {
  auto& service = *static_cast<CurlHttpService*>(self);
  // curl asks to be called back after that delay (0: as soon as the loop turns), never from
  // inside this call; -1 stops the timer.
  if (timeoutMs < 0)
    service.timer_->stop();
  else
    service.timer_->start(static_cast<int>(std::min<long>(timeoutMs, INT32_MAX)));
  return 0;
}

int CurlHttpService::OnSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
  auto& service = *static_cast<CurlHttpService*>(self);
  auto retire = [&](std::unique_ptr<QSocketNotifier>& n) {
    if (!n) return;
    // Its own event may be under way: it goes once that is over.
    n->setEnabled(false);
    QObject::disconnect(n.get(), nullptr, nullptr, nullptr);
    service.retired_.push_back(std::move(n));
  };
  if (what == CURL_POLL_REMOVE) {
    auto it = service.watches_.find(socket);
    if (it == service.watches_.end()) return 0;
    retire(it->second->read);
    retire(it->second->write);
    service.watches_.erase(it);
    return 0;
  }
  auto& watch = service.watches_[socket];
  if (!watch) watch = std::make_unique<Watch>();
  auto want = [&](std::unique_ptr<QSocketNotifier>& n, QSocketNotifier::Type type, bool on, int events) {
    if (!on) {
      if (n) n->setEnabled(false);
      return;
    }
    if (!n) {
      n = std::make_unique<QSocketNotifier>(socket, type);
      QObject::connect(n.get(), &QSocketNotifier::activated, [&service, socket, events] {
        service.Drive(socket, events);
      });
    }
    n->setEnabled(true);
  };
  want(watch->read, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT, CURL_CSELECT_IN);
  want(watch->write, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT, CURL_CSELECT_OUT);
  return 0;
}

void CurlHttpService::Drive(curl_socket_t socket, int events) {
  std::weak_ptr<bool> alive = alive_;
  ++depth_;
  int running = 0;
  curl_multi_socket_action(multi_, socket, events, &running);
  std::vector<std::pair<int64_t, HttpResponse>> answers;
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
    if (m->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
    const CURLcode code = m->data.result;
    answers.emplace_back(t->id, t->Answer(code));
    curl_multi_remove_handle(multi_, t->easy);
    t->added = false;
  }
  Deliver(std::move(answers));
  if (!alive.lock()) return;  // a callback ended the service
  if (--depth_ == 0) retired_.clear();
}

void CurlHttpService::Deliver(std::vector<std::pair<int64_t, HttpResponse>> answers) {
  std::weak_ptr<bool> alive = alive_;
  for (auto& [id, response] : answers) {
    if (!alive.lock()) return;
    auto it = transfers_.find(id);
    if (it == transfers_.end()) continue;  // cancelled by an earlier answer's callback
    Finished finished = std::move(it->second->finished);
    transfers_.erase(it);
    finished(std::move(response));
  }
}

int64_t CurlHttpService::Start(const HttpRequest& request, Finished finished) {
  Init();
  const int64_t id = nextId_++;
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->multi = multi_;
  t->easy = curl_easy_init();
  t->caBundle = caBundle_;
  t->maxBodyBytes = std::max<int64_t>(0, request.maxBodyBytes);
  t->finished = std::move(finished);
  Transfer& x = *t;
  transfers_[id] = std::move(t);
  CURL* e = x.easy;
  bool ok = e != nullptr;
  auto set = [&](CURLoption option, auto value) { ok = ok && curl_easy_setopt(e, option, value) == CURLE_OK; };
  if (ok) {
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PRIVATE, &x);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    // Never from https to a less safe scheme.
    set(CURLOPT_REDIR_PROTOCOLS_STR, SchemeOf(request.url) == "http" ? "http,https" : "https");
    set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    // 0 would be no deadline at all.
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::clamp<int64_t>(request.timeoutMs, 1, INT32_MAX)));
    // Every encoding curl can decode; the limit counts the decoded bytes (OnBody).
    set(CURLOPT_ACCEPT_ENCODING, "");
    if (x.maxBodyBytes > 0) set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(x.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    set(CURLOPT_WRITEDATA, &x);
    set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    set(CURLOPT_HEADERDATA, &x);
    // A User-Agent among the request's headers takes its place.
    set(CURLOPT_USERAGENT, LumarelUserAgent().c_str());
    for (const auto& [name, value] : request.headers)
      x.headers = curl_slist_append(x.headers, (value.empty() ? name + ";" : name + ": " + value).c_str());
    if (x.headers) set(CURLOPT_HTTPHEADER, x.headers);
    if (x.caBundle) {
      curl_blob blob{const_cast<char*>(x.caBundle->data()), x.caBundle->size(), CURL_BLOB_NOCOPY};
      set(CURLOPT_CAINFO_BLOB, &blob);
    }
  }
  ok = ok && curl_multi_add_handle(multi_, e) == CURLM_OK;
  x.added = ok;
  if (!ok) {
    // The answer still comes from the event loop, and never once the service is gone.
    QMetaObject::invokeMethod(
        timer_.get(), [this, id] { Deliver({{id, Failed(HttpFailure::Other, Say(kFailed))}}); },
        Qt::QueuedConnection);
  }
  return id;
}

void CurlHttpService::Drop(int64_t id) { transfers_.erase(id); }

HttpResponse CurlHttpService::Get(const HttpRequest& request) {
  if (!QCoreApplication::instance()) return Failed(HttpFailure::Other, Say(kFailed));
  struct Wait {
    QEventLoop* loop = nullptr;
    std::optional<HttpResponse> result;
  };
  auto wait = std::make_shared<Wait>();
  QEventLoop loop;
  wait->loop = &loop;
  std::weak_ptr<bool> alive = alive_;
  const int64_t id = Start(request, [wait](HttpResponse response) {
    if (!wait->loop) return;
    wait->result = std::move(response);
    wait->loop->quit();
  });
  // The window that asked waits: no click or key reaches any window meanwhile.
  if (!wait->result) loop.exec(QEventLoop::ExcludeUserInputEvents);
  wait->loop = nullptr;
  if (wait->result) return *wait->result;
  // The application is quitting and ended every event loop.
  if (alive.lock()) Drop(id);
  return Failed(HttpFailure::Cancelled, Say(kCancelled));
}

int64_t CurlHttpService::GetAsync(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  return Start(request, [done = std::move(done)](const HttpResponse& response) {
    fw::Application::Guard([&] { done(response); });
  });
}

void CurlHttpService::Cancel(int64_t id) { Drop(id); }

void CurlHttpService::SetExtraCaFile(const std::string& pemPath) {
  InitCurlOnce();
  if (pemPath.empty()) {
    caBundle_.reset();
    return;
  }
  // curl takes one set of authorities: the system's file (curl's own default) with the extra
  // file after it. Connections opened under other authorities are not reused for them.
  std::string bundle;
  if (CURL* probe = curl_easy_init()) {
    char* systemFile = nullptr;
    if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &systemFile) == CURLE_OK && systemFile)
      bundle = ReadFile(systemFile);
    curl_easy_cleanup(probe);
  }
  bundle += "\n" + ReadFile(pemPath);
  caBundle_ = std::make_shared<const std::string>(std::move(bundle));
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::HttpService> platform::CreateLinux<platform::HttpService>() {
  return std::make_unique<platform::linux_impl::CurlHttpService>();
}
