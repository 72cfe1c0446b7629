// Map tiles from a stand-in tile server on 127.0.0.1, with the disk cache, on the real clock.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <array>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FakeHttpService.h"
#include "HttpCurl.h"
#include "MapTilesLinux.h"
#include "PumpUntil.h"
#include "ScopedEnv.h"
#include "StandInServer.h"
#include "fw/Application.h"
#include "fw/Text.h"
#include "platform/Service.h"

using namespace platform;
using namespace platform::linux_impl;

namespace {

TEST(TileSettingsTest, UrlsAndCachePolicies) {
  EXPECT_EQ(TileUrl("https://t.example/{z}/{x}/{y}.png", 12, 2074, 1409), "https://t.example/12/2074/1409.png");
  EXPECT_EQ(TileUrl("https://t.example/tile/{z}/{y}/{x}", 3, 1, 2), "https://t.example/tile/3/2/1");
  EXPECT_EQ(LumarelUserAgent().rfind("Lumarel/", 0), 0u);
  EXPECT_GT(LumarelUserAgent().size(), 8u);

  struct Case {
    const char* cacheControl;
    const char* expires;
    const char* age;
    bool store;
    double lifetime;
  } cases[] = {
      {"max-age=3600", "", "", true, 3600},
      {"public, max-age=604800", "", "100", true, 604700},
      {"no-cache", "", "", true, 0},
      {"no-store", "", "", false, MapTilesLinux::kDefaultLifetimeSeconds},
      {"", "Thu, 01 Jan 2099 00:00:00 GMT", "", true, 4070908800.0 - 1000},
      {"", "garbage", "", true, 0},
      {"", "", "", true, MapTilesLinux::kDefaultLifetimeSeconds},
      {"max-age=60", "Thu, 01 Jan 2099 00:00:00 GMT", "", true, 60},
  };
  for (const auto& c : cases) {
    CachePolicy p = CachePolicyOf(c.cacheControl, c.expires, c.age, 1000);
    EXPECT_EQ(p.store, c.store) << c.cacheControl << c.expires;
    EXPECT_DOUBLE_EQ(p.expiresAt, 1000 + c.lifetime) << c.cacheControl << c.expires;
  }
}

TEST(TileSettingsTest, AnOverriddenTemplateCarriesOnlyItsOwnCredit) {
  struct Case {
    const char* tmpl;         // the template variable, nullptr for unset
    const char* attribution;  // its credit variable, nullptr for unset
    bool builtIn;             // the built-in template and credit stay
    const char* credit;       // else the credit shown ("" for no credit line)
  } cases[] = {
      {nullptr, nullptr, true, ""},
      {nullptr, "(c) Ignored", true, ""},  // a credit alone changes nothing
      {"", "(c) Ignored", true, ""},       // an empty template is no override
      {"https://own.example/{z}/{x}/{y}.png", nullptr, false, ""},
      {"https://own.example/{z}/{x}/{y}.png", "", false, ""},
      {"https://own.example/{z}/{x}/{y}.png", "(c) Own tiles", false, "(c) Own tiles"},
  };
  const std::array<TileSourceSettings, 3> builtIn = [] {
    ScopedEnv a("LUMAREL_TILES_STANDARD", nullptr), b("LUMAREL_TILES_SATELLITE", nullptr),
        c("LUMAREL_TILES_HYBRID", nullptr);
    return ConfiguredTileSources();
  }();
  for (size_t source = 0; source < 3; ++source) EXPECT_FALSE(builtIn[source].attribution.empty());
  const char* names[] = {"LUMAREL_TILES_STANDARD", "LUMAREL_TILES_SATELLITE", "LUMAREL_TILES_HYBRID"};
  for (size_t source = 0; source < 3; ++source) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(names[source]) + " = " + (c.tmpl ? c.tmpl : "(unset)") + ", credit " +
                   (c.attribution ? c.attribution : "(unset)"));
      ScopedEnv a("LUMAREL_TILES_STANDARD", nullptr), b("LUMAREL_TILES_SATELLITE", nullptr),
          h("LUMAREL_TILES_HYBRID", nullptr);
      ScopedEnv t(names[source], c.tmpl);
      ScopedEnv credit(std::string(names[source]) + "_ATTRIBUTION", c.attribution);
      auto sources = ConfiguredTileSources();
      for (size_t other = 0; other < 3; ++other) {
        if (other == source && !c.builtIn) {
          EXPECT_EQ(sources[other].urlTemplate, c.tmpl);
          EXPECT_EQ(sources[other].attribution, c.credit);
        } else {
          EXPECT_EQ(sources[other].urlTemplate, builtIn[other].urlTemplate);
          EXPECT_EQ(sources[other].attribution, builtIn[other].attribution);
        }
      }
    }
  }
}

