/*
 * Serves map tiles from a disk cache and fetches those that are missing or stale over HTTP.
 * FetchTile registers a job, reads the tile and its .meta file, and either schedules the cached
 * bytes or queues the job; Pump then lets Start send requests while fewer than kMaxParallel are
 * running. The response handler in Start updates the cache, and both routes end in Finish, which
 * removes the job before calling its callback. Jobs are looked up again by id at each step,
 * because a cancelled job simply disappears from jobs_. CountWritten and Trim keep the cache
 * folder near its size limit, dropping the oldest tiles first.
 */
#include "MapTilesLinux.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LumarelBuildSettings.h"
#include "fw/Clock.h"
#include "fw/Text.h"
#include "platform/Http.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// These names become part of the cache folder names, so changing one leaves the tiles already
// stored under the old name unused.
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
  // The bytes must be unsigned: a negative char would be sign-extended and flip the upper bits of
  // the hash too.
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  // Eight hex digits and the terminating null.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", h);
  return buf;
}

// What reading a cache file found.
enum class CacheRead { Missing, Read, Bad };

// Reads a cache file of at most `maxBytes`. Only a regular file of that size is read: anything
// else found there (a named pipe, a device, a link, a folder, a longer file) is Bad. The file
// is opened without following a link and without waiting for a writer, so a pipe cannot hang
// the map.
CacheRead ReadCacheFile(const std::string& path, int64_t maxBytes, std::string& bytes) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Only an absent file is Missing. Any other failure to open, such as the one O_NOFOLLOW gives
  // for a link, is Bad, which makes FetchTile drop the entry.
  if (fd < 0) return errno == ENOENT ? CacheRead::Missing : CacheRead::Bad;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      // A read may return less than asked for, so it continues from `got`. An interrupted read is
      // repeated; an early end or an error leaves `got` short, which fails the check below.
      ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that changed size while it was read is not the file that was measured.
    char extra;
    ok = got == bytes.size() && ::read(fd, &extra, 1) == 0;
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok ? CacheRead::Read : CacheRead::Bad;
}

// Removes whatever is at `path` (never what a link leads to).
void DropCacheEntry(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode))
    QDir(Q(path)).removeRecursively();
  else
    ::unlink(path.c_str());
}

// QSaveFile writes to a temporary file and renames it in commit(), so a reader finds the old
// content or the whole new one, not a half-written tile. A failed write also makes commit() return
// false.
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

// The order must follow the values of TileSource, because the array is indexed with the enum cast
// to a number.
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

// A placeholder the template lacks is simply not filled in. For zoom 3, x 4, y 2,
// "{z}/{x}/{y}.png" becomes "3/4/2.png".
std::string TileUrl(const std::string& urlTemplate, int zoom, int64_t x, int64_t y) {
  std::string url = fw::ReplaceAll(urlTemplate, "{z}", std::to_string(zoom));
  url = fw::ReplaceAll(url, "{x}", std::to_string(x));
  return fw::ReplaceAll(url, "{y}", std::to_string(y));
}

CachePolicy CachePolicyOf(const std::string& cacheControl, const std::string& expires, const std::string& age,
                          double now) {
  CachePolicy p;
  // Negative means that no header has given a lifetime yet; zero means stale at once.
  double lifetime = -1;
  for (const std::string& raw : fw::Split(fw::Lowercase(cacheControl), ",")) {
    std::string d = fw::Trim(raw);
    if (d == "no-store") p.store = false;
    if (d == "no-cache") lifetime = 0;
    // A lifetime of zero is not raised again, so no-cache wins in either order: "no-cache,
    // max-age=60" and "max-age=60, no-cache" both end at 0.
    if (d.rfind("max-age=", 0) == 0 && lifetime != 0) lifetime = std::max(0.0, fw::Val(d.substr(8)));
  }
  if (lifetime < 0 && !expires.empty()) {
    // HTTP dates: "Thu, 01 Jan 2099 00:00:00 GMT" (the RFC 2822 reader wants a numeric zone).
    QString text = Q(fw::Trim(expires));
    QDateTime t = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!t.isValid()) {
      t = QLocale::c().toDateTime(text, "ddd, dd MMM yyyy HH:mm:ss 'GMT'");
      // The quoted 'GMT' is matched as plain text, so the time was parsed as local time. This
      // reinterprets the same clock reading as UTC; without it the expiry would be off by the
      // local offset.
      t.setTimeSpec(Qt::UTC);
    }
    // An Expires that cannot be read means "already expired".
    lifetime = t.isValid() ? std::max(0.0, static_cast<double>(t.toSecsSinceEpoch()) - now) : 0;
    // Age is not subtracted here, since Expires is a fixed moment rather than a duration.
    p.expiresAt = now + lifetime;
    return p;
  }
  if (lifetime < 0) lifetime = MapTilesLinux::kDefaultLifetimeSeconds;
  // Time already spent in caches on the way counts against the lifetime: max-age=3600 with Age 600
  // leaves 3000 seconds from `now`.
  lifetime = std::max(0.0, lifetime - std::max(0.0, fw::Val(age)));
  p.expiresAt = now + lifetime;
  return p;
}

