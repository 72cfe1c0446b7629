#include "MapTilesLinux.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QString>
#include <QTimeZone>
#include <cstdlib>

#include "LumarelBuildSettings.h"
#include "fw/Clock.h"
#include "fw/Text.h"
#include "platform/Http.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

const char* SourceName(TileSource s) {
  switch (s) {
    case TileSource::Standard: return "standard";
    case TileSource::Satellite: return "satellite";
    case TileSource::HybridLabels: return "hybrid";
  }
  return "standard";
}

// FNV-1a, for a short stable folder name per template.
std::string ShortHash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

std::string ReadAll(const QString& path, bool& ok) {
  QFile f(path);
  ok = f.open(QIODevice::ReadOnly);
  if (!ok) return {};
  QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

bool WriteAll(const QString& path, const std::string& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return f.commit();
}

}  // namespace

namespace {

// A template from the environment replaces the built-in source, and the built-in credit
// names a source that no longer sends the tiles: only the override's own credit variable
// gives it one (none, and no credit line is shown).
TileSourceSettings Configured(const char* variable, const char* builtInTemplate, const char* builtInAttribution) {
  const char* overridden = std::getenv(variable);
  if (!overridden || !*overridden) return {builtInTemplate, builtInAttribution};
  return {overridden, EnvOr((std::string(variable) + "_ATTRIBUTION").c_str(), "")};
}

}  // namespace

std::array<TileSourceSettings, 3> ConfiguredTileSources() {
  return {{
      Configured("LUMAREL_TILES_STANDARD", LUMAREL_TILES_STANDARD_DEFAULT, LUMAREL_TILES_STANDARD_ATTRIBUTION),
      Configured("LUMAREL_TILES_SATELLITE", LUMAREL_TILES_SATELLITE_DEFAULT, LUMAREL_TILES_SATELLITE_ATTRIBUTION),
      Configured("LUMAREL_TILES_HYBRID", LUMAREL_TILES_HYBRID_DEFAULT, LUMAREL_TILES_HYBRID_ATTRIBUTION),
  }};
}

std::string ConfiguredTileCacheFolder() {
  if (const char* v = std::getenv("LUMAREL_TILE_CACHE"); v && *v) return v;
  if (const char* v = std::getenv("XDG_CACHE_HOME"); v && *v) return std::string(v) + "/Lumarel/tiles";
  return QDir::homePath().toStdString() + "/.cache/Lumarel/tiles";
}

std::string LumarelUserAgent() { return std::string("Lumarel/") + LUMAREL_VERSION; }

std::string TileUrl(const std::string& urlTemplate, int zoom, int64_t x, int64_t y) {
  std::string url = fw::ReplaceAll(urlTemplate, "{z}", std::to_string(zoom));
  url = fw::ReplaceAll(url, "{x}", std::to_string(x));
  return fw::ReplaceAll(url, "{y}", std::to_string(y));
}

CachePolicy CachePolicyOf(const std::string& cacheControl, const std::string& expires, const std::string& age,
                          double now) {
  CachePolicy p;
  double lifetime = -1;
  for (const std::string& raw : fw::Split(fw::Lowercase(cacheControl), ",")) {
    std::string d = fw::Trim(raw);
    if (d == "no-store") p.store = false;
    if (d == "no-cache") lifetime = 0;
    if (d.rfind("max-age=", 0) == 0 && lifetime != 0) lifetime = std::max(0.0, fw::Val(d.substr(8)));
  }
  if (lifetime < 0 && !expires.empty()) {
    // HTTP dates: "Thu, 01 Jan 2099 00:00:00 GMT" (the RFC 2822 reader wants a numeric zone).
    QString text = Q(fw::Trim(expires));
    QDateTime t = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!t.isValid()) {
      t = QLocale::c().toDateTime(text, "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
      t.setTimeSpec(Qt::UTC);
    }
    // An Expires that cannot be read means "already expired".
    lifetime = t.isValid() ? std::max(0.0, static_cast<double>(t.toSecsSinceEpoch()) - now) : 0;
    p.expiresAt = now + lifetime;
    return p;
  }
  if (lifetime < 0) lifetime = MapTilesLinux::kDefaultLifetimeSeconds;
  lifetime = std::max(0.0, lifetime - std::max(0.0, fw::Val(age)));
  p.expiresAt = now + lifetime;
  return p;
}

MapTilesLinux::MapTilesLinux(std::array<TileSourceSettings, 3> sources, std::string cacheFolder, std::string userAgent)
    : sources_(std::move(sources)), cacheFolder_(std::move(cacheFolder)), userAgent_(std::move(userAgent)) {}

MapTilesLinux::~MapTilesLinux() {
  *alive_ = false;
  for (auto& [id, job] : jobs_)
    if (job.httpId >= 0) platform::Get<HttpService>().Cancel(job.httpId);
}