// One stand-in server for the tests of this file: each test asks for the server's behaviour
// through the tile address's parameters ("cache=no-store", "status=503", "bytes=N") and starts
// with no request seen.
class MapTilesTest : public SharedStandInServerTest {
 protected:
  static std::string TileTemplate(const std::string& parameters = "") {
    return server().Url("/tiles/{z}/{x}/{y}.png" + (parameters.empty() ? "" : "?" + parameters));
  }
  // A service of the shared server's tiles, or of another server's.
  std::unique_ptr<MapTilesLinux> Service(const std::string& parameters = "") {
    return ServiceOf(TileTemplate(parameters));
  }
  std::unique_ptr<MapTilesLinux> Service(const StandInServer& other) {
    return ServiceOf(other.Url("/tiles/{z}/{x}/{y}.png"));
  }
  std::unique_ptr<MapTilesLinux> ServiceOf(const std::string& t) {
    return std::make_unique<MapTilesLinux>(
        std::array<TileSourceSettings, 3>{{{t, "(c) Streets"}, {t, "(c) Imagery"}, {t, "(c) Labels"}}},
        cache.path().toStdString(), "Lumarel/9.8.7");
  }
  // Fetches the tiles and waits for every answer.
  std::vector<std::string> FetchAll(MapTilesLinux& tiles, int count, bool checkParallel = false) {
    std::vector<std::string> answers(count);
    int done = 0;
    for (int i = 0; i < count; ++i)
      tiles.FetchTile(TileSource::Standard, 5, i, 7, [&, i](const std::string& b) {
        answers[i] = b;
        ++done;
      });
    if (checkParallel) {
      EXPECT_LE(tiles.Running(), MapTilesLinux::kMaxParallel);
    }
    EXPECT_TRUE(PumpUntil([&] { return done == count; }));
    return answers;
  }
  QTemporaryDir cache;
};

TEST_F(MapTilesTest, TilesComeFromTheServerThenFromTheDiskCache) {
  auto tiles = Service();
  auto answers = FetchAll(*tiles, 6, true);
  for (const auto& a : answers) EXPECT_EQ(a.substr(0, 4), "\x89PNG");
  EXPECT_EQ(tiles->RequestsSent(), 6);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(tiles->TilePath(TileSource::Standard, 5, 3, 7))));
  std::string seen = server().Requests();
  EXPECT_NE(seen.find("/tiles/5/3/7.png Lumarel/9.8.7"), std::string::npos) << seen;

  // The next window's service: fresh tiles are read from disk, no request at all.
  auto again = Service();
  auto cached = FetchAll(*again, 6);
  EXPECT_EQ(cached, answers);
  EXPECT_EQ(again->RequestsSent(), 0);
  EXPECT_EQ(again->Attribution(TileSource::Satellite), "(c) Imagery");
}

