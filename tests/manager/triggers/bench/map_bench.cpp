// The map view's drawing: a full redraw of a 630 x 354 map whose tiles are in memory, with
// 100 pins; and the time from a new map to its first full picture when every tile is in a
// warm disk cache (read, decoded, drawn).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "MapTilesLinux.h"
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

void BM_FirstFullMapFromWarmDiskCache(benchmark::State& state) {
  MapTilesLinux tiles(Cache().sources, Cache().dir.path().toStdString(), "Lumarel/bench");
  platform::ScopedService<platform::MapTileService> use(tiles);
  for (auto _ : state) {
    auto w = fw::ui::Window::Create<MapWindow>();
    w->map->SetTileLoader(triggers::PlatformTileLoader());
    w->map->SetRegion(kParis, false);
    Draw(w->map);
    Pump([&] { return w->map->PendingTileCount() == 0; });
    Draw(w->map);
    if (w->map->CachedTileCount() == 0) state.SkipWithError("no tile came from the cache");
    w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }
}
BENCHMARK(BM_FirstFullMapFromWarmDiskCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  fw::SetLogSink([](std::string_view) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
