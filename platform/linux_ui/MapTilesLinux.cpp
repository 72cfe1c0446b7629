#include "MapTilesLinux.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QString>
#include <QThreadPool>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HttpCurl.h"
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

// A file descriptor, closed with its owner.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes it now; false when closing reported an error (a write that did not reach the disk).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// Every folder and file below the cache folder is reached from the folder above it, by name,
// never through a link: a link anywhere below the cache folder is not followed (the cache
// folder itself may be one).

// Opens the folder `name` inside `parent`. With `create`, a missing folder is made, and a link
// or any other file that stands in its place is removed first (the link itself, never what it
// leads to); a folder is never removed.
Fd OpenFolderAt(int parent, const std::string& name, bool create) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Fd fd(::openat(parent, name.c_str(), kFlags));
  if (fd || !create) return fd;
  if (errno == ELOOP || errno == ENOTDIR) {
    if (::unlinkat(parent, name.c_str(), 0) != 0) return fd;
  } else if (errno != ENOENT) {
    return fd;
  }
  if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST) return fd;
  return Fd(::openat(parent, name.c_str(), kFlags));
}

// The folder reached from `root` through `names`, one at a time.
Fd OpenFolderBelow(int root, const std::vector<std::string>& names, bool create) {
  Fd fd(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  for (const std::string& name : names) {
    if (!fd) break;
    fd = OpenFolderAt(fd.get(), name, create);
  }
  return fd;
}

// The cache folder, made with the folders above it when `create` is set and it is missing.
Fd OpenCacheRoot(const std::string& folder, bool create) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  Fd fd(::open(folder.c_str(), kFlags));
  if (!fd && create && QDir().mkpath(Q(folder))) fd = Fd(::open(folder.c_str(), kFlags));
  return fd;
}

// What reading a cache file found.
enum class CacheRead { Missing, Read, Bad };

// Reads the cache file `name` of the folder, of at most `maxBytes`. Only a regular file of that
// size is read: anything else found there (a named pipe, a device, a link, a folder, a longer
// file) is Bad. The file is opened without following a link and without waiting for a writer,
// so a pipe cannot hang the map.
CacheRead ReadCacheFile(int folder, const std::string& name, int64_t maxBytes, std::string& bytes) {
  bytes.clear();
  Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? CacheRead::Missing : CacheRead::Bad;
  struct stat st {};
  bool ok = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that changed size while it was read is not the file that was measured.
    char extra;
    ok = got == bytes.size() && ::read(fd.get(), &extra, 1) == 0;
  }
  if (!ok) bytes.clear();
  return ok ? CacheRead::Read : CacheRead::Bad;
}

// Removes the entry `name` of the folder: a file, a link (never what it leads to) or an empty
// folder. Nothing is removed recursively: a folder with something in it stays.
void DropCacheEntry(int folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  ::unlinkat(folder, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
}

// Writes `bytes` into a new hidden file of the folder, ".<name>.<number>", and returns that
// name; "" when the file could not be written whole (a full disk, the file size limit), and
// then nothing is left. Every write's count is checked (a full disk or the size limit shows
// there: the file system reserves a written block at once), and so is the close. The file is
// not flushed to the disk, which would hold the window's thread for every tile.
std::string WriteTemporary(int folder, const std::string& name, const std::string& bytes) {
  static int counter = 0;
  std::string temporary;
  Fd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temporary = "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd = Fd(::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) return "";
  }
  if (!fd) return "";
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool whole = fd.Close() && done == bytes.size();
  if (whole) return temporary;
  ::unlinkat(folder, temporary.c_str(), 0);
  return "";
}

// One tile of the cache: the folders that lead to it below the cache folder, its files (the
// tile and its .meta), their size, and when the newer of them was written.
struct CacheEntry {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  int64_t bytes = 0;
  int64_t writtenMs = 0;
};