TEST_F(MapTilesTest, NoStoreIsNotKeptAndAnExpiredTileIsRevalidated) {
  {
    auto tiles = Service("cache=no-store");
    EXPECT_EQ(FetchAll(*tiles, 1)[0].substr(0, 4), "\x89PNG");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tiles->TilePath(TileSource::Standard, 5, 0, 7))));
  }
  server().Forget();
  auto tiles = Service("cache=max-age=0");
  std::string first = FetchAll(*tiles, 1)[0];
  std::string second = FetchAll(*tiles, 1)[0];
  EXPECT_EQ(second, first);
  EXPECT_EQ(tiles->RequestsSent(), 2);
  // The second request carried the ETag and was answered 304 with no body.
  std::string seen = server().Requests();
  EXPECT_EQ(fw::Split(fw::Trim(seen), "\n").size(), 2u) << seen;
}

TEST_F(MapTilesTest, AFailingServerGivesNoTileButAStaleCopyIsKept) {
  {
    auto tiles = Service("status=503");
    EXPECT_EQ(FetchAll(*tiles, 2), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tiles->TilePath(TileSource::Standard, 5, 0, 7))));
  }
  // The stale copy comes from a server of its own, which then goes away: the cache is kept per
  // tile address, and the copy is looked up under the same address.
  std::string stale;
  int port = 0;
  {
    StandInServer gone({"--cache-control", "max-age=0"});
    port = gone.port;
    auto tiles = Service(gone);
    stale = FetchAll(*tiles, 1)[0];
  }
  // The server is gone: the expired copy is better than nothing.
  std::string t = "http://127.0.0.1:" + std::to_string(port) + "/tiles/{z}/{x}/{y}.png";
  MapTilesLinux offline({{{t, ""}, {t, ""}, {t, ""}}}, cache.path().toStdString(), "Lumarel/9.8.7");
  auto answers = FetchAll(offline, 2);
  EXPECT_EQ(answers[0], stale);
  EXPECT_EQ(answers[1], "");
}

TEST_F(MapTilesTest, ATileLongerThanTwoMegabytesIsNoTile) {
  struct Case {
    int64_t bytes;
    bool kept;
  } cases[] = {{MapTilesLinux::kMaxTileBytes, true}, {MapTilesLinux::kMaxTileBytes + 1, false}};
  ASSERT_EQ(MapTilesLinux::kMaxTileBytes, 2 * 1024 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    QTemporaryDir folder;
    std::string t = TileTemplate("bytes=" + std::to_string(c.bytes));
    MapTilesLinux tiles({{{t, ""}, {t, ""}, {t, ""}}}, folder.path().toStdString(), "Lumarel/9.8.7");
    std::string answer = FetchAll(tiles, 1)[0];
    EXPECT_EQ(static_cast<int64_t>(answer.size()), c.kept ? c.bytes : 0);
    EXPECT_EQ(QFile::exists(QString::fromStdString(tiles.TilePath(TileSource::Standard, 5, 0, 7))), c.kept);
  }
}

// Whatever stands at a tile's place in the cache, only a regular file within the tile limit is
// read: anything else is dropped and the tile is fetched again, at once and whole.
TEST_F(MapTilesTest, ABadCacheFileIsDroppedAndTheTileFetchedAgain) {
  struct Case {
    const char* what;
    const char* file;  // ".tile" or ".tile.meta"
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"a file longer than a tile", "", [](const std::string& p) {
         QFile f(QString::fromStdString(p));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(MapTilesLinux::kMaxTileBytes + 1, 'x'));
       }},
      {"a link to a tile elsewhere", "", [this](const std::string& p) {
         std::string elsewhere = cache.path().toStdString() + "/elsewhere.png";
         QFile f(QString::fromStdString(elsewhere));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("\x89PNG not this one");
         ASSERT_EQ(::symlink(elsewhere.c_str(), p.c_str()), 0);
       }},
      {"a link to /dev/zero", "", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
      {"a named pipe", "", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a named pipe for the meta file", ".meta", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  std::string tile = FetchAll(*Service(), 1)[0];
  ASSERT_EQ(tile.substr(0, 4), "\x89PNG");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tiles = Service();
    std::string path = tiles->TilePath(TileSource::Standard, 5, 0, 7) + c.file;
    ASSERT_EQ(::unlink(path.c_str()), 0);
    c.make(path);
    EXPECT_EQ(FetchAll(*tiles, 1)[0], tile);
    EXPECT_EQ(tiles->RequestsSent(), 1);
    QFileInfo now(QString::fromStdString(path));
    EXPECT_TRUE(now.isFile() && !now.isSymLink()) << "the tile was not stored again";
    EXPECT_LE(now.size(), MapTilesLinux::kMaxTileBytes);
  }
}