MapTilesLinux::MapTilesLinux(std::array<TileSourceSettings, 3> sources, std::string cacheFolder, std::string userAgent,
                             int64_t maxCacheBytes)
    : sources_(std::move(sources)),
      cacheFolder_(std::move(cacheFolder)),
      userAgent_(std::move(userAgent)),
      maxCacheBytes_(maxCacheBytes) {}

namespace {

// One tile of the cache: its files (the tile and its .meta), their size, and when the newer
// of them was written.
struct CacheEntry {
  std::vector<QString> files;
  int64_t bytes = 0;
  // A 304 answer rewrites only the .meta file, so taking the newer time makes a revalidated tile
  // count as recent when Trim picks what to remove.
  int64_t writtenMs = 0;
};

std::map<QString, CacheEntry> ScanCache(const std::string& folder) {
  std::map<QString, CacheEntry> entries;
  QDirIterator it(Q(folder), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    QFileInfo info = it.fileInfo();
    QString key = info.filePath();
    // "2.tile" and "2.tile.meta" share the key "2.tile", so both are counted and removed together.
    if (key.endsWith(".meta")) key.chop(5);
    CacheEntry& e = entries[key];
    e.files.push_back(info.filePath());
    // size() would report the file a link leads to, so a link counts as nothing, yet it stays
    // listed for removal.
    e.bytes += info.isSymLink() ? 0 : info.size();
    e.writtenMs = std::max<int64_t>(e.writtenMs, info.lastModified().toMSecsSinceEpoch());
  }
  return entries;
}

}  // namespace

// A negative total means the folder has not been measured. The first call scans it, and since the
// new files are already on disk, `added` must not be added again; later calls only apply the
// difference.
void MapTilesLinux::CountWritten(int64_t added) {
  if (cacheBytes_ < 0) {
    cacheBytes_ = 0;
    for (const auto& [key, e] : ScanCache(cacheFolder_)) cacheBytes_ += e.bytes;
  } else {
    cacheBytes_ = std::max<int64_t>(0, cacheBytes_ + added);
  }
  if (cacheBytes_ > maxCacheBytes_) Trim();
}

void MapTilesLinux::Trim() {
  // The sizes are taken afresh from disk, so any drift in the running total ends here. The
  // pointers below stay valid because `entries` is not changed.
  auto entries = ScanCache(cacheFolder_);
  std::vector<const CacheEntry*> oldestFirst;
  int64_t total = 0;
  for (const auto& [key, e] : entries) {
    oldestFirst.push_back(&e);
    total += e.bytes;
  }
  std::sort(oldestFirst.begin(), oldestFirst.end(),
            [](const CacheEntry* a, const CacheEntry* b) { return a->writtenMs < b->writtenMs; });
  // Down to nine tenths, so that the next tiles do not each start a trim of their own.
  const int64_t target = maxCacheBytes_ / 10 * 9;
  // With a limit of 1000 the target is 900: a total of 1100 in tiles of 100 loses its two oldest.
  for (const CacheEntry* e : oldestFirst) {
    if (total <= target) break;
    for (const QString& file : e->files) QFile::remove(file);
    total -= e->bytes;
  }
  cacheBytes_ = total;
}

