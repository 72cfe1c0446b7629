// The map view's drawing: a full redraw of a 630 x 354 map whose tiles are in memory, with
// 100 pins; the time from a new map to its first full picture when every tile is in a warm
// disk cache (read, decoded, drawn); and the same when every tile is fetched and written to a
// cache that is empty, full, or full to its bound; and fetched by the program's own HTTP service
// from a local tile server behind a relay that adds 80 ms to each round trip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <string>

#include "MapTilesLinux.h"
#include "FakeHttpService.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/MapView.h"
#include "fw/ui/Window.h"
#include "platform/Service.h"
#include "triggers/MapServices.h"

namespace {

using namespace platform::linux_impl;

constexpr int kWidth = 630, kHeight = 354;
const fw::ui::MapRegion kParis{{48.85679, 2.351077}, {0.01, 0.01}};

class MapWindow : public fw::ui::Window {
 public:
  MapWindow() {
    SetVisible(false);
    SetSize(670, 420);
    map = AddControl<fw::ui::MapView>("Map");
    map->SetBounds(20, 52, kWidth, kHeight);
  }
  fw::ui::MapView* map;
};

// A tile as a tile server sends it: a 256 x 256 PNG with some drawing in it.
std::string TilePng(int seed) {
  QImage img(256, 256, QImage::Format_RGB32);
  img.fill(QColor(230, 225, 215));
  QPainter p(&img);
  p.setPen(QPen(QColor(255, 255, 255), 6));
  for (int i = 0; i < 6; ++i) p.drawLine(0, (i * 53 + seed * 17) % 256, 256, (i * 97 + seed * 31) % 256);
  p.setPen(QColor(80, 80, 80));
  p.drawText(20, 40, QString("Rue %1").arg(seed));
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A disk cache holding every tile of the Paris view at the zoom levels it may use.
struct WarmCache {
  QTemporaryDir dir;
  std::array<TileSourceSettings, 3> sources{{{"http://127.0.0.1:9/{z}/{x}/{y}.png", "(c) Bench"},
                                             {"http://127.0.0.1:9/s/{z}/{x}/{y}.png", "(c) Bench"},
                                             {"http://127.0.0.1:9/h/{z}/{x}/{y}.png", "(c) Bench"}}};
  WarmCache() {
    MapTilesLinux probe(sources, dir.path().toStdString(), "Lumarel/bench");
    for (int z = 14; z <= 16; ++z) {
      int64_t cx, cy;
      fw::ui::mercator::TileOf(kParis.center, z, cx, cy);
      for (int64_t x = cx - 3; x <= cx + 3; ++x)
        for (int64_t y = cy - 3; y <= cy + 3; ++y) {
          QString path = QString::fromStdString(probe.TilePath(platform::TileSource::Standard, z, x, y));
          QDir().mkpath(QFileInfo(path).absolutePath());
          QFile f(path);
          f.open(QIODevice::WriteOnly);
          std::string png = TilePng(static_cast<int>(x + y));
          f.write(png.data(), static_cast<qint64>(png.size()));
          QFile meta(path + ".meta");
          meta.open(QIODevice::WriteOnly);
          meta.write("4000000000\n\n\n");
        }
    }
  }
};

WarmCache& Cache() {
  static WarmCache cache;
  return cache;
}

void Pump(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QImage& Canvas() {
  static QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  return img;
}

void Draw(fw::ui::MapView* map) {
  QPainter p(&Canvas());
  map->Paint(p, kWidth, kHeight);
}

void BM_FullRedrawCachedTiles(benchmark::State& state) {
  MapTilesLinux tiles(Cache().sources, Cache().dir.path().toStdString(), "Lumarel/bench");
  platform::ScopedService<platform::MapTileService> use(tiles);
  auto w = fw::ui::Window::Create<MapWindow>();
  w->map->SetTileLoader(triggers::PlatformTileLoader());
  w->map->SetShowsScale(true);
  w->map->SetShowsCompass(true);
  w->map->SetShowsZoomControls(true);
  w->map->SetRegion(kParis, false);
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i)
    w->map->AddAnnotation({{48.85679 + (i % 10 - 5) * 0.0008, 2.351077 + (i / 10 - 5) * 0.0015},
                           "Position GPS - Set " + std::to_string(i),
                           "Lat: 48.8566, Lng: 2.3522"});
  Draw(w->map);
  Pump([&] { return w->map->PendingTileCount() == 0; });
  for (auto _ : state) {
    Draw(w->map);
    benchmark::DoNotOptimize(Canvas().bits());
  }
  state.counters["tiles"] = static_cast<double>(w->map->CachedTileCount());
  w->Close();
  fw::ui::Window::ReleaseClosedWindows();
}
BENCHMARK(BM_FullRedrawCachedTiles)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

// A new map of the Paris view, drawn once all its tiles have come; the window stays open.
std::shared_ptr<MapWindow> FirstFullMap(benchmark::State& state) {
  auto w = fw::ui::Window::Create<MapWindow>();
  w->map->SetTileLoader(triggers::PlatformTileLoader());
  w->map->SetRegion(kParis, false);
  Draw(w->map);
  Pump([&] { return w->map->PendingTileCount() == 0; });
  Draw(w->map);
  if (w->map->CachedTileCount() == 0) state.SkipWithError("no tile came");
  return w;
}

void CloseMap(const std::shared_ptr<MapWindow>& w) {
  w->Close();
  fw::ui::Window::ReleaseClosedWindows();
}

void BM_FirstFullMapFromWarmDiskCache(benchmark::State& state) {
  MapTilesLinux tiles(Cache().sources, Cache().dir.path().toStdString(), "Lumarel/bench");
  platform::ScopedService<platform::MapTileService> use(tiles);
  for (auto _ : state) CloseMap(FirstFullMap(state));
}
BENCHMARK(BM_FirstFullMapFromWarmDiskCache)->Unit(benchmark::kMillisecond);

// A cache of 10,000 tiles of 10,485 bytes with their meta files, as the cache holds at its
// bound of 100 MB, under a source of its own; its tiles were written before any of the map's.
struct FullCache {
  static constexpr int kTiles = 10000;
  static constexpr int64_t kEntryBytes = MapTilesLinux::kMaxCacheBytes / kTiles;
  QTemporaryDir dir;
  MapTilesLinux probe{{{{"http://127.0.0.1:9/old/{z}/{x}/{y}.png", ""}, {"", ""}, {"", ""}}},
                      dir.path().toStdString(), "Lumarel/bench"};
  FullCache() { Refill(); }
  int64_t Bytes() const { return kTiles * kEntryBytes; }
  // Writes the tiles that are missing (a trim removed them).
  void Refill() {
    static const std::string meta = "4000000000\n\n\n";
    static const std::string tile(static_cast<size_t>(kEntryBytes) - meta.size(), 'x');
    for (int i = 0; i < kTiles; ++i) {
      QString path = QString::fromStdString(probe.TilePath(platform::TileSource::Standard, 10, i / 100, i % 100));
      if (QFile::exists(path)) continue;
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile f(path), m(path + ".meta");
      if (!f.open(QIODevice::WriteOnly) || !m.open(QIODevice::WriteOnly)) return;
      f.write(tile.data(), static_cast<qint64>(tile.size()));
      m.write(meta.data(), static_cast<qint64>(meta.size()));
    }
  }
};

// From a new map (a new program's tile service) to its first full picture, every tile fetched
// (answered at once by a stand-in HTTP service), decoded, drawn and written to the cache. The
// cache is empty (0); full, 10,000 tiles, with room for the map's tiles (1); or full to its
// bound, so that the first tile written takes it beyond and starts a trim (2).
void BM_FirstFullMapFetchedIntoTheCache(benchmark::State& state) {
  static FullCache full;
  QTemporaryDir empty;
  const int kind = static_cast<int>(state.range(0));
  const std::string folder = (kind == 0 ? empty : full.dir).path().toStdString();
  const int64_t limit =
      kind == 0 ? MapTilesLinux::kMaxCacheBytes : kind == 1 ? full.Bytes() + 4 * 1024 * 1024 : full.Bytes();
  const std::array<TileSourceSettings, 3> sources{{{"http://127.0.0.1:9/new/{z}/{x}/{y}.png", ""},
                                                   {"http://127.0.0.1:9/s/{z}/{x}/{y}.png", ""},
                                                   {"http://127.0.0.1:9/h/{z}/{x}/{y}.png", ""}}};
  // The folder of the map's tiles in the cache, "<cache>/standard-<hash>".
  const QString tile0 = QString::fromStdString(
      MapTilesLinux(sources, folder, "").TilePath(platform::TileSource::Standard, 0, 0, 0));
  QDir fetched(QFileInfo(QFileInfo(QFileInfo(tile0).path()).path()).path());
  platform::FakeHttpService http;
  platform::HttpResponse answer;
  answer.status = 200;
  answer.body = TilePng(7);
  answer.headers = {{"cache-control", "max-age=86400"}};
  http.defaultAnswer = platform::FakeHttpService::Answer{answer, 0};
  platform::ScopedService<platform::HttpService> useHttp(http);
  for (auto _ : state) {
    state.PauseTiming();
    // The map's own tiles are not in the cache yet, and the full cache is full again.
    fetched.removeRecursively();
    if (kind == 2) full.Refill();
    state.ResumeTiming();
    {
      MapTilesLinux tiles(sources, folder, "Lumarel/bench", limit);
      platform::ScopedService<platform::MapTileService> use(tiles);
      auto w = FirstFullMap(state);
      state.PauseTiming();
      CloseMap(w);
    }
    // What the service left running off the window's thread ends before the next map.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFullMapFetchedIntoTheCache)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The stand-in tile server (tests/support) behind a relay that delays each way by 40 ms, as a
// distant tile server is; started once for the run.
class SlowTileServer {
 public:
  SlowTileServer() {
    const int tilePort = Start(server_, "stand_in_server.py", {"--lifetime", "3600"});
    if (tilePort > 0) port = Start(relay_, "latency_relay.py", {QString::number(tilePort), "40"});
  }
  ~SlowTileServer() {
    relay_.closeWriteChannel();
    relay_.waitForFinished(5000);
    server_.kill();
    server_.waitForFinished(5000);
  }
  // The connections the relay accepted since the last call.
  int Connections() {
    while (relay_.waitForReadyRead(100)) {
    }
    int n = 0;
    while (relay_.canReadLine())
      if (relay_.readLine().startsWith("connection")) ++n;
    return n;
  }
  int port = 0;

 private:
  static int Start(QProcess& p, const QString& script, const QStringList& args) {
    p.start(QStandardPaths::findExecutable("python3"), QStringList{QString(LUMAREL_TEST_SUPPORT "/") + script} + args);
    if (!p.waitForReadyRead(30000)) return 0;
    return p.readLine().trimmed().toInt();
  }
  QProcess server_, relay_;
};

// From a new map (a new program: a new HTTP service and tile service, an empty cache) to its
// first full picture, every tile fetched through the slow relay. Counts the map's tiles and the
// connections opened for them.
void BM_FirstFullMapThroughASlowNetwork(benchmark::State& state) {
  static SlowTileServer slow;
  if (slow.port <= 0) {
    state.SkipWithError("the tile server did not start");
    return;
  }
  const std::string tiles = "http://127.0.0.1:" + std::to_string(slow.port) + "/tiles/{z}/{x}/{y}.png";
  const std::array<TileSourceSettings, 3> sources{{{tiles, ""}, {tiles, ""}, {tiles, ""}}};
  double tileCount = 0, connections = 0;
  slow.Connections();
  for (auto _ : state) {
    state.PauseTiming();
    auto cache = std::make_unique<QTemporaryDir>();
    auto http = platform::CreateLinux<platform::HttpService>();
    state.ResumeTiming();
    {
      platform::ScopedService<platform::HttpService> useHttp(*http);
      MapTilesLinux mapTiles(sources, cache->path().toStdString(), "Lumarel/bench");
      platform::ScopedService<platform::MapTileService> use(mapTiles);
      auto w = FirstFullMap(state);
      state.PauseTiming();
      tileCount += w->map->CachedTileCount();
      CloseMap(w);
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    http.reset();
    connections += slow.Connections();
    state.ResumeTiming();
  }
  state.counters["tiles"] = benchmark::Counter(tileCount, benchmark::Counter::kAvgIterations);
  state.counters["connections"] = benchmark::Counter(connections, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstFullMapThroughASlowNetwork)->Unit(benchmark::kMillisecond);

// The end of a tile service (the Manager quitting) while it trims the full cache of 10,000
// tiles down to half: the end stops the trim after the file in hand, so it takes about as
// long whatever the cache holds.
void BM_EndDuringATrimOfTheFullCache(benchmark::State& state) {
  static FullCache full;
  const std::array<TileSourceSettings, 3> sources{{{"http://127.0.0.1:9/new/{z}/{x}/{y}.png", ""},
                                                   {"http://127.0.0.1:9/s/{z}/{x}/{y}.png", ""},
                                                   {"http://127.0.0.1:9/h/{z}/{x}/{y}.png", ""}}};
  platform::FakeHttpService http;
  platform::HttpResponse answer;
  answer.status = 200;
  answer.body = TilePng(7);
  http.defaultAnswer = platform::FakeHttpService::Answer{answer, 0};
  platform::ScopedService<platform::HttpService> useHttp(http);
  for (auto _ : state) {
    state.PauseTiming();
    full.Refill();
    auto tiles = std::make_unique<MapTilesLinux>(sources, full.dir.path().toStdString(), "Lumarel/bench",
                                                 full.Bytes() / 2);
    std::atomic<bool> trimming{false};
    tiles->SetBeforeTrimRemoval([&](const std::atomic<bool>&) { trimming = true; });
    // The tile is written anew each time, which starts the measure and then the trim.
    const QString written = QString::fromStdString(tiles->TilePath(platform::TileSource::Standard, 3, 1, 2));
    QFile::remove(written);
    QFile::remove(written + ".meta");
    bool done = false;
    tiles->FetchTile(platform::TileSource::Standard, 3, 1, 2, [&](const std::string&) { done = true; });
    Pump([&] { return done && trimming; });
    state.ResumeTiming();
    tiles.reset();
  }
}
// Each round measures the whole cache before its trim starts: a few rounds tell.
BENCHMARK(BM_EndDuringATrimOfTheFullCache)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  platform::Services services;
  fw::SetLogSink([](std::string_view) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