// A folder at a tile's place is never removed, nor anything in it: the tile is fetched and
// shown, and not kept.
TEST_F(MapTilesTest, AFolderAtATilesPlaceIsLeftAsItIs) {
  std::string tile = FetchAll(*Service(), 1)[0];
  ASSERT_EQ(tile.substr(0, 4), "\x89PNG");
  for (const char* file : {"", ".meta"}) {
    SCOPED_TRACE(std::string("a folder in place of the tile") + file);
    auto tiles = Service();
    std::string path = tiles->TilePath(TileSource::Standard, 5, 0, 7);
    ::unlink(path.c_str());
    ::unlink((path + ".meta").c_str());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path + file + "/inside")));
    EXPECT_EQ(FetchAll(*tiles, 1)[0], tile);
    EXPECT_EQ(tiles->RequestsSent(), 1);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path + file + "/inside")).isDir());
    ASSERT_TRUE(QDir(QString::fromStdString(path + file)).removeRecursively());
  }
}

// The names of the entries of a folder, its subfolders' entries as "sub/name".
std::vector<std::string> Listing(const QString& folder) {
  std::vector<std::string> names;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) names.push_back(QDir(folder).relativeFilePath(it.next()).toStdString());
  std::sort(names.begin(), names.end());
  return names;
}

// No link below the cache folder is followed, at any depth: a folder of the cache replaced by a
// link to another folder leaves that folder as it was (nothing read from it, removed from it or
// written into it), and the tile is fetched and kept inside the cache.
TEST_F(MapTilesTest, NoLinkInsideTheCacheIsFollowed) {
  std::string tile = FetchAll(*Service(), 1)[0];
  ASSERT_EQ(tile.substr(0, 4), "\x89PNG");
  const std::string tilePath = Service()->TilePath(TileSource::Standard, 5, 0, 7);
  const std::string root = cache.path().toStdString();
  // The folders between the cache folder and the tile: "standard-…", "5" and "0".
  std::vector<std::string> folders;
  for (std::string f = QFileInfo(QString::fromStdString(tilePath)).path().toStdString(); f != root;
       f = QFileInfo(QString::fromStdString(f)).path().toStdString())
    folders.insert(folders.begin(), f);
  ASSERT_EQ(folders.size(), 3u);
  struct Case {
    const char* what;  // in the other folder, under the tile's own name
    std::function<void(const std::string& named)> make;
  } cases[] = {
      {"a folder named like the tile", [](const std::string& named) {
         ASSERT_TRUE(QDir().mkpath(QString::fromStdString(named + "/kept")));
       }},
      {"a fresh tile and its meta file", [](const std::string& named) {
         QFile f(QString::fromStdString(named));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("\x89PNG from elsewhere");
         QFile meta(QString::fromStdString(named + ".meta"));
         ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
         meta.write("4000000000\n\n\n");
       }},
  };
  for (size_t depth = 0; depth < folders.size(); ++depth) {
    for (const Case& c : cases) {
      SCOPED_TRACE(folders[depth] + " is a link to a folder holding " + c.what);
      QTemporaryDir other;
      // The other folder holds what the cache would hold below the linked folder.
      std::string below = tilePath.substr(folders[depth].size());
      std::string named = other.path().toStdString() + below;
      ASSERT_TRUE(QDir().mkpath(QFileInfo(QString::fromStdString(named)).path()));
      c.make(named);
      const auto before = Listing(other.path());
      ASSERT_TRUE(QDir(QString::fromStdString(folders[depth])).removeRecursively());
      ASSERT_EQ(::symlink(other.path().toStdString().c_str(), folders[depth].c_str()), 0);

      auto tiles = Service();
      EXPECT_EQ(FetchAll(*tiles, 1)[0], tile);
      EXPECT_EQ(tiles->RequestsSent(), 1);
      EXPECT_EQ(Listing(other.path()), before);
      for (const std::string& f : folders) {
        QFileInfo info(QString::fromStdString(f));
        EXPECT_TRUE(info.isDir() && !info.isSymLink()) << f;
      }
      // Kept inside the cache: the next service reads it from there.
      auto again = Service();
      EXPECT_EQ(FetchAll(*again, 1)[0], tile);
      EXPECT_EQ(again->RequestsSent(), 0);
    }
  }
}