// Adds the files below the folder to `entries`, entering no link; returns early once `stop`
// is set.
void ScanCacheFolder(int fd, const std::vector<std::string>& folders, std::map<std::string, CacheEntry>& entries,
                     const std::atomic<bool>& stop) {
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
  if (!dir) {
    if (own >= 0) ::close(own);
    return;
  }
  std::string prefix;
  for (const std::string& f : folders) prefix += f + "/";
  while (const struct dirent* e = stop ? nullptr : ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (Fd sub = OpenFolderAt(fd, name, false)) {
        std::vector<std::string> below = folders;
        below.push_back(name);
        ScanCacheFolder(sub.get(), below, entries, stop);
      }
      continue;
    }
    std::string key = name;
    if (key.size() > 5 && key.compare(key.size() - 5, 5, ".meta") == 0) key.resize(key.size() - 5);
    CacheEntry& entry = entries[prefix + key];
    entry.folders = folders;
    entry.files.push_back(name);
    entry.bytes += S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    entry.writtenMs = std::max<int64_t>(entry.writtenMs, int64_t{st.st_mtim.tv_sec} * 1000 + st.st_mtim.tv_nsec / 1000000);
  }
  ::closedir(dir);
}

// Measures the cache and, when `limit` is not negative and the cache holds more than that,
// removes the tiles written longest ago down to nine tenths of it, so that the next tiles do
// not each start a trim of their own. Returns the cache's size. Only files and links are
// removed, never a folder. Once `stop` is set it returns after the file in hand (a tile is
// removed with its .meta file), with no size: what was not trimmed stays for the next run.
// `beforeRemoval` (tests) runs before each tile is removed.
std::optional<int64_t> MeasureAndTrim(const std::string& cacheFolder, int64_t limit, const std::atomic<bool>& stop,
                                      const std::function<void(const std::atomic<bool>&)>& beforeRemoval) {
  Fd root = OpenCacheRoot(cacheFolder, false);
  if (!root) return 0;
  std::map<std::string, CacheEntry> entries;
  ScanCacheFolder(root.get(), {}, entries, stop);
  if (stop) return std::nullopt;
  int64_t total = 0;
  std::vector<const CacheEntry*> oldestFirst;
  for (const auto& [key, e] : entries) {
    oldestFirst.push_back(&e);
    total += e.bytes;
  }
  if (limit < 0 || total <= limit) return total;
  std::sort(oldestFirst.begin(), oldestFirst.end(),
            [](const CacheEntry* a, const CacheEntry* b) { return a->writtenMs < b->writtenMs; });
  const int64_t target = limit / 10 * 9;
  for (const CacheEntry* e : oldestFirst) {
    if (total <= target) break;
    if (beforeRemoval) beforeRemoval(stop);
    if (stop) return std::nullopt;
    if (Fd folder = OpenFolderBelow(root.get(), e->folders, false))
      for (const std::string& file : e->files) ::unlinkat(folder.get(), file.c_str(), 0);
    total -= e->bytes;
  }
  return total;
}

// Whether the bytes decode as an image, as the map will draw them: a page of the server's (a
// login or error page sent with 200) or an empty answer is no tile.
bool DecodesAsImage(const std::string& bytes) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image;
  return reader.read(&image) && !image.isNull();
}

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

MapTilesLinux::MapTilesLinux(std::array<TileSourceSettings, 3> sources, std::string cacheFolder, std::string userAgent,
                             int64_t maxCacheBytes)
    : http_(platform::Get<HttpService>()),
      sources_(std::move(sources)),
      cacheFolder_(std::move(cacheFolder)),
      userAgent_(std::move(userAgent)),
      maxCacheBytes_(maxCacheBytes) {}

// The measure of the cache that runs off the window's thread, and its result. `stop` asks it
// to end after the file in hand; `started` and `finished` tell the service whether it must
// wait for it.
struct MapTilesLinux::CacheMeasure {
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable changed;
  bool started = false, finished = false;
  std::optional<int64_t> bytes;
};

void MapTilesLinux::CountWritten(int64_t added) {
  TakeMeasure();
  if (measuring_) {
    sinceMeasure_ += added;
  } else if (cacheBytes_ < 0) {
    if (due_ == Due::Nothing) due_ = Due::Measure;
  } else {
    cacheBytes_ = std::max<int64_t>(0, cacheBytes_ + added);
    if (cacheBytes_ > maxCacheBytes_) due_ = Due::Trim;
  }
  MeasureWhenIdle();
}