MapTilesLinux::~MapTilesLinux() {
  *alive_ = false;
  for (auto& [id, job] : jobs_)
    if (job.httpId >= 0) platform::Get<HttpService>().Cancel(job.httpId);
}

// The template's hash is in the path, so tiles from a different template are kept apart. The
// result looks like "<cache>/standard-<8 hex digits>/3/4/2.tile".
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
  std::string path = TilePath(source, zoom, x, y);
  std::string bytes, meta;
  CacheRead tile = ReadCacheFile(path, kMaxTileBytes, bytes);
  CacheRead about = tile == CacheRead::Read ? ReadCacheFile(path + ".meta", kMaxMetaBytes, meta) : CacheRead::Missing;
  if (tile == CacheRead::Bad || about == CacheRead::Bad) {
    // Not something this cache wrote: dropped, and the tile is fetched again.
    DropCacheEntry(path);
    DropCacheEntry(path + ".meta");
  }
  double expiresAt = 0;
  // A tile without its .meta has no known expiry or validators, so it is not used and is fetched
  // anew.
  if (tile == CacheRead::Read && about == CacheRead::Read) {
    // The line order (expiry, ETag, Last-Modified) must match what the response handler in Start
    // writes.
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
    // Scheduled rather than called directly, so that the caller has the id before `done` runs. The
    // job may be cancelled in between, hence the second lookup.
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

// An unknown or finished id is ignored. A waiting job's id stays in waiting_, where Pump skips it.
void MapTilesLinux::Cancel(int64_t id) {
  auto it = jobs_.find(id);
  if (it == jobs_.end()) return;
  if (it->second.httpId >= 0) {
    platform::Get<HttpService>().Cancel(it->second.httpId);
    // The slot is given back here because the response handler returns before its own decrement
    // when the job is gone.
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
  // The job must exist, as Pump checks: operator[] would otherwise create an empty one.
  Job& job = jobs_[id];
  HttpRequest req;
  req.url = TileUrl(sources_[static_cast<size_t>(job.source)].urlTemplate, job.zoom, job.x, job.y);
  req.timeoutMs = kTimeoutMs;
  req.maxBodyBytes = kMaxTileBytes;
  req.followRedirects = true;
  req.headers.push_back({"User-Agent", userAgent_});
  // Validators are sent only with a cached copy at hand, because a 304 answer brings no body.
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
      // A 304 may leave out the validators, and then the stored ones remain valid. A 200 replaces
      // them even when it has none.
      std::string etag = r.status == 200 || !r.Header("etag").empty() ? r.Header("etag") : j.etag;
      std::string lastModified =
          r.status == 200 || !r.Header("last-modified").empty() ? r.Header("last-modified") : j.lastModified;
      if (policy.store) {
        std::string about = fw::Str(policy.expiresAt) + "\n" + etag + "\n" + lastModified + "\n";
        // On a 304 the tile file is already right, so only the .meta is renewed. After a 200 the
        // .meta is written only once the tile is stored.
        bool ok = r.status == 304 || WriteAll(path, bytes);
        if (ok && WriteAll(path + ".meta", about) && r.status == 200)
          CountWritten(static_cast<int64_t>(bytes.size() + about.size()) -
                       (j.haveCached ? static_cast<int64_t>(j.cached.size()) : 0));
      } else {
        // With no-store an earlier copy must go too, or a later fetch would find it; the caller
        // still gets these bytes.
        QFile::remove(path);
        QFile::remove(path + ".meta");
      }
    } else if (j.haveCached) {
      bytes = j.cached;  // offline or refused: the stale copy is better than nothing
    }
    // `bytes` is empty here when the request failed and there was no cached copy.
    Finish(id, bytes);
    Pump();
  });
}

// `bytes` is taken by value because erasing the job destroys its cached copy. The callback is
// moved out and the job erased first, so `done` may call FetchTile or Cancel without meeting the
// finished job.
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
  // The environment is read here, once per service created; later changes to the variables do not
  // reach it.
  return std::make_unique<MapTilesLinux>(ConfiguredTileSources(), ConfiguredTileCacheFolder(), LumarelUserAgent());
}