// A tile that cannot be written whole (the disk is full, or the file size limit is reached) is
// not kept: no tile, no meta file and no temporary file stay, and the tile is still shown.
TEST_F(MapTilesTest, ATileNotWrittenWholeIsNotKept) {
  const int64_t kBytes = 196947;
  const rlim_t kLimit = 100 * 1024;
  std::string answer;
  auto tiles = Service("bytes=" + std::to_string(kBytes));
  const QString folder = QFileInfo(QString::fromStdString(tiles->TilePath(TileSource::Standard, 5, 0, 7))).path();
  {
    // Writes past kLimit bytes of a file fail as on a full disk, with EFBIG and no signal.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    ASSERT_TRUE(saved.rlim_max == RLIM_INFINITY || saved.rlim_max > kLimit);
    auto savedSignal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = saved;
    low.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
    answer = FetchAll(*tiles, 1)[0];
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedSignal);
  }
  EXPECT_EQ(static_cast<int64_t>(answer.size()), kBytes);
  EXPECT_EQ(Listing(folder), std::vector<std::string>{});
  // Nothing is served offline from what was cut short: the next service asks the server again.
  auto again = Service("bytes=" + std::to_string(kBytes));
  EXPECT_EQ(static_cast<int64_t>(FetchAll(*again, 1)[0].size()), kBytes);
  EXPECT_EQ(again->RequestsSent(), 1);
}

// Six tiles (x = 0 .. 5) written an hour ago, x = 0 the oldest; returns the size of one with
// its meta file.
int64_t SixAgedTiles(MapTilesLinux& tiles) {
  int64_t entry = 0;
  for (int x = 0; x < 6; ++x) {
    std::string path = tiles.TilePath(TileSource::Standard, 5, x, 7);
    QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-3600 + x * 60);
    for (const std::string& p : {path, path + ".meta"}) {
      QFile f(QString::fromStdString(p));
      if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(when, QFileDevice::FileModificationTime)) return 0;
    }
    entry = QFileInfo(QString::fromStdString(path)).size() + QFileInfo(QString::fromStdString(path + ".meta")).size();
  }
  return entry;
}

