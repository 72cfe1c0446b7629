// The map window on the program's own tile service (templates and cache folder from the
// environment), fed by a stand-in tile server on 127.0.0.1, on the real clock.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <array>
#include <string>

#include "../store/StoreTestSupport.h"
#include "ScopedEnv.h"
#include "StandInServer.h"
#include "fw/Text.h"
#include "platform/MapTiles.h"
#include "triggers/MapServices.h"
#include "triggers/Wnd_GPS.h"

namespace {

const QColor kTile(0, 128, 0);

class GPSTilesTest : public StoreTest {
 protected:
  void TearDown() override { CloseWindows(); }
  // The tiles come from the local server, never through the caller's proxy.
  ScopedNoProxy noProxy;

  // A map window drawn until its tiles have arrived (or failed).
  QImage Draw(std::shared_ptr<class Wnd_GPS>& w) {
    auto* map = w->Map();
    auto paint = [&] {
      QImage img(630, 354, QImage::Format_ARGB32);
      QPainter p(&img);
      map->Paint(p, 630, 354);
      return img;
    };
    PumpUntil([&] { return !map->IsAnimating(); });
    paint();
    PumpUntil([&] { return map->PendingTileCount() == 0; });
    return paint();
  }
  // The tile service as the program makes it, with the environment of this test.
  std::unique_ptr<platform::MapTileService> ProgramTiles(const StandInServer& server) {
    ScopedEnv standard("LUMAREL_TILES_STANDARD", server.Url("/tiles/{z}/{x}/{y}.png"));
    ScopedEnv folder("LUMAREL_TILE_CACHE", cache.path().toStdString());
    return platform::CreateLinux<platform::MapTileService>();
  }
  size_t TileRequests(const StandInServer& server) {
    size_t n = 0;
    for (const auto& line : fw::Split(server.Requests(), "\n")) n += line.rfind("/tiles/", 0) == 0;
    return n;
  }

  QTemporaryDir cache;
};

TEST_F(GPSTilesTest, TilesAreDrawnAndTheNextWindowTakesThemFromTheCache) {
  StandInServer server;
  auto main = OpenWindow();
  {
    auto tiles = ProgramTiles(server);
    platform::ScopedService<platform::MapTileService> use(*tiles);
    auto w = Wnd_GPS();
    QImage img = Draw(w);
    EXPECT_EQ(img.pixelColor(200, 100), kTile);
    EXPECT_GT(TileRequests(server), 0u);
    w->Close();
    CloseWindows();
  }
  size_t first = TileRequests(server);
  main = OpenWindow();
  auto tiles = ProgramTiles(server);
  platform::ScopedService<platform::MapTileService> use(*tiles);
  auto w = Wnd_GPS();
  EXPECT_EQ(Draw(w).pixelColor(200, 100), kTile);
  EXPECT_EQ(TileRequests(server), first);  // all from the disk cache
  CloseWindows();
}

TEST_F(GPSTilesTest, WithAFailingServerTheGraticulePinAndDoubleClickStillWork) {
  StandInServer server({"--tile-status", "503"});
  auto main = OpenWindow();
  AddSetRow(*main, "Set A", fw::Variant(int64_t{4}));
  auto tiles = ProgramTiles(server);
  platform::ScopedService<platform::MapTileService> use(*tiles);
  auto w = Wnd_GPS();
  // As the trigger step leaves it: the activation puts the pin.
  w->CurrentSetName = "Set A";
  w->InitialLatitudeText = "48.8566";
  w->InitialLongitudeText = "2.3522";
  w->AddGPSPin(48.8566, 2.3522, "Set A");
  QImage img = Draw(w);
  EXPECT_GT(TileRequests(server), 0u);
  EXPECT_NE(img.pixelColor(200, 100), kTile);
  EXPECT_EQ(w->Map()->Annotations().size(), 1u);
  // The pin's red head above the centre of the map.
  QColor head = img.pixelColor(315 + 4, 177 - 20);
  EXPECT_GT(head.red(), 150);
  EXPECT_LT(head.green(), 100);
  // A double click puts the pin and fills the fields, with no tile at all.
  w->Map()->MouseDown(100, 100, 0);
  EXPECT_TRUE(w->Map()->MouseDown(100, 100, 0));
  EXPECT_FALSE(w->TextField_Latitude()->Text().empty());
  CloseWindows();
}

// The hybrid map draws the imagery with labels over it, and credits each layer as its own
// map type would: a source overridden without a credit of its own adds none.
TEST(MapCreditsTest, TheHybridMapCreditsBothOfItsLayers) {
  const std::array<std::string, 2> builtIn = [] {
    ScopedEnv s("LUMAREL_TILES_SATELLITE", nullptr), h("LUMAREL_TILES_HYBRID", nullptr);
    auto tiles = platform::CreateLinux<platform::MapTileService>();
    return std::array<std::string, 2>{tiles->Attribution(platform::TileSource::Satellite),
                                      tiles->Attribution(platform::TileSource::HybridLabels)};
  }();
  const std::string& imagery = builtIn[0];
  const std::string& labels = builtIn[1];
  ASSERT_FALSE(imagery.empty());
  ASSERT_FALSE(labels.empty());
  ASSERT_NE(imagery, labels);
  const char* own = "https://own.example/{z}/{x}/{y}.png";
  struct Case {
    const char* satellite;  // the imagery's template and credit (nullptr: unset)
    const char* satelliteCredit;
    const char* hybrid;  // the labels' template and credit
    const char* hybridCredit;
    std::string credit;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, imagery + " · " + labels},
      {nullptr, nullptr, own, nullptr, imagery},
      {nullptr, nullptr, own, "(c) Own labels", imagery + " · (c) Own labels"},
      {own, "(c) Own imagery", nullptr, nullptr, "(c) Own imagery · " + labels},
      {own, nullptr, nullptr, nullptr, labels},
      {own, nullptr, own, nullptr, ""},
      {own, "(c) Own", own, "(c) Own", "(c) Own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.satellite ? "imagery overridden" : "built-in imagery") << " ("
                                    << (c.satelliteCredit ? c.satelliteCredit : "no credit") << "), "
                                    << (c.hybrid ? "labels overridden" : "built-in labels") << " ("
                                    << (c.hybridCredit ? c.hybridCredit : "no credit") << ")");
    ScopedEnv st("LUMAREL_TILES_STANDARD", nullptr), sa("LUMAREL_TILES_SATELLITE", c.satellite),
        sac("LUMAREL_TILES_SATELLITE_ATTRIBUTION", c.satelliteCredit), hy("LUMAREL_TILES_HYBRID", c.hybrid),
        hyc("LUMAREL_TILES_HYBRID_ATTRIBUTION", c.hybridCredit);
    auto tiles = platform::CreateLinux<platform::MapTileService>();
    platform::ScopedService<platform::MapTileService> use(*tiles);
    auto loader = triggers::PlatformTileLoader();
    EXPECT_EQ(loader->Attribution(fw::ui::MapType::Hybrid), c.credit);
    EXPECT_EQ(loader->Attribution(fw::ui::MapType::Satellite), c.satellite ? (c.satelliteCredit ? c.satelliteCredit : "") : imagery);
  }
}

}  // namespace