std::string MapTilesLinux::TilePath(TileSource source, int zoom, int64_t x, int64_t y) const {
  const auto& s = sources_[static_cast<size_t>(source)];
  return cacheFolder_ + "/" + SourceName(source) + "-" + ShortHash(s.urlTemplate) + "/" + std::to_string(zoom) + "/" +
         std::to_string(x) + "/" + std::to_string(y) + ".tile";
}

std::string MapTilesLinux::Attribution(TileSource source) { return sources_[static_cast<size_t>(source)].attribution; }

int64_t MapTilesLinux::FetchTile(TileSource source, int zoom, int64_t x, int64_t y,
                                 std::function<void(const std::string&)> done) {
  int64_t id = nextId_++;
  Job job;
  job.source = source;
  job.zoom = zoom;
  job.x = x;
  job.y = y;
  job.done = std::move(done);
  QString path = Q(TilePath(source, zoom, x, y));
  bool haveTile = false, haveMeta = false;
  std::string bytes = ReadAll(path, haveTile);
  std::string meta = ReadAll(path + ".meta", haveMeta);
  double expiresAt = 0;
  if (haveTile && haveMeta) {
    auto lines = fw::Split(meta, "\n");
    expiresAt = lines.size() > 0 ? fw::Val(lines[0]) : 0;
    job.etag = lines.size() > 1 ? lines[1] : "";
    job.lastModified = lines.size() > 2 ? lines[2] : "";
    job.haveCached = true;
    job.cached = std::move(bytes);
  }
  jobs_.emplace(id, std::move(job));
  if (jobs_[id].haveCached && fw::UnixSeconds() < expiresAt) {
    std::weak_ptr<bool> token = alive_;
    fw::CurrentClock().Schedule(0, [this, token, id] {
      if (!token.lock()) return;
      auto it = jobs_.find(id);
      if (it != jobs_.end()) Finish(id, it->second.cached);
    });
    return id;
  }
  waiting_.push_back(id);
  Pump();
  return id;
}

void MapTilesLinux::Cancel(int64_t id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  if (it->second.httpId >= 0) {
    platform::Get<HttpService>().Cancel(it->second.httpId);
    --running_;
  }
  jobs_.erase(it);
  Pump();
}

void MapTilesLinux::Pump() {
  while (running_ < kMaxParallel && !waiting_.empty()) {
    int64_t id = waiting_.front();
    waiting_.pop_front();
    if (jobs_.count(id)) Start(id);
  }
}

void MapTilesLinux::Start(int64_t id) {
  Job& job = jobs_[id];
  HttpRequest req;
  req.url = TileUrl(sources_[static_cast<size_t>(job.source)].urlTemplate, job.zoom, job.x, job.y);
  req.timeoutMs = kTimeoutMs;
  req.maxBodyBytes = kMaxTileBytes;
  req.followRedirects = true;
  req.headers.push_back({"User-Agent", userAgent_});
  if (job.haveCached && !job.etag.empty()) req.headers.push_back({"If-None-Match", job.etag});
  if (job.haveCached && !job.lastModified.empty()) req.headers.push_back({"If-Modified-Since", job.lastModified});
  ++running_;
  ++requestsSent_;
  std::weak_ptr<bool> token = alive_;
  job.httpId = platform::Get<HttpService>().GetAsync(req, [this, token, id](const HttpResponse& r) {
    if (!token.lock()) return;
    auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    --running_;
    Job& j = it->second;
    j.httpId = -1;
    QString path = Q(TilePath(j.source, j.zoom, j.x, j.y));
    std::string bytes;
    if (r.Answered() && (r.status == 200 || (r.status == 304 && j.haveCached))) {
      CachePolicy policy =
          CachePolicyOf(r.Header("cache-control"), r.Header("expires"), r.Header("age"), fw::UnixSeconds());
      bytes = r.status == 200 ? r.body : j.cached;
      std::string etag = r.status == 200 || !r.Header("etag").empty() ? r.Header("etag") : j.etag;
      std::string lastModified =
          r.status == 200 || !r.Header("last-modified").empty() ? r.Header("last-modified") : j.lastModified;
      if (policy.store) {
        bool ok = r.status == 304 || WriteAll(path, bytes);
        if (ok) WriteAll(path + ".meta", fw::Str(policy.expiresAt) + "\n" + etag + "\n" + lastModified + "\n");
      } else {
        QFile::remove(path);
        QFile::remove(path + ".meta");
      }
    } else if (j.haveCached) {
      bytes = j.cached;  // offline or refused: the stale copy is better than nothing
    }
    Finish(id, bytes);
    Pump();
  });
}

void MapTilesLinux::Finish(int64_t id, std::string bytes) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  auto done = std::move(it->second.done);
  jobs_.erase(it);
  if (done) done(bytes);
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::MapTileService> platform::CreateLinux<platform::MapTileService>() {
  using namespace platform::linux_impl;
  return std::make_unique<MapTilesLinux>(ConfiguredTileSources(), ConfiguredTileCacheFolder(), LumarelUserAgent());
}