// The cache keeps at most its limit: a new tile beyond it lets the tiles written longest ago go.
TEST_F(MapTilesTest, TheCacheIsBoundedOldestTilesFirst) {
  auto first = Service();
  FetchAll(*first, 6);  // x = 0 .. 5, under a large limit
  const int64_t entry = SixAgedTiles(*first);
  ASSERT_GT(entry, 0);
  std::string t = TileTemplate();
  const int64_t limit = entry * 13 / 2;  // room for six and a half tiles
  MapTilesLinux tiles({{{t, ""}, {t, ""}, {t, ""}}}, cache.path().toStdString(), "Lumarel/9.8.7", limit);
  // One tile at a time, each time until the cache is measured and trimmed.
  for (int x = 10; x < 13; ++x) {
    bool done = false;
    tiles.FetchTile(TileSource::Standard, 5, x, 7, [&](const std::string&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done && !tiles.MeasuringCache(); }));
  }
  auto kept = [&](int x) { return QFile::exists(QString::fromStdString(tiles.TilePath(TileSource::Standard, 5, x, 7))); };
  for (int x : {0, 1, 2, 3}) EXPECT_FALSE(kept(x)) << x;
  for (int x : {4, 5, 10, 11, 12}) EXPECT_TRUE(kept(x)) << x;
  int64_t total = 0;
  for (int x : {4, 5, 10, 11, 12}) {
    std::string path = tiles.TilePath(TileSource::Standard, 5, x, 7);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path + ".meta"))) << x;
    total += QFileInfo(QString::fromStdString(path)).size() + QFileInfo(QString::fromStdString(path + ".meta")).size();
  }
  EXPECT_LE(total, limit);
}

// The cache is measured and trimmed off the window's thread, on Qt's global thread pool: while
// that pool is busy, new tiles are fetched, shown and kept at once, and the trim comes once it
// is free.
TEST_F(MapTilesTest, AFullCacheIsMeasuredAndTrimmedOffTheWindowsThread) {
  auto first = Service();
  FetchAll(*first, 6);
  const int64_t entry = SixAgedTiles(*first);
  ASSERT_GT(entry, 0);
  std::string t = TileTemplate();
  MapTilesLinux tiles({{{t, ""}, {t, ""}, {t, ""}}}, cache.path().toStdString(), "Lumarel/9.8.7", entry * 13 / 2);
  auto kept = [&](int x) { return QFile::exists(QString::fromStdString(tiles.TilePath(TileSource::Standard, 5, x, 7))); };
  {
    // Every thread of the pool waits for the gate (which outlives the last of them).
    struct Gate {
      std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
      int threads = QThreadPool::globalInstance()->maxThreadCount();
      Gate() {
        for (int i = 0; i < threads; ++i) QThreadPool::globalInstance()->start([open = open] { open->acquire(); });
      }
      ~Gate() { open->release(threads); }
    } gate;
    int done = 0;
    for (int x = 10; x < 13; ++x)
      tiles.FetchTile(TileSource::Standard, 5, x, 7, [&](const std::string& b) { done += b.empty() ? 0 : 1; });
    ASSERT_TRUE(PumpUntil([&] { return done == 3; }));
    for (int x : {0, 1, 2, 3, 4, 5, 10, 11, 12}) EXPECT_TRUE(kept(x)) << x;
  }
  EXPECT_TRUE(PumpUntil([&] { return !kept(0) && !kept(1) && !tiles.MeasuringCache(); }));
  for (int x : {4, 5, 10, 11, 12}) EXPECT_TRUE(kept(x)) << x;
}

