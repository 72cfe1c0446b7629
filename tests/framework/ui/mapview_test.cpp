/*
 * Exercises the map's Mercator arithmetic as plain functions, then drives a real map control in a
 * window through regions, tiles, fonts, location, address lookup, mouse and wheel. The control
 * tests share one fixture, which runs on a virtual clock, so animations and scheduled answers
 * advance when a test moves or pumps that clock. Fakes stand in for the tile loader, position
 * source and address lookup; they record what the map asks and hold or schedule the answer, so a
 * test can look at the state in between. Tile tests follow one order: set the loader, set the
 * region, render so the tiles are asked for, deliver, then render again and look at pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/ui/MapView.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// Global because the log sink is installed as a plain function, which cannot capture a fixture.
// SetUp empties it so lines from an earlier test are not seen.
std::vector<std::string> g_log;
// The view is copied into a string, since the text it points at need not outlive the call.
void Capture(std::string_view line) { g_log.emplace_back(line); }

// --- Projection -------------------------------------------------------------------------

struct WorldCase {
  // The zoom may be fractional: the world's side is 256 points at level 0 and doubles with each
  // level.
  double lat, lon, zoom;
  double x, y;  // world points, from the projection's formulas
};

// Goes forward and back with the same point. For example, longitude 2.3522 at level 0 gives
// (2.3522 + 180) / 360 * 256 = 129.6727.
TEST(MercatorTest, CoordinateToWorldAndBackAtSeveralZoomLevels) {
  const WorldCase cases[] = {
      {0, 0, 0, 128.0, 128.0},
      {48.8566, 2.3522, 0, 129.67267555555557, 88.07127118530002},
      {48.8566, 2.3522, 12, 531139.2790755556, 360739.9267749889},
      {48.8566, 2.3522, 16.5, 12018309.951643504, 8162612.750954664},
      {-33.8688, 151.2093, 10, 241179.25205333333, 157310.58316640943},
      {85, -179.9, 3, 0.5688888888888566, 3.3544494818389694},
      {-85, 179.9, 3, 2047.431111111111, 2044.6455505181611},
      {mercator::kMaxLatitude, -180, 5, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << ", " << c.lon << " z" << c.zoom);
    MapPoint p = mercator::CoordinateToWorld({c.lat, c.lon}, c.zoom);
    // The tolerance grows with the world, because the rounding error of a double does too: about
    // 0.000000256 points at level 0 and 0.001 at level 12.
    double tolerance = 1e-9 * mercator::WorldSize(c.zoom);
    EXPECT_NEAR(p.x, c.x, tolerance);
    EXPECT_NEAR(p.y, c.y, tolerance);
    MapCoordinate back = mercator::WorldToCoordinate(p, c.zoom);
    EXPECT_NEAR(back.latitude, c.lat, 1e-9);
    EXPECT_NEAR(back.longitude, c.lon == 180 ? -180 : c.lon, 1e-9);
  }
}

// Latitudes past the limit land on the square's edge, so 89.9 gives y = 0 and -90 gives the full
// world size. The inverse clamps y in the same way.
TEST(MercatorTest, LatitudesBeyondTheSquareWorldAreClampedAndLongitudesWrap) {
  EXPECT_NEAR(mercator::CoordinateToWorld({89.9, 0}, 2).y, 0.0, 1e-9);
  EXPECT_NEAR(mercator::CoordinateToWorld({-90, 0}, 2).y, mercator::WorldSize(2), 1e-9);
  EXPECT_NEAR(mercator::WorldToCoordinate({-10, -50}, 0).latitude, mercator::kMaxLatitude, 1e-9);
  // A point one world to the east is the same longitude.
  EXPECT_NEAR(mercator::WorldToCoordinate({256 + 64, 128}, 0).longitude, -90, 1e-9);
}

// A tile index is the world point divided by 256 and rounded down: Paris at level 12 has x =
// 531139.28, and 531139.28 / 256 = 2074.8, so column 2074. Latitude 89 is clamped first and so
// falls in row 0, not in a negative one.
TEST(MercatorTest, TileOfKnownPlaces) {
  struct Case {
    double lat, lon;
    int zoom;
    int64_t x, y;
  } cases[] = {
      {48.8566, 2.3522, 12, 2074, 1409}, {-33.8688, 151.2093, 10, 942, 614}, {0, 0, 0, 0, 0}, {89, 179.999, 4, 15, 0}};
  for (const auto& c : cases) {
    // No expected index is -1, so an output that was left unset fails the comparison.
    int64_t x = -1, y = -1;
    mercator::TileOf({c.lat, c.lon}, c.zoom, x, y);
    EXPECT_EQ(x, c.x) << c.lat << "," << c.lon;
    EXPECT_EQ(y, c.y) << c.lat << "," << c.lon;
  }
}

// The zoom is the smaller of the two that fit the width and the height, so the whole span stays
// visible. In the second case 1 degree over 630 points allows level 9.79 while the tiny latitude
// span would allow about 18.9, so 9.79 wins.
TEST(MercatorTest, RegionToZoomAndBack) {
  struct Case {
    MapCoordinate center;
    MapSpan span;
    double width, height;
    double zoom;
  } cases[] = {
      // The window's default region: its latitude span decides in a wide view.
      {{48.85679, 2.351077}, {0.01, 0.01}, 630, 354, 14.999350135683844},
      // At the equator a wide longitude span decides.
      {{0, 0}, {0.001, 1}, 630, 354, std::log2(630 / (256 / 360.0))},
      // Too small: the deepest level; the whole world: level 0.
      {{10, 10}, {1e-9, 1e-9}, 630, 354, mercator::kMaxZoom},
      {{0, 0}, {170, 360}, 256, 256, 0},
  };
  for (const auto& c : cases) {
    double z = mercator::ZoomForSpan(c.center, c.span, c.width, c.height);
    EXPECT_NEAR(z, c.zoom, 1e-9);
    MapSpan shown = mercator::SpanForZoom(c.center, z, c.width, c.height);
    // A zoom held at either limit no longer follows from the span asked for, so the comparison
    // holds only strictly between them.
    if (z > mercator::kMinZoom && z < mercator::kMaxZoom) {
      // The region shown holds the one asked for, and one of its deltas matches.
      EXPECT_GE(shown.latitudeDelta, c.span.latitudeDelta - 1e-9);
      EXPECT_GE(shown.longitudeDelta, c.span.longitudeDelta - 1e-9);
      EXPECT_TRUE(std::abs(shown.latitudeDelta - c.span.latitudeDelta) < 1e-9 ||
                  std::abs(shown.longitudeDelta - c.span.longitudeDelta) < 1e-9);
    }
  }
}

// The scale shrinks with the cosine of the latitude: at 60 degrees it is one half, and level 1
// halves it again, hence the quarter.
TEST(MercatorTest, MetresPerPoint) {
  // 156543.03 m per point at the equator on level 0, halved at each level and at 60 degrees.
  EXPECT_NEAR(mercator::MetresPerPoint(0, 0), 156543.034, 1e-3);
  EXPECT_NEAR(mercator::MetresPerPoint(60, 1), 156543.034 / 4, 1e-3);
}

// --- The control ------------------------------------------------------------------------

class MapWindow : public fwtest::PlainWindow {
 public:
  // The map's 630 by 354 size is the one Render paints at, and the fixed points in the tests
  // depend on it: the centre is (315, 177) and the zoom buttons are found from the right and
  // bottom edges.
  MapWindow() {
    SetSize(670, 420);
    map = AddControl<MapView>("Map");
    map->SetBounds(20, 52, 630, 354);
  }
  MapView* map;
};

// Tiles of one flat colour by layer; keys listed; answers held until Deliver.
class FakeTiles : public MapTileLoader {
 public:
  std::vector<MapTileKey> asked;
  // Requests not yet answered or cancelled, by the id LoadTile returned. The map is ordered, so
  // Deliver answers them in the order they were asked.
  std::map<int64_t, std::pair<MapTileKey, std::function<void(const std::string&)>>> open;
  std::vector<int64_t> cancelled;
  // When set, Deliver answers with an empty string, which is how a loader reports a tile it could
  // not get.
  bool fail = false;
  int64_t next = 1;

  // Never calls done itself, so a test can look at the map while the tiles are still pending.
  int64_t LoadTile(const MapTileKey& key, std::function<void(const std::string&)> done) override {
    asked.push_back(key);
    open[next] = {key, std::move(done)};
    return next++;
  }
  // Dropping the entry also drops its callback, so a cancelled tile is not answered by a later
  // Deliver.
  void Cancel(int64_t id) override {
    cancelled.push_back(id);
    open.erase(id);
  }
  // Hybrid has a second layer on top of the base picture, so each visible square costs two
  // requests there and one for the other types.
  int LayerCount(MapType type) override { return type == MapType::Hybrid ? 2 : 1; }
  std::string Attribution(MapType) override { return "(c) Test tiles"; }

  static std::string Png(QColor colour, bool transparent = false) {
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(transparent ? QColor(0, 0, 0, 0) : colour);
    if (transparent) img.setPixelColor(128, 128, colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes.toStdString();
  }
  // Answers what is open at this moment. Tiles asked for from within a callback wait for the next
  // call.
  void Deliver() {
    // The requests are moved out first, because a callback may lead to LoadTile or Cancel, which
    // change the open map while this loop would be walking it.
    auto all = std::move(open);
    open.clear();
    // Encoded once and reused, as the travelling tests deliver many tiles.
    static const std::string green = Png(QColor(0, 0x80, 0));
    for (auto& [id, entry] : all) entry.second(fail ? std::string() : green);
  }
};

// Paints straight into an image, so pixels can be checked without showing the window. Painting is
// also what makes the map ask for tiles it lacks after a jump.
QImage Render(MapView* map) {
  QImage img(630, 354, QImage::Format_ARGB32);
  QPainter p(&img);
  map->Paint(p, 630, 354);
  return img;
}

class MapViewTest : public testing::Test {
 protected:
  // The two handlers write to one list, so a test can check the order of the events as well as
  // their number; a plus sign marks an animated move.
  void SetUp() override {
    g_log.clear();
    fw::SetLogSink(&Capture);
    window = Window::Create<MapWindow>();
    map = window->map;
    map->RegionWillChange = [this](bool animated) { events.push_back(animated ? "will+" : "will"); };
    map->RegionDidChange = [this](bool animated) { events.push_back(animated ? "did+" : "did"); };
  }
  // The sink is removed after the window closes, so lines logged while closing are still captured.
  void TearDown() override {
    window->Close();
    fw::SetLogSink(nullptr);
  }
  // Declared before the window on purpose: members are destroyed in reverse order, so the virtual
  // clock is still in place when the window goes away.
  fw::ScopedVirtualClock clock;
  std::shared_ptr<MapWindow> window;
  MapView* map = nullptr;
  std::vector<std::string> events;
};

// The view is wider than it is high, so the latitude span fits exactly and the longitude span
// grows: about 0.027 degrees are shown where 0.01 was asked for.
TEST_F(MapViewTest, SetRegionWithoutAnimationMovesAtOnceAndShowsTheWholeSpan) {
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
  MapRegion r = map->Region();
  EXPECT_NEAR(r.center.latitude, 48.85679, 1e-9);
  EXPECT_NEAR(r.center.longitude, 2.351077, 1e-9);
  EXPECT_NEAR(r.span.latitudeDelta, 0.01, 1e-9);
  EXPECT_GT(r.span.longitudeDelta, 0.01);
  EXPECT_NEAR(map->Zoom(), 14.999350135683844, 1e-9);
}

TEST_F(MapViewTest, PointsAndCoordinatesConvertBothWays) {
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  MapCoordinate c = map->ConvertPointToCoordinate({315, 177});
  EXPECT_NEAR(c.latitude, 48.85679, 1e-9);
  EXPECT_NEAR(c.longitude, 2.351077, 1e-9);
  // The top and bottom edges are the region's latitude bounds.
  EXPECT_NEAR(map->ConvertPointToCoordinate({315, 0}).latitude - map->ConvertPointToCoordinate({315, 354}).latitude,
              0.01, 1e-9);
  // The points include two corners and a fractional position, since the conversion must not round
  // to whole points.
  for (MapPoint p : {MapPoint{0, 0}, MapPoint{629, 353}, MapPoint{100.5, 300.25}}) {
    MapPoint back = map->ConvertCoordinateToPoint(map->ConvertPointToCoordinate(p));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
  }
  // Across the date line the nearer copy of the world is used.
  map->SetRegion({{0, 179.99}, {0.05, 0.05}}, false);
  // The target lies 0.02 degrees east of the centre, about 142 points, so it appears near x = 457.
  // Without the wrap it would land almost a whole world to the left.
  MapPoint east = map->ConvertCoordinateToPoint({0, -179.99});
  EXPECT_GT(east.x, 315);
  EXPECT_LT(east.x, 630);
}

// The start is reported at once and the end only when the clock gets there, so each will is paired
// with a did, even for a move that is interrupted.
TEST_F(MapViewTest, AnimatedMovesEndOnTheFrameworkClock) {
  map->SetRegion({{0, 0}, {1, 1}}, false);
  events.clear();
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, true);
  EXPECT_EQ(events, (std::vector<std::string>{"will+"}));
  EXPECT_TRUE(map->IsAnimating());
  clock->Advance(MapView::kAnimationMs / 2);
  // Halfway, only a position strictly between start and end is required, so the easing curve can
  // change without breaking the test.
  EXPECT_GT(map->CenterCoordinate().latitude, 0);
  EXPECT_LT(map->CenterCoordinate().latitude, 48.85679);
  // A second move ends the first where it is.
  map->SetRegion({{10, 10}, {0.02, 0.02}}, true);
  EXPECT_EQ(events, (std::vector<std::string>{"will+", "did+", "will+"}));
  // The extra 20 ms lets the last animation step run even if the steps do not fall exactly on the
  // duration.
  clock->Advance(MapView::kAnimationMs + 20);
  EXPECT_EQ(events, (std::vector<std::string>{"will+", "did+", "will+", "did+"}));
  EXPECT_FALSE(map->IsAnimating());
  EXPECT_NEAR(map->CenterCoordinate().latitude, 10, 1e-9);
  EXPECT_NEAR(map->CenterCoordinate().longitude, 10, 1e-9);
}

TEST_F(MapViewTest, TilesAreAskedForTheVisibleSquaresAndDrawnWhenTheyArrive) {
  auto tiles = std::make_shared<FakeTiles>();
  map->SetTileLoader(tiles);
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  QImage before = Render(map);
  // Level 15, 630 x 354 points: three or four columns and two or three rows of tiles.
  ASSERT_GE(tiles->asked.size(), 6u);
  ASSERT_LE(tiles->asked.size(), 12u);
  int64_t x, y;
  // The tile under the centre must be among those asked for, which ties the requests to the right
  // place and not just to a plausible number.
  mercator::TileOf({48.85679, 2.351077}, 15, x, y);
  bool centreAsked = false;
  for (const auto& k : tiles->asked) {
    EXPECT_EQ(k.zoom, 15);
    EXPECT_EQ(k.layer, 0);
    centreAsked |= (k.x == x && k.y == y);
  }
  EXPECT_TRUE(centreAsked);
  // Before the answer: the graticule's background, not green.
  EXPECT_NE(before.pixelColor(200, 100), QColor(0, 0x80, 0));
  tiles->Deliver();
  EXPECT_EQ(map->PendingTileCount(), 0u);
  QImage after = Render(map);
  EXPECT_EQ(after.pixelColor(200, 100), QColor(0, 0x80, 0));
  // Cached: a second paint asks for nothing.
  size_t asked = tiles->asked.size();
  Render(map);
  EXPECT_EQ(tiles->asked.size(), asked);
}

// The map over a part of Paris, its tiles delivered.
void ShowParisWithItsTiles(MapView* map, const std::shared_ptr<FakeTiles>& tiles) {
  map->SetTileLoader(tiles);
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  Render(map);
  tiles->Deliver();
}

// `measure` at the desktop font, then at twice its size (the desktop font is put back after).
std::pair<int, int> AtTheDesktopFontAndTwice(const std::function<int()>& measure) {
  const int normal = measure();
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 2);
  QApplication::setFont(large);
  const int doubled = measure();
  QApplication::setFont(before);
  return {normal, doubled};
}

// The map's own texts (here the attribution, on its light box in the bottom-right corner)
// follow the desktop font, as the controls' texts do.
TEST_F(MapViewTest, TheMapsTextsFollowTheDesktopFont) {
  ShowParisWithItsTiles(map, std::make_shared<FakeTiles>());
  // Walks left along the bottom row until it meets the green of the tiles. The distance covered is
  // the width of the attribution box, and so of its text.
  auto [normal, doubled] = AtTheDesktopFontAndTwice([this] {
    QImage img = Render(map);
    int bottom = img.height() - 1, x = img.width() - 1;
    while (x > 0 && img.pixelColor(x, bottom) != QColor(0, 0x80, 0)) --x;
    return img.width() - 1 - x;
  });
  ASSERT_GT(normal, 0);
  // Half as much again is enough, because margins need not scale with the font: a box of 80 pixels
  // must grow beyond 120.
  EXPECT_GT(doubled, normal * 3 / 2) << normal << " then " << doubled;
}

// A pin's title and subtitle, drawn once and kept as a picture, are drawn anew in a new
// desktop font.
TEST_F(MapViewTest, PinLabelsFollowTheDesktopFont) {
  ShowParisWithItsTiles(map, std::make_shared<FakeTiles>());
  const QImage bare = Render(map);
  map->AddAnnotation({{48.85679, 2.351077}, "Maison", "Paris"});
  // The pixels the pin changes around the middle, where it stands, away from the scale and the
  // attribution (which follow the font too).
  auto pinPixels = [&] {
    QImage img = Render(map);
    int n = 0;
    for (int y = img.height() / 2 - 60; y < img.height() / 2 + 80; ++y)
      for (int x = img.width() / 2 - 200; x < img.width() / 2 + 200; ++x) n += img.pixel(x, y) != bare.pixel(x, y);
    return n;
  };
  auto [normal, doubled] = AtTheDesktopFontAndTwice(pinPixels);
  ASSERT_GT(normal, 0);
  EXPECT_GT(doubled, normal * 3 / 2) << normal << " then " << doubled;
  // Returning to the first font must give exactly the first count, which fails if the labels drawn
  // in the large font were kept.
  EXPECT_EQ(pinPixels(), normal) << "the labels in the first font again";
}

// Decoded tiles kept in memory stay within two pictures' worth (at least 64), however far
// the map travels; the picture on screen keeps all of its tiles.
TEST_F(MapViewTest, TilesInMemoryStayWithinTwoPicturesOfTheView) {
  struct Case {
    int width, height;
    bool aboveTheFloor;  // two pictures hold more than 64 tiles
  } cases[] = {{630, 354, false}, {1600, 900, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    auto tiles = std::make_shared<FakeTiles>();
    map->SetTileLoader(tiles);
    QImage img(c.width, c.height, QImage::Format_ARGB32);
    auto render = [&] {
      QPainter p(&img);
      map->Paint(p, c.width, c.height);
    };
    size_t most = 0, bound = 0;
    // Walks on until twice the bound's tiles have been seen.
    for (int step = 0; step < 2 || (tiles->asked.size() <= 2 * bound && step < 200); ++step) {
      // Each stop, along one parallel so the zoom level stays, is a stretch of the world
      // whose tiles were not seen before.
      map->SetRegion({{20, -170 + 16.0 * step}, {0.05, 0.05}}, false);
      if (step == 0) {
        // A tile is drawn scaled by the gap between the zoom and its rounded level. At zoom 13.19
        // level 13 is used and a tile is about 292 points wide.
        double tilePx = mercator::kTileSize * std::exp2(map->Zoom() - std::floor(map->Zoom() + 0.5));
        // One more than the rounded-up count, because a view that starts in the middle of a tile
        // touches one extra: 630 / 292 gives 3, so 4.
        auto squares = [&](int points) { return static_cast<size_t>(std::ceil(points / tilePx)) + 1; };
        // For the small view this is 2 * 4 * 3 = 24, so the floor of 64 applies.
        bound = std::max<size_t>(64, 2 * squares(c.width) * squares(c.height));
        EXPECT_EQ(bound > 64, c.aboveTheFloor);
      }
      render();
      tiles->Deliver();
      // Taken after each delivery, when the newly decoded tiles have just been added and the count
      // is at its highest.
      most = std::max(most, map->CachedTileCount());
    }
    EXPECT_GT(tiles->asked.size(), 2 * bound);
    EXPECT_LE(most, bound);
    size_t asked = tiles->asked.size();
    // Painting the last stop again must ask for nothing, so trimming may drop only tiles that are
    // out of view.
    render();
    EXPECT_EQ(tiles->asked.size(), asked) << "a tile of the picture shown was let go";
    EXPECT_EQ(img.pixelColor(c.width / 2, c.height / 2), QColor(0, 0x80, 0));
  }
}

// A move asks for the tiles of the view it ends on as it starts, and for none of the views it
// passes; they are not asked again when it ends.
TEST_F(MapViewTest, AMoveAsksForItsDestinationsTilesAsItStarts) {
  auto tiles = std::make_shared<FakeTiles>();
  map->SetTileLoader(tiles);
  map->SetRegion({{0, 0}, {10, 10}}, false);
  Render(map);
  const size_t before = tiles->asked.size();
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, true);
  ASSERT_TRUE(map->IsAnimating());
  const size_t atStart = tiles->asked.size();
  ASSERT_GT(atStart, before);
  // The first view spans 10 degrees and uses a much lower level, so level 15 shows that these
  // requests belong to the destination.
  for (size_t i = before; i < atStart; ++i) EXPECT_EQ(tiles->asked[i].zoom, 15);
  clock->Advance(MapView::kAnimationMs / 2);
  Render(map);
  EXPECT_EQ(tiles->asked.size(), atStart);
  // The first view's tiles are still unanswered here, so this also shows that the move does not
  // cancel them halfway.
  EXPECT_TRUE(tiles->cancelled.empty());
  tiles->Deliver();  // they come while the map moves
  // Half the duration has already passed, so a whole one more goes well beyond the end.
  clock->Advance(MapView::kAnimationMs);
  ASSERT_FALSE(map->IsAnimating());
  QImage shown = Render(map);
  EXPECT_EQ(tiles->asked.size(), atStart);
  EXPECT_EQ(shown.pixelColor(315, 177), QColor(0, 0x80, 0));
}

// A failure is remembered like an answer. Otherwise each repaint would ask again for a tile that
// cannot be had.
TEST_F(MapViewTest, AFailedTileLeavesTheGraticuleAndIsNotAskedAgain) {
  auto tiles = std::make_shared<FakeTiles>();
  tiles->fail = true;
  map->SetTileLoader(tiles);
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  QImage before = Render(map);
  size_t asked = tiles->asked.size();
  tiles->Deliver();
  QImage after = Render(map);
  EXPECT_EQ(tiles->asked.size(), asked);
  EXPECT_EQ(after.pixelColor(200, 100), before.pixelColor(200, 100));
  EXPECT_NE(after.pixelColor(200, 100), QColor(0, 0x80, 0));
}

TEST_F(MapViewTest, HybridAsksForTheLabelsLayerAndMovingAwayCancelsWhatIsNoLongerSeen) {
  auto tiles = std::make_shared<FakeTiles>();
  map->SetTileLoader(tiles);
  map->SetType(MapType::Hybrid);
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  Render(map);
  int overlay = 0;
  // Each square is asked for once per layer, so the label requests must be exactly half of the
  // total.
  for (const auto& k : tiles->asked) overlay += (k.layer == 1 && k.type == MapType::Hybrid);
  EXPECT_EQ(overlay * 2, static_cast<int>(tiles->asked.size()));
  map->SetRegion({{-33.8688, 151.2093}, {0.01, 0.01}}, false);
  Render(map);
  // Nothing was delivered, so all the requests for Paris are still open, and none of those squares
  // is visible from the new centre: both layers of each are cancelled.
  EXPECT_EQ(tiles->cancelled.size(), static_cast<size_t>(overlay * 2));
}

// The failure is queued and not raised inside the setter, so a handler does not run while its
// caller is still turning the location on.
TEST_F(MapViewTest, WithoutAPositionSourceTheFailureComesAtTheNextPump) {
  std::vector<std::string> failures;
  map->DidFailToLocateUser = [&](const std::string& m) { failures.push_back(m); };
  map->SetShowsUserLocation(true);
  EXPECT_TRUE(failures.empty());
  clock->DoEvents(-1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_FALSE(failures[0].empty());
}

// Keeps the two callbacks it is given, so the test decides when a position or a failure arrives.
class FakeSource : public MapLocationSource {
 public:
  std::function<void(const MapCoordinate&)> position;
  std::function<void(const std::string&)> failure;
  int starts = 0, stops = 0;
  void Start(std::function<void(const MapCoordinate&)> p, std::function<void(const std::string&)> f) override {
    ++starts;
    position = std::move(p);
    failure = std::move(f);
  }
  void Stop() override { ++stops; }
};

TEST_F(MapViewTest, UserLocationReportsAndFailures) {
  auto source = std::make_shared<FakeSource>();
  map->SetLocationSource(source);
  std::vector<double> reported;
  std::vector<std::string> failures;
  map->DidUpdateUserLocation = [&](const MapCoordinate& c) { reported.push_back(c.latitude); };
  map->DidFailToLocateUser = [&](const std::string& m) { failures.push_back(m); };
  map->SetShowsUserLocation(true);
  // Turning it on twice must start the source once, since the counter expects a single start.
  map->SetShowsUserLocation(true);
  EXPECT_EQ(source->starts, 1);
  source->position({45.5, 4.25});
  source->failure("no fix");
  // A failure after a good position does not erase that position; only turning the location off
  // does, together with stopping the source.
  ASSERT_TRUE(map->UserLocation().has_value());
  EXPECT_EQ(reported, std::vector<double>{45.5});
  EXPECT_EQ(failures, std::vector<std::string>{"no fix"});
  map->SetShowsUserLocation(false);
  EXPECT_EQ(source->stops, 1);
  EXPECT_FALSE(map->UserLocation().has_value());
}

class FakeLookup : public MapAddressLookup {
 public:
  MapAddressAnswer answer;
  std::vector<std::string> texts;
  void Lookup(const std::string& text, std::function<void(const MapAddressAnswer&)> done) override {
    texts.push_back(text);
    // The answer is copied at the time of the call, so a test may change it for the next lookup
    // without altering one already scheduled.
    MapAddressAnswer a = answer;
    // Scheduled, not called directly, so the map gets its answer after ShowAddress has returned,
    // as from a real lookup.
    fw::CurrentClock().Schedule(0, [done, a] { done(a); });
  }
};

TEST_F(MapViewTest, ShowAddressMovesToThePlaceFoundOrLogsThatNothingWasFound) {
  auto lookup = std::make_shared<FakeLookup>();
  map->SetAddressLookup(lookup);
  map->SetRegion({{0, 0}, {1, 1}}, false);
  lookup->answer = {true, {48.8566, 2.3522}, {0.2, 0.2}, "Paris"};
  map->ShowAddress("Paris");
  // One pump covers both stages: the scheduled answer first, then the animated move it starts.
  clock->DoEvents(MapView::kAnimationMs + 50);
  EXPECT_NEAR(map->CenterCoordinate().latitude, 48.8566, 1e-9);
  EXPECT_NEAR(map->Region().span.latitudeDelta, 0.2, 1e-6);
  lookup->answer = {false, {}, {}, "no match"};
  map->ShowAddress("Nowhere at all");
  clock->DoEvents(MapView::kAnimationMs + 50);
  // A failed lookup leaves the map where the previous one put it.
  EXPECT_NEAR(map->CenterCoordinate().latitude, 48.8566, 1e-9);
  EXPECT_EQ(lookup->texts, (std::vector<std::string>{"Paris", "Nowhere at all"}));
  ASSERT_FALSE(g_log.empty());
  EXPECT_EQ(g_log.back(), "Adresse introuvable : Nowhere at all (no match)");
}

// --- The user's mouse -------------------------------------------------------------------

TEST_F(MapViewTest, MouseDownReportsViewPointsAndButtonAndAConsumedPressDoesNotDrag) {
  window->Show();
  fwtest::Pump();
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  events.clear();
  std::vector<std::vector<int64_t>> downs;
  // Captured by reference, so the second half of the test changes the handler's answer without
  // installing another one.
  bool consume = true;
  map->MouseDown = [&](int64_t x, int64_t y, int64_t b) {
    downs.push_back({x, y, b});
    return consume;
  };
  QWidget* w = map->QtWidget();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  QTest::mouseMove(w, QPoint(160, 90));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(160, 90));
  QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
  QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], (std::vector<int64_t>{100, 50, 0}));
  EXPECT_EQ(downs[1], (std::vector<int64_t>{10, 20, 1}));
  EXPECT_TRUE(events.empty());
  EXPECT_NEAR(map->CenterCoordinate().latitude, 48.85679, 1e-9);

  // Not consumed: the primary button drags the map by the pointer's way.
  consume = false;
  // The place under the pointer at the press must still be under it after the drag, 60 points
  // right and 40 down.
  MapCoordinate under = map->ConvertPointToCoordinate({100, 50});
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
  // Built by hand so that the left button is in the held-buttons state, which tells a drag from a
  // hover; the button field itself stays NoButton, as for any move event.
  QMouseEvent move(QEvent::MouseMove, QPointF(160, 90), w->mapToGlobal(QPointF(160, 90)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(160, 90));
  EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
  MapCoordinate now = map->ConvertPointToCoordinate({160, 90});
  EXPECT_NEAR(now.latitude, under.latitude, 1e-7);
  EXPECT_NEAR(now.longitude, under.longitude, 1e-7);
}

TEST_F(MapViewTest, ZoomButtonsAndTheWheel) {
  map->SetShowsZoomControls(true);
  window->Show();
  fwtest::Pump();
  map->SetRegion({{48.85679, 2.351077}, {0.01, 0.01}}, false);
  double zoom = map->Zoom();
  int downs = 0;
  map->MouseDown = [&](int64_t, int64_t, int64_t) {
    ++downs;
    return false;
  };
  // The "+" button sits at the right, above the "-" button.
  QTest::mouseClick(map->QtWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(630 - 24, 354 - 76));
  clock->Advance(MapView::kAnimationMs + 20);
  // The buttons go to whole levels: from 14.99935 the first click leads to 16, not 15.99935, and
  // the second back to 15.
  EXPECT_DOUBLE_EQ(map->Zoom(), std::round(zoom + 1));
  // A click on a zoom button is handled by the map itself and does not reach the MouseDown
  // handler.
  EXPECT_EQ(downs, 0);
  QTest::mouseClick(map->QtWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(630 - 24, 354 - 47));
  clock->Advance(MapView::kAnimationMs + 20);
  EXPECT_DOUBLE_EQ(map->Zoom(), std::round(zoom));

  // One wheel notch: half a level, the point under the pointer stays.
  events.clear();
  double before = map->Zoom();
  MapCoordinate under = map->ConvertPointToCoordinate({200, 100});
  // An angle delta of 120 is one notch of a standard wheel. The zoom goes from 15 to 15.5 without
  // animation, so the result can be read at once.
  QWheelEvent wheel(QPointF(200, 100), map->QtWidget()->mapToGlobal(QPointF(200, 100)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(map->QtWidget(), &wheel);
  EXPECT_DOUBLE_EQ(map->Zoom(), before + 0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"will", "did"}));
  MapCoordinate after = map->ConvertPointToCoordinate({200, 100});
  EXPECT_NEAR(after.latitude, under.latitude, 1e-7);
  EXPECT_NEAR(after.longitude, under.longitude, 1e-7);
}

}  // namespace
