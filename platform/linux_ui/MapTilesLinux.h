#pragma once
// Map tiles over the HTTP service with a disk cache.
//
// Each source is a URL template with {z}, {x} and {y} and the attribution its terms ask
// for. Tiles are kept as <cache>/<source>-<hash of the template>/<z>/<x>/<y>.tile with a
// .meta file beside (expiry, ETag, Last-Modified), so a changed template never serves the
// tiles of another server. A fresh tile is read from disk with no request; a stale one is
// asked for again with If-None-Match / If-Modified-Since, and kept when the server answers
// 304 or cannot be reached (the map keeps working offline). "Cache-Control: no-store" is
// honoured, and so are max-age, no-cache, Age and Expires; an answer without any of them is
// kept for a day. At most kMaxParallel requests run at once; the rest wait in order.
//
// Below the cache folder no link is followed: each folder is opened from the one above it,
// and a link standing for one of them is removed (never what it leads to) and the folder made
// again. Only regular files are read from the cache, each within its size limit; anything else
// found at a tile's place is dropped (a folder only when empty: nothing is removed
// recursively) and the tile fetched again. A tile and its .meta file are each written whole to
// a hidden file, every write checked, and then renamed into place; a tile that cannot be
// written whole (a full disk, the file size limit) is shown but not kept. The cache holds at most maxCacheBytes:
// its size is measured once, off the window's thread, after the first tile is written, and
// kept as tiles are written; when a new tile takes it beyond the limit, the tiles written
// longest ago go first, down to nine tenths of the limit, also off the window's thread. Both
// wait until the tiles asked for have come, so that they do not slow the map down. Both stop
// when the service ends: its destruction returns once the file in hand is done (a tile goes
// with its .meta file), and the next run measures the cache again.
// A tile is kept only from an answer of 200 that came whole and decodes as an image (a page
// of the server's is no tile: shown as missing, not kept).
// Nothing is fetched that the map did not ask for.
//
// The service uses the HTTP service in use when it is made, which thus ends after it.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"
#include "platform/MapTiles.h"

namespace platform::linux_impl {

struct TileSourceSettings {
  std::string urlTemplate;
  std::string attribution;
};

// The build settings, each template overridden by its environment variable when set
// (LUMAREL_TILES_STANDARD, LUMAREL_TILES_SATELLITE, LUMAREL_TILES_HYBRID). An overridden
// template takes its credit from <variable>_ATTRIBUTION, and has none without it.
std::array<TileSourceSettings, 3> ConfiguredTileSources();
// $LUMAREL_TILE_CACHE, else $XDG_CACHE_HOME/Lumarel/tiles, else ~/.cache/Lumarel/tiles.
std::string ConfiguredTileCacheFolder();
// The template with {z}, {x} and {y} replaced.
std::string TileUrl(const std::string& urlTemplate, int zoom, int64_t x, int64_t y);

// How long an answer may be served from the cache, from its headers.
struct CachePolicy {
  bool store = true;
  double expiresAt = 0;  // Unix seconds
};
CachePolicy CachePolicyOf(const std::string& cacheControl, const std::string& expires, const std::string& age,
                          double now);

class MapTilesLinux : public MapTileService {
 public:
  static constexpr int kMaxParallel = 4;
  static constexpr int64_t kTimeoutMs = 15000;
  // A tile is a 256-point image of some tens of kilobytes; a longer answer is no tile.
  static constexpr int64_t kMaxTileBytes = 2 * 1024 * 1024;
  // The expiry, ETag and Last-Modified beside each tile.
  static constexpr int64_t kMaxMetaBytes = 16 * 1024;
  static constexpr double kDefaultLifetimeSeconds = 24 * 3600;
  // About 10,000 tiles of the default sources.
  static constexpr int64_t kMaxCacheBytes = int64_t{100} * 1024 * 1024;

  MapTilesLinux(std::array<TileSourceSettings, 3> sources, std::string cacheFolder, std::string userAgent,
                int64_t maxCacheBytes = kMaxCacheBytes);
  ~MapTilesLinux() override;

  int64_t FetchTile(TileSource source, int zoom, int64_t x, int64_t y,
                    std::function<void(const std::string& imageBytes)> done) override;
  void Cancel(int64_t id) override;
  std::string Attribution(TileSource source) override;

  // Observations for tests.
  int RequestsSent() const { return requestsSent_; }
  int Running() const { return running_; }
  // Whether the cache is being measured or trimmed off the window's thread.
  bool MeasuringCache() const { return measuring_; }
  std::string TilePath(TileSource source, int zoom, int64_t x, int64_t y) const;
  // Runs on the trim's thread before each tile it removes, with the flag that stops it
  // (tests: it sets before the service ends).
  void SetBeforeTrimRemoval(std::function<void(const std::atomic<bool>& stop)> hook) {
    beforeTrimRemoval_ = std::move(hook);
  }

 private:
  struct Job {
    TileSource source = TileSource::Standard;
    int zoom = 0;
    int64_t x = 0, y = 0;
    std::function<void(const std::string&)> done;
    int64_t httpId = -1;
    bool haveCached = false;
    std::string cached, etag, lastModified;
  };
  void Pump();
  void Start(int64_t id);
  void Finish(int64_t id, std::string bytes);  // a copy: the job that holds it is erased first
  // The folders of a tile below the cache folder ("<source>-<hash>", z, x) and its file name.
  std::vector<std::string> TileFolders(TileSource source, int zoom, int64_t x) const;
  static std::string TileFileName(int64_t y);
  // Keeps the job's tile (when `tile` is set) and its meta file `about`, each written whole
  // before it takes its place; returns false, keeping nothing new, when either cannot be.
  bool Keep(const Job& job, const std::string* tile, const std::string& about);
  // Removes the job's tile and meta file from the cache.
  void Forget(const Job& job);
  // Counts `added` bytes written to the cache (less what they replaced) and trims the cache
  // when it has grown beyond its limit.
  void CountWritten(int64_t added);
  // Starts the measure or the trim that is due once no tile is being fetched or read, so that
  // it does not compete with the map's tiles.
  void MeasureWhenIdle();
  // Measures the cache (and trims it when `trim` is set) on Qt's global thread pool.
  void StartMeasure(bool trim);
  // Takes the measure's result once it is there.
  void TakeMeasure();
  // Stops the measure or trim running, and waits for it when it has started.
  void StopCacheWork();

  struct CacheMeasure;
  HttpService& http_;
  std::array<TileSourceSettings, 3> sources_;
  std::string cacheFolder_, userAgent_;
  int64_t maxCacheBytes_;
  int64_t cacheBytes_ = -1;  // the cache's size as far as known; -1 until it is first measured
  std::shared_ptr<CacheMeasure> measure_;  // the measure running, shared with its thread
  bool measuring_ = false, measureTrims_ = false;
  enum class Due { Nothing, Measure, Trim } due_ = Due::Nothing;
  int64_t sinceMeasure_ = 0;  // bytes written since the running measure started
  std::map<int64_t, Job> jobs_;
  std::deque<int64_t> waiting_;
  int64_t nextId_ = 1;
  int running_ = 0;
  int requestsSent_ = 0;
  std::function<void(const std::atomic<bool>&)> beforeTrimRemoval_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::linux_impl