void MapTilesLinux::MeasureWhenIdle() {
  if (measuring_ || due_ == Due::Nothing || !jobs_.empty()) return;
  bool trim = due_ == Due::Trim;
  due_ = Due::Nothing;
  StartMeasure(trim);
}

void MapTilesLinux::StartMeasure(bool trim) {
  measuring_ = true;
  measureTrims_ = trim;
  sinceMeasure_ = 0;
  auto measure = std::make_shared<CacheMeasure>();
  measure_ = measure;
  std::weak_ptr<bool> token = alive_;
  QThreadPool::globalInstance()->start([this, token, measure, folder = cacheFolder_,
                                        limit = trim ? maxCacheBytes_ : int64_t{-1}, hook = beforeTrimRemoval_] {
    {
      std::lock_guard<std::mutex> hold(measure->lock);
      measure->started = true;
    }
    std::optional<int64_t> bytes = measure->stop ? std::nullopt : MeasureAndTrim(folder, limit, measure->stop, hook);
    {
      std::lock_guard<std::mutex> hold(measure->lock);
      measure->bytes = bytes;
      measure->finished = true;
    }
    measure->changed.notify_all();
    if (!bytes) return;  // stopped: the service ends
    // Handed back to the thread of the service (a service outlived by the measure drops it).
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [this, token] {
            if (token.lock()) TakeMeasure();
          },
          Qt::QueuedConnection);
  });
}

void MapTilesLinux::TakeMeasure() {
  if (!measuring_) return;
  std::optional<int64_t> bytes;
  {
    std::lock_guard<std::mutex> hold(measure_->lock);
    if (!measure_->finished) return;
    bytes = measure_->bytes;
  }
  if (!bytes) return;
  measuring_ = false;
  measure_.reset();
  // A tile written while the cache was measured may be counted twice: the trim measures again
  // before it removes anything.
  cacheBytes_ = *bytes + sinceMeasure_;
  sinceMeasure_ = 0;
  // After a trim, the next tile written starts the next one (a cache that cannot be trimmed
  // below its limit is not trimmed again and again meanwhile).
  if (cacheBytes_ > maxCacheBytes_ && !measureTrims_) due_ = Due::Trim;
  MeasureWhenIdle();
}

MapTilesLinux::~MapTilesLinux() {
  *alive_ = false;
  StopCacheWork();
  for (auto& [id, job] : jobs_)
    if (job.httpId >= 0) http_.Cancel(job.httpId);
}

void MapTilesLinux::StopCacheWork() {
  if (!measure_) return;
  std::unique_lock<std::mutex> hold(measure_->lock);
  measure_->stop = true;
  // A measure that has not started yet sees the request as it starts, and does nothing.
  if (measure_->started) measure_->changed.wait(hold, [this] { return measure_->finished; });
}

std::vector<std::string> MapTilesLinux::TileFolders(TileSource source, int zoom, int64_t x) const {
  const auto& s = sources_[static_cast<size_t>(source)];
  return {std::string(SourceName(source)) + "-" + ShortHash(s.urlTemplate), std::to_string(zoom), std::to_string(x)};
}

std::string MapTilesLinux::TilePath(TileSource source, int zoom, int64_t x, int64_t y) const {
  std::string path = cacheFolder_;
  for (const std::string& folder : TileFolders(source, zoom, x)) path += "/" + folder;
  return path + "/" + TileFileName(y);
}

std::string MapTilesLinux::TileFileName(int64_t y) { return std::to_string(y) + ".tile"; }