// Tiles from a scripted HTTP service (no server) into a cache of their own, on the real clock.
class ScriptedTilesTest : public testing::Test {
 protected:
  static constexpr const char* kTemplate = "https://tiles.test/{z}/{x}/{y}.png";
  std::unique_ptr<MapTilesLinux> Service(int64_t limit = MapTilesLinux::kMaxCacheBytes) {
    return std::make_unique<MapTilesLinux>(
        std::array<TileSourceSettings, 3>{{{kTemplate, ""}, {kTemplate, ""}, {kTemplate, ""}}},
        cache.path().toStdString(), "Lumarel/9.8.7", limit);
  }
  static std::string Url(int64_t x) { return TileUrl(kTemplate, 5, x, 7); }
  // Fetches tile 5/x/7 and waits for its answer.
  static std::string Fetch(MapTilesLinux& tiles, int64_t x) {
    std::string shown;
    bool done = false;
    tiles.FetchTile(TileSource::Standard, 5, x, 7, [&](const std::string& bytes) {
      shown = bytes;
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return shown;
  }
  // Whether the tile or its meta file is in the cache.
  static bool Kept(const MapTilesLinux& tiles, int64_t x) {
    std::string path = tiles.TilePath(TileSource::Standard, 5, x, 7);
    return QFile::exists(QString::fromStdString(path)) || QFile::exists(QString::fromStdString(path + ".meta"));
  }
  // A PNG of side × side points; a noisy one does not compress (about 3 bytes a point).
  static std::string Png(int side, bool noisy = false) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    if (noisy)
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
  }

  QTemporaryDir cache;
  FakeHttpService http;
  ScopedService<HttpService> useHttp{http};
};

// Only an answer of 200 whose body decodes as an image is a tile: a page of the server's or an
// empty body is shown as missing and not kept.
TEST_F(ScriptedTilesTest, OnlyAnImageIsShownAndKept) {
  const std::string png = Png(256);
  struct Case {
    const char* what;
    std::string body;
    bool tile;
  } cases[] = {
      {"a PNG", png, true},
      {"an HTML page", "<!DOCTYPE html><html><body>Please log in</body></html>", false},
      {"an empty body", "", false},
      {"the start of a PNG", png.substr(0, png.size() / 2), false},
  };
  int64_t x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    http.ScriptBody(Url(x), c.body);
    auto tiles = Service();
    EXPECT_EQ(Fetch(*tiles, x), c.tile ? c.body : "");
    EXPECT_EQ(Kept(*tiles, x), c.tile);
    ++x;
  }
}

// The trim stops when the service ends: its end returns after the file in hand, and what was
// not trimmed stays.
TEST_F(ScriptedTilesTest, EndingTheServiceStopsTheTrim) {
  const std::string png = Png(256);
  // Ten tiles in the cache, then a service whose limit holds two of them.
  {
    auto tiles = Service();
    for (int64_t x = 0; x < 10; ++x) {
      http.ScriptBody(Url(x), png);
      ASSERT_EQ(Fetch(*tiles, x), png);
    }
  }
  http.ScriptBody(Url(10), png);
  auto tiles = Service(static_cast<int64_t>(png.size()) * 2);
  std::atomic<int> removals{0};
  std::atomic<bool> trimming{false}, ended{false};
  tiles->SetBeforeTrimRemoval([&](const std::atomic<bool>& stop) {
    if (removals++ > 0) return;
    trimming = true;
    // The first removal waits until the service is asked to stop (or has ended).
    while (!stop && !ended) std::this_thread::yield();
  });
  // The new tile takes the cache beyond its limit: it is measured, then trimmed.
  ASSERT_EQ(Fetch(*tiles, 10), png);
  ASSERT_TRUE(PumpUntil([&] { return trimming.load(); }));
  tiles.reset();
  ended = true;
  // Whatever still runs off the window's thread has ended before the cache is looked at.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(removals, 1);
  auto after = Service();
  for (int64_t x = 0; x <= 10; ++x) EXPECT_TRUE(Kept(*after, x)) << x;
}

// Under a file size limit smaller than a tile, the program goes on (its start-up makes such a
// write fail as on a full disk, instead of the signal ending it) and the tile is shown, not
// kept. In a child process, as the limit and the signal's handling are the process's.
TEST_F(ScriptedTilesTest, UnderAFileSizeLimitATileIsShownAndNotKept) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string big = Png(256, true);
  const rlim_t kLimit = 16 * 1024;
  ASSERT_GT(big.size(), kLimit);
  http.ScriptBody(Url(0), big);
  auto tiles = Service();
  EXPECT_EXIT(
      {
        fw::Application program;
        int argc = 0;
        program.PrepareFramework(argc, nullptr);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool shown = Fetch(*tiles, 0) == big;
        QString folder = QFileInfo(QString::fromStdString(tiles->TilePath(TileSource::Standard, 5, 0, 7))).path();
        bool nothingKept = !QFileInfo::exists(folder) || Listing(folder).empty();
        cache.remove();
        std::_Exit((shown ? 0 : 1) | (nothingKept ? 0 : 2));
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