bool MapTilesLinux::Keep(const Job& job, const std::string* tile, const std::string& about) {
  Fd root = OpenCacheRoot(cacheFolder_, true);
  Fd folder = root ? OpenFolderBelow(root.get(), TileFolders(job.source, job.zoom, job.x), true) : Fd();
  if (!folder) return false;
  const int f = folder.get();
  const std::string name = TileFileName(job.y), meta = name + ".meta";
  std::string tileTemporary = tile ? WriteTemporary(f, name, *tile) : "";
  if (tile && tileTemporary.empty()) return false;
  std::string metaTemporary = WriteTemporary(f, meta, about);
  bool kept = !metaTemporary.empty() && (!tile || ::renameat(f, tileTemporary.c_str(), f, name.c_str()) == 0);
  if (kept && tile) tileTemporary.clear();
  if (kept && ::renameat(f, metaTemporary.c_str(), f, meta.c_str()) != 0) {
    // The new tile does not stay beside the meta file (expiry, ETag) of the one it replaced.
    if (tile) ::unlinkat(f, name.c_str(), 0);
    ::unlinkat(f, meta.c_str(), 0);
    kept = false;
  } else if (kept) {
    metaTemporary.clear();
  }
  for (const std::string& left : {tileTemporary, metaTemporary})
    if (!left.empty()) ::unlinkat(f, left.c_str(), 0);
  return kept;
}

void MapTilesLinux::Forget(const Job& job) {
  Fd root = OpenCacheRoot(cacheFolder_, false);
  Fd folder = root ? OpenFolderBelow(root.get(), TileFolders(job.source, job.zoom, job.x), false) : Fd();
  if (!folder) return;
  const std::string name = TileFileName(job.y);
  for (const std::string& file : {name, name + ".meta"}) ::unlinkat(folder.get(), file.c_str(), 0);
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
  const std::string name = TileFileName(y);
  std::string bytes, meta;
  Fd root = OpenCacheRoot(cacheFolder_, false);
  Fd folder = root ? OpenFolderBelow(root.get(), TileFolders(source, zoom, x), false) : Fd();
  CacheRead tile = folder ? ReadCacheFile(folder.get(), name, kMaxTileBytes, bytes) : CacheRead::Missing;
  CacheRead about =
      tile == CacheRead::Read ? ReadCacheFile(folder.get(), name + ".meta", kMaxMetaBytes, meta) : CacheRead::Missing;
  if (tile == CacheRead::Bad || about == CacheRead::Bad) {
    // Not something this cache wrote: dropped, and the tile is fetched again.
    DropCacheEntry(folder.get(), name);
    DropCacheEntry(folder.get(), name + ".meta");
  }
  double expiresAt = 0;
  if (tile == CacheRead::Read && about == CacheRead::Read) {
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
    http_.Cancel(it->second.httpId);
    --running_;
  }
  jobs_.erase(it);
  Pump();
  MeasureWhenIdle();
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
  job.httpId = http_.GetAsync(req, [this, token, id](const HttpResponse& r) {
    if (!token.lock()) return;
    auto it = jobs_.find(id);
    if (it == jobs_.end()) return;
    --running_;
    Job& j = it->second;
    j.httpId = -1;
    std::string bytes;
    // A tile is an answer of 200 that came whole and decodes as an image; anything else
    // (a page of the server's, an empty body) is shown as missing and not kept.
    bool tile = r.Answered() && r.status == 200 && DecodesAsImage(r.body);
    if (tile || (r.Answered() && r.status == 304 && j.haveCached)) {
      CachePolicy policy =
          CachePolicyOf(r.Header("cache-control"), r.Header("expires"), r.Header("age"), fw::UnixSeconds());
      bytes = r.status == 200 ? r.body : j.cached;
      std::string etag = r.status == 200 || !r.Header("etag").empty() ? r.Header("etag") : j.etag;
      std::string lastModified =
          r.status == 200 || !r.Header("last-modified").empty() ? r.Header("last-modified") : j.lastModified;
      if (policy.store) {
        std::string about = fw::Str(policy.expiresAt) + "\n" + etag + "\n" + lastModified + "\n";
        // A 304 keeps the tile as it is, with the answer's expiry.
        if (Keep(j, r.status == 200 ? &bytes : nullptr, about) && r.status == 200)
          CountWritten(static_cast<int64_t>(bytes.size() + about.size()) -
                       (j.haveCached ? static_cast<int64_t>(j.cached.size()) : 0));
      } else {
        Forget(j);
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
  MeasureWhenIdle();
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::MapTileService> platform::CreateLinux<platform::MapTileService>() {
  using namespace platform::linux_impl;
  return std::make_unique<MapTilesLinux>(ConfiguredTileSources(), ConfiguredTileCacheFolder(), LumarelUserAgent());
}
