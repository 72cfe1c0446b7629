/*
 * Projects latitude and longitude onto a square Mercator world and shows part of it in a Qt
 * widget, built from tiles that a loader delivers later. The view is just a centre and a zoom: the
 * mouse, the zoom buttons and the region setters change these two, between RegionWillChange and
 * RegionDidChange, and then ask for a repaint. Paint works out which tiles cover the view, draws
 * those in the cache and requests the others; an arriving tile goes into the cache and causes the
 * next repaint. Clock, tile, location and address callbacks hold a weak token, so that they do
 * nothing once the map is detached or destroyed.
 */
#include "fw/ui/MapView.h"

#include <QAbstractButton>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "Internal.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"

namespace fw::ui {

using namespace detail;

// ---------------------------------------------------------------------------------------
// Projection

namespace mercator {

static constexpr double kPi = std::numbers::pi;
// In metres. Only MetresPerPoint needs it, because the rest of the projection works in fractions
// of the world's side.
static constexpr double kEarthRadius = 6378137.0;

// The side of the whole square world in points. It doubles with each zoom level, so at zoom 3 the
// world is 8 tiles wide; fractions of a level are allowed.
double WorldSize(double zoom) { return kTileSize * std::exp2(zoom); }

// Normalised world: x and y from 0 to 1.
static double LongitudeToUnit(double lon) { return (lon + 180.0) / 360.0; }
// The result grows southwards, as y does on the screen: the equator gives 0.5 and northern
// latitudes give less. The clamp is needed because the projection runs off to infinity at the
// poles.
static double LatitudeToUnit(double lat) {
  lat = std::clamp(lat, -kMaxLatitude, kMaxLatitude);
  double phi = lat * kPi / 180.0;
  return (1.0 - std::asinh(std::tan(phi)) / kPi) / 2.0;
}
// Wraps round the world, so callers may pass positions past either edge: 1.25 becomes 0.25, which
// is longitude -90.
static double UnitToLongitude(double u) {
  u -= std::floor(u);
  return u * 360.0 - 180.0;
}
// The inverse of LatitudeToUnit. The world does not repeat vertically, so a position above or
// below it gives the latitude of the nearest edge.
static double UnitToLatitude(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return std::atan(std::sinh(kPi * (1.0 - 2.0 * v))) * 180.0 / kPi;
}

// Longitude is not wrapped here: 190 gives an x just past the right edge of the world, while
// latitude is held within the projection's limits.
MapPoint CoordinateToWorld(const MapCoordinate& c, double zoom) {
  double size = WorldSize(zoom);
  return {LongitudeToUnit(c.longitude) * size, LatitudeToUnit(c.latitude) * size};
}

MapCoordinate WorldToCoordinate(const MapPoint& p, double zoom) {
  double size = WorldSize(zoom);
  return {UnitToLatitude(p.y / size), UnitToLongitude(p.x / size)};
}

// The largest zoom at which both spans still fit the view. For example, 90 degrees of longitude
// are a quarter of the world, so a view two tiles wide gives log2(2 / 0.25) = 3. A span or view
// side that is not positive sets no limit, and with no limit at all the result is kMaxZoom.
double ZoomForSpan(const MapCoordinate& center, const MapSpan& span, double viewWidth, double viewHeight) {
  double zoom = kMaxZoom;
  if (span.longitudeDelta > 0 && viewWidth > 0) {
    double unitWidth = std::min(span.longitudeDelta, 360.0) / 360.0;
    zoom = std::min(zoom, std::log2(viewWidth / (kTileSize * unitWidth)));
  }
  if (span.latitudeDelta > 0 && viewHeight > 0) {
    double top = LatitudeToUnit(center.latitude + span.latitudeDelta / 2);
    double bottom = LatitudeToUnit(center.latitude - span.latitudeDelta / 2);
    double unitHeight = bottom - top;
    // Both edges are clamped to the same latitude when the span lies wholly beyond the
    // projection's limit; the height is then 0 and must not reach the division.
    if (unitHeight > 0) zoom = std::min(zoom, std::log2(viewHeight / (kTileSize * unitHeight)));
  }
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

// Degrees of latitude are not evenly spaced on the map, so the height is measured in world units
// and its two ends are converted back. Longitude is linear, and is capped at 360 for a view wider
// than the world.
MapSpan SpanForZoom(const MapCoordinate& center, double zoom, double viewWidth, double viewHeight) {
  double size = WorldSize(zoom);
  double v = LatitudeToUnit(center.latitude);
  double top = UnitToLatitude(v - viewHeight / 2 / size);
  double bottom = UnitToLatitude(v + viewHeight / 2 / size);
  return {top - bottom, std::min(360.0, viewWidth / size * 360.0)};
}

// The projection stretches the map away from the equator, so a point covers less ground there: at
// latitude 60 it covers half of what it does at the equator.
double MetresPerPoint(double latitude, double zoom) {
  return std::cos(latitude * kPi / 180.0) * 2 * kPi * kEarthRadius / WorldSize(zoom);
}

// The clamp keeps the far edges inside the grid: longitude 180 falls exactly on column n, which
// does not exist, and is given column n - 1.
void TileOf(const MapCoordinate& c, int zoom, int64_t& tileX, int64_t& tileY) {
  int64_t n = int64_t{1} << zoom;
  MapPoint p = CoordinateToWorld(c, zoom);
  tileX = std::clamp<int64_t>(static_cast<int64_t>(std::floor(p.x / kTileSize)), 0, n - 1);
  tileY = std::clamp<int64_t>(static_cast<int64_t>(std::floor(p.y / kTileSize)), 0, n - 1);
}

}  // namespace mercator

// ---------------------------------------------------------------------------------------
// The widget

namespace {

// The map's own texts, in framework font sizes relative to the map's font (see
// Control::SetFontSize): the scale and the pins' titles, and the attribution and subtitles.
constexpr double kMapTextSize = 12, kMapSmallTextSize = 11;

QFont MapTextFont(const QFont& mapFont, double size) {
  return ScaledFont(mapFont, size / kSystemFontSize).resolve(mapFont);
}

// From the top: two bits of type, one of layer, five of zoom, then 28 each of x and y. Two tiles
// share a key if a value outgrows its bits, so a third layer, for instance, would need another
// layout; LayerCount keeps to two.
uint64_t PackKey(const MapTileKey& k) {
  return (uint64_t(k.type) << 62) | (uint64_t(k.layer & 1) << 61) | (uint64_t(k.zoom & 31) << 56) |
         ((uint64_t(k.x) & 0xFFFFFFF) << 28) | (uint64_t(k.y) & 0xFFFFFFF);
}

// The keyboard's way to the zoom controls drawn on the map: a button over each of them that
// takes the focus by Tab, shows it with a ring in the highlight colour, and zooms on a click,
// Space, Return or Enter. The map paints the control itself (also into an image).
class ZoomKey : public QAbstractButton {
 public:
  explicit ZoomKey(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    // The button lies over a control that the map has painted, so it must not fill its own
    // background; without the focus it draws nothing at all.
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
  }
  bool event(QEvent* e) override {
    // Return and Enter are this button's while it has the focus, not the window's default
    // button's.
    if (e->type() == QEvent::ShortcutOverride && IsReturnKey(static_cast<QKeyEvent*>(e))) {
      // Accepting the override makes Qt deliver the key as an ordinary press, which keyPressEvent
      // then turns into a click.
      e->accept();
      return true;
    }
    return QAbstractButton::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (IsReturnKey(e)) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QAbstractButton::focusInEvent(e);
    update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QAbstractButton::focusOutEvent(e);
    update();
  }
};

// Passes Qt's events on to the control through plain functions. Each one is tested before the call
// because Detach empties them; after that the widget draws nothing and ignores the mouse.
class MapWidget : public QWidget {
 public:
  MapView* owner = nullptr;
  std::function<void(QMouseEvent*)> press, move, release;
  std::function<void(QWheelEvent*)> wheel;
  std::function<void()> resized;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (resized) resized();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (owner) owner->Paint(p, width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (press) press(e);
  }
  // Qt reports the second of two quick presses as a double click instead of a press. Handling it
  // alike lets rapid clicks on a zoom control each count.
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (press) press(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (move) move(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (release) release(e);
  }
  void wheelEvent(QWheelEvent* e) override {
    if (wheel) wheel(e);
  }
};

// Steps of 1, 2 and 5 for the scale bar and the graticule.
double NiceStep(double atMost) {
  // The logarithm below needs a positive number. Callers take 0 to mean that there is no usable
  // step.
  if (atMost <= 0) return 0;
  // The power of ten at or below the limit. For 340 it is 100; 500 is too large, so the result is
  // 200.
  double base = std::pow(10.0, std::floor(std::log10(atMost)));
  for (double f : {5.0, 2.0, 1.0})
    if (f * base <= atMost) return f * base;
  // Reached only if rounding puts the power of ten slightly above the limit.
  return base;
}

// PaintScale passes steps of 1, 2 or 5 times a power of ten, so from 1000 metres up they are whole
// kilometres and the rounding loses nothing: 5000 gives "5 km".
std::string DistanceText(double metres) {
  if (metres >= 1000) return Str(static_cast<int64_t>(std::llround(metres / 1000))) + " km";
  if (metres >= 1) return Str(static_cast<int64_t>(std::llround(metres))) + " m";
  return FixedStr(metres, 1) + " m";
}

}  // namespace

struct MapView::Impl {
  MapView* self = nullptr;
  MapWidget* widget = nullptr;
  // Callbacks keep a weak pointer to this and give up when it can no longer be locked. Destroying
  // or replacing it therefore disarms those handed out before.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  std::shared_ptr<MapTileLoader> loader;
  std::shared_ptr<MapLocationSource> location;
  std::shared_ptr<MapAddressLookup> lookup;

  // Decoded tiles, most recently used first: what two full pictures of the view hold, and
  // at least kMinCachedTiles (a tile is about 256 KB decoded). The loader's disk cache keeps
  // the rest.
  static constexpr size_t kMinCachedTiles = 64;
  size_t screenTiles = 0;  // tile squares of the last full picture, all layers
  size_t MaxCachedTiles() const { return std::max(kMinCachedTiles, 2 * screenTiles); }
  // Holds the same keys as `tiles`, and each cached tile keeps its own place in this list. List
  // iterators survive a splice, so moving a tile to the front needs no search and no update of the
  // stored place.
  std::list<uint64_t> lru;
  struct Cached {
    QPixmap pixmap;
    std::list<uint64_t>::iterator pos;
  };
  std::unordered_map<uint64_t, Cached> tiles;
  // The id is -1 while LoadTile is still running; such an entry has nothing to cancel yet.
  std::unordered_map<uint64_t, int64_t> pending;  // key -> loader id
  // Tiles that came back empty or unreadable. They are not requested again until SetTileLoader
  // clears the set, otherwise each repaint would ask for them anew.
  std::unordered_set<uint64_t> failed;

  // Animation, in normalised world units.
  bool animating = false;
  int64_t frameId = 0;
  int64_t startUs = 0;
  // toU may lie outside 0 to 1 when the move crosses the edge of the world; SetCenterUnit wraps
  // the positions in between.
  double fromU = 0, fromV = 0, fromZoom = 0, toU = 0, toV = 0, toZoom = 0;
  MapCoordinate target;  // the exact centre the move ends on

  // Dragging.
  bool dragging = false, moved = false;
  QPointF last;

  void Update() {
    if (widget) widget->update();
  }

  double Width() const { return static_cast<double>(self->Width()); }
  double Height() const { return static_cast<double>(self->Height()); }

  // Leaves the centre and zoom where the last frame put them. With raiseDidChange it closes the
  // RegionWillChange that MoveTo raised; the destructor and Detach pass false, so no event is
  // raised then.
  void StopAnimation(bool raiseDidChange) {
    if (!animating) return;
    animating = false;
    fw::CurrentClock().Cancel(frameId);
    frameId = 0;
    if (raiseDidChange) self->RegionDidChange(true);
  }

  // The centre may travel round the world sideways without end, but it stops at the top and bottom
  // edges.
  void SetCenterUnit(double u, double v) {
    u -= std::floor(u);
    self->center_ = {mercator::UnitToLatitude(std::clamp(v, 0.0, 1.0)), mercator::UnitToLongitude(u)};
  }

  void Frame() {
    frameId = 0;
    if (!animating) return;
    // Progress comes from the clock and not from a count of frames, so late frames make the move
    // coarser but not longer.
    double t = static_cast<double>(fw::Microseconds() - startUs) / (kAnimationMs * 1000.0);
    if (t >= 1) {
      // Takes the stored target instead of the interpolated position, so the centre is exactly the
      // one requested, without the rounding of a trip through the projection.
      self->center_ = target;
      self->zoom_ = toZoom;
      // Cleared before the repaint and the event: the next Paint may then request and cancel tiles
      // again, and a handler of RegionDidChange finds the move finished.
      animating = false;
      Update();
      self->RegionDidChange(true);
      return;
    }
    // A quarter of the time gives about 0.16 of the way, and half of the time gives half of the
    // way.
    double e = t * t * (3 - 2 * t);  // ease in and out
    self->zoom_ = fromZoom + (toZoom - fromZoom) * e;
    SetCenterUnit(fromU + (toU - fromU) * e, fromV + (toV - fromV) * e);
    Update();
    ScheduleFrame();
  }

  // Schedules a single call, after 16 ms; Frame schedules the next one for as long as the move
  // lasts. The id is kept so that StopAnimation can cancel it.
  void ScheduleFrame() {
    std::weak_ptr<bool> token = alive;
    frameId = fw::CurrentClock().Schedule(16, [this, token] {
      if (token.lock()) Frame();
    });
  }

  void MoveTo(const MapCoordinate& center, double zoom, bool animated) {
    zoom = std::clamp(zoom, mercator::kMinZoom, mercator::kMaxZoom);
    // Showing the region already shown is no change of region.
    if (!animating && std::abs(zoom - self->zoom_) < 1e-12 &&
        std::abs(center.latitude - self->center_.latitude) < 1e-12 &&
        std::abs(center.longitude - self->center_.longitude) < 1e-12)
      return;
    // The earlier move must report its end before the new one announces itself, so that each
    // RegionWillChange has its RegionDidChange.
    StopAnimation(true);
    double u = mercator::LongitudeToUnit(center.longitude);
    double v = mercator::LatitudeToUnit(center.latitude);
    target = center;
    // Only a longitude out of range is converted; one in range stays exactly as the caller gave
    // it.
    if (target.longitude < -180 || target.longitude >= 180) target.longitude = mercator::UnitToLongitude(u);
    self->RegionWillChange(animated);
    if (!animated) {
      self->center_ = target;
      self->zoom_ = zoom;
      Update();
      self->RegionDidChange(false);
      return;
    }
    // The starting point is read after the old animation has stopped, so a move that interrupts
    // another carries on from what is on the screen.
    fromU = mercator::LongitudeToUnit(self->center_.longitude);
    fromV = mercator::LatitudeToUnit(self->center_.latitude);
    fromZoom = self->zoom_;
    // The shorter way round the world.
    toU = u;
    if (toU - fromU > 0.5) toU -= 1;
    // From longitude 170 (0.972) to -170 (0.028) the difference is 0.944, so toU becomes 1.028 and
    // the map moves 20 degrees east instead of 340 degrees west.
    if (fromU - toU > 0.5) toU += 1;
    toV = v;
    toZoom = zoom;
    startUs = fw::Microseconds();
    animating = true;
    // The view the move ends on asks for its tiles now, so that they come while it runs.
    RequestTilesOf(target, toZoom);
    ScheduleFrame();
  }

  // --- Tiles ---
  // The tiles that cover a view of w × h points centred on `center` at `zoom`: those of
  // level z, columns tx0..tx1 (not yet wrapped round the world) and rows ty0..ty1, each
  // tilePx points wide, the view's top left corner at (left, top) of a world worldPx wide.
  struct TileRange {
    int z = 0;
    int64_t n = 1, tx0 = 0, tx1 = -1, ty0 = 0, ty1 = -1;
    double tilePx = 0, worldPx = 0, left = 0, top = 0;
  };
  static TileRange TilesOfView(const MapCoordinate& center, double zoom, double w, double h) {
    TileRange r;
    // The nearest whole level, whose tiles are then scaled to the exact zoom: 3.4 uses level 3
    // enlarged about 1.32 times, and 3.6 uses level 4 reduced to about 0.76.
    r.z = std::clamp(static_cast<int>(std::floor(zoom + 0.5)), 0, static_cast<int>(mercator::kMaxZoom));
    r.tilePx = mercator::kTileSize * std::exp2(zoom - r.z);
    r.worldPx = mercator::WorldSize(zoom);
    r.left = mercator::LongitudeToUnit(center.longitude) * r.worldPx - w / 2.0;
    r.top = mercator::LatitudeToUnit(center.latitude) * r.worldPx - h / 2.0;
    r.n = int64_t{1} << r.z;
    // Columns may be negative or pass n, because the world repeats sideways; KeyAt brings them
    // back into range. Rows are limited to the world below, since nothing lies above or beneath
    // it.
    r.tx0 = static_cast<int64_t>(std::floor(r.left / r.tilePx));
    r.tx1 = static_cast<int64_t>(std::floor((r.left + w) / r.tilePx));
    r.ty0 = std::max<int64_t>(0, static_cast<int64_t>(std::floor(r.top / r.tilePx)));
    r.ty1 = std::min<int64_t>(r.n - 1, static_cast<int64_t>(std::floor((r.top + h) / r.tilePx)));
    return r;
  }
  // At most two, as PackKey has one bit for the layer. Without a loader it is still one, so that
  // Paint goes through the squares and covers them with the graticule.
  int LayerCount() const { return loader ? std::clamp(loader->LayerCount(self->type_), 1, 2) : 1; }
  static MapTileKey KeyAt(MapType type, int layer, const TileRange& r, int64_t tx, int64_t ty) {
    // The remainder of a negative number is negative in C++, hence the second step: column -1 of 8
    // becomes 7.
    return MapTileKey{type, layer, r.z, ((tx % r.n) + r.n) % r.n, ty};
  }

  // Asks for the tiles of the view centred on `center` at `zoom` that are not at hand.
  void RequestTilesOf(const MapCoordinate& center, double zoom) {
    if (!loader) return;
    TileRange r = TilesOfView(center, zoom, Width(), Height());
    for (int layer = 0; layer < LayerCount(); ++layer)
      for (int64_t ty = r.ty0; ty <= r.ty1; ++ty)
        for (int64_t tx = r.tx0; tx <= r.tx1; ++tx) Request(KeyAt(self->type_, layer, r, tx, ty));
  }

  // Returns the cached picture and marks it as the most recently used, or null. The pointer is for
  // drawing at once, since a later request may be answered immediately and trim the cache. Missing
  // keys go into `wanted`, which tells CancelUnwanted which requests to keep.
  const QPixmap* Tile(const MapTileKey& key, std::unordered_set<uint64_t>& wanted) {
    uint64_t k = PackKey(key);
    auto it = tiles.find(k);
    if (it != tiles.end()) {
      lru.splice(lru.begin(), lru, it->second.pos);
      return &it->second.pixmap;
    }
    wanted.insert(k);
    // While the map moves by itself only the tiles already at hand are drawn: the view it
    // ends on asked for its own as the move started.
    if (!animating) Request(key);
    return nullptr;
  }

  // Asks the loader for the tile unless it is at hand, asked for already, or failed.
  void Request(const MapTileKey& key) {
    uint64_t k = PackKey(key);
    if (!loader || tiles.count(k) || failed.count(k) || pending.count(k)) return;
    std::weak_ptr<bool> token = alive;
    // Must be entered before LoadTile, which may answer before it returns. Arrived then removes
    // the entry, and the search below finds nothing to give an id to.
    pending[k] = -1;
    int64_t id = loader->LoadTile(key, [this, token, k](const std::string& bytes) {
      if (!token.lock()) return;
      Guarded([&] { Arrived(k, bytes); });
    });
    auto p = pending.find(k);
    if (p != pending.end()) p->second = id;  // not answered inside LoadTile
  }

  void Arrived(uint64_t k, const std::string& bytes) {
    pending.erase(k);
    QImage image;
    if (bytes.empty() ||
        !image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
      // The repaint still matters after a failure, and the tile's square keeps showing the
      // graticule.
      failed.insert(k);
      Update();
      return;
    }
    // The key goes in first, because the cache entry stores its place in the list.
    lru.push_front(k);
    tiles[k] = Cached{QPixmap::fromImage(std::move(image)), lru.begin()};
    Trim();
    Update();
  }

  // Lets the least recently drawn tiles go beyond the bound.
  void Trim() {
    // The bound is at least kMinCachedTiles, so a tile just put at the front is not the one that
    // goes. Key and picture leave together, which keeps the list and the map in step.
    while (tiles.size() > MaxCachedTiles()) {
      tiles.erase(lru.back());
      lru.pop_back();
    }
  }

  void CancelUnwanted(const std::unordered_set<uint64_t>& wanted) {
    // During a move the pending requests are for the view it ends on, which the current picture
    // does not list as wanted; cancelling here would undo what MoveTo asked for.
    if (animating) return;
    for (auto it = pending.begin(); it != pending.end();) {
      if (wanted.count(it->first)) {
        ++it;
        continue;
      }
      // A dropped tile can be requested again when it comes back into view, since its key leaves
      // `pending` and does not enter `failed`.
      if (loader && it->second >= 0) loader->Cancel(it->second);
      it = pending.erase(it);
    }
  }

  void CancelAll() {
    if (loader)
      for (auto& [k, id] : pending)
        if (id >= 0) loader->Cancel(id);
    pending.clear();
  }

  // --- Painting ---
  QRectF ZoomInRect(int w, int h) const { return QRectF(w - 38, h - 90, 28, 28); }
  // Measured from the bottom right corner. Painting, mouse presses and the keyboard buttons share
  // these two rectangles and so stay aligned; the upper one ends at h - 62 and this one starts one
  // point below.
  QRectF ZoomOutRect(int w, int h) const { return QRectF(w - 38, h - 61, 28, 28); }

  // The zoom controls' keyboard buttons, over the drawn controls (a little larger, for the
  // focus ring), shown with them.
  ZoomKey* zoomIn = nullptr;
  ZoomKey* zoomOut = nullptr;
  // Needed after each change of size or of showsZoomControls_. Hiding the buttons also takes them
  // out of the Tab order, so the focus cannot land on a control that is not drawn.
  void PlaceZoomKeys() {
    if (!widget || !zoomIn) return;
    int w = widget->width(), h = widget->height();
    zoomIn->setGeometry(ZoomInRect(w, h).adjusted(-3, -3, 3, 3).toAlignedRect());
    zoomOut->setGeometry(ZoomOutRect(w, h).adjusted(-3, -3, 3, 3).toAlignedRect());
    zoomIn->setVisible(self && self->showsZoomControls_);
    zoomOut->setVisible(self && self->showsZoomControls_);
  }

  void PaintGraticule(QPainter& p, const QPainterPath& missing, double left, double top, double worldPx, int w, int h) {
    p.save();
    // Confines the graticule to the squares without a base tile, so it can be drawn over the whole
    // view without touching the tiles already painted.
    p.setClipPath(missing);
    p.fillRect(QRectF(0, 0, w, h), QColor(0xEE, 0xEB, 0xE3));
    // Lines of latitude and longitude about every 80 points.
    double degPerPoint = 360.0 / worldPx;
    // In a world 1024 points wide, 80 points are about 28 degrees, so the step is 20 degrees and
    // the lines stand about 57 points apart.
    double step = NiceStep(80 * degPerPoint);
    if (step <= 0) step = 1;
    QPen pen(QColor(0xC8, 0xC2, 0xB4));
    pen.setWidthF(1);
    p.setPen(pen);
    double lon0 = (left / worldPx) * 360.0 - 180.0;
    double firstLon = std::ceil(lon0 / step) * step;
    // The longitude is left unwrapped, so the lines continue across the edge into the next copy of
    // the world until they pass the right side of the view.
    for (double lon = firstLon; (lon + 180.0) / 360.0 * worldPx - left <= w; lon += step) {
      double x = (lon + 180.0) / 360.0 * worldPx - left;
      p.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    double latTop = mercator::UnitToLatitude(top / worldPx);
    double latBottom = mercator::UnitToLatitude((top + h) / worldPx);
    // Starts from the longitude step, or from an eighth of the visible latitudes if that is
    // larger, which keeps tall views from filling up with lines.
    double latStep = NiceStep(std::max(step, (latTop - latBottom) / 8));
    if (latStep <= 0) latStep = step;
    for (double lat = std::floor(latBottom / latStep) * latStep; lat <= latTop + latStep; lat += latStep) {
      // LatitudeToUnit would clamp these latitudes and draw a false line along the edge of the
      // world.
      if (std::abs(lat) > mercator::kMaxLatitude) continue;
      double y = mercator::LatitudeToUnit(lat) * worldPx - top;
      p.drawLine(QPointF(0, y), QPointF(w, y));
    }
    p.restore();
  }

  // The fonts of the pins' texts and their metrics, made once per paint.
  struct PinFonts {
    QFont title, subtitle;
    QFontMetricsF titleMetrics, subtitleMetrics;
    PinFonts(const QFont& t, const QFont& s) : title(t), subtitle(s), titleMetrics(t), subtitleMetrics(s) {}
  };

  // Pins are drawn from pictures made once: the marker, and each pin's title and subtitle.
  QPixmap marker;
  // The key is the title, a line break and the subtitle, so pins with the same texts share one
  // picture.
  std::unordered_map<std::string, QPixmap> labels;
  QString labelFonts;  // the fonts the labels were drawn with (QFont::key of both)
  static constexpr size_t kMaxLabels = 1024;

  // Allocates device pixels but lets the painter work in points: 18 by 30 at a ratio of 2 is 36 by
  // 60 pixels.
  static QPixmap Blank(QSizeF size, qreal dpr) {
    QPixmap pm((size * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
  }

  const QPixmap& Marker(qreal dpr) {
    if (!marker.isNull() && marker.devicePixelRatio() == dpr) return marker;
    marker = Blank(QSizeF(18, 30), dpr);
    QPainter p(&marker);
    p.setRenderHint(QPainter::Antialiasing, true);
    // PaintPin subtracts these same offsets, 9 and 29, to put the foot on the coordinate; change
    // them together.
    QPointF at(9, 29);  // the foot of the stem is the point
    p.setPen(QPen(QColor(0x8A, 0x10, 0x10), 1.2));
    p.drawLine(at, at + QPointF(0, -14));
    p.setBrush(QColor(0xE0, 0x30, 0x30));
    p.drawEllipse(at + QPointF(0, -20), 7, 7);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(at + QPointF(0, -20), 2.5, 2.5);
    return marker;
  }

  // Title and subtitle centred one above the other, each on a light halo so they read over any
  // tile.
  const QPixmap& Label(const MapAnnotation& a, const PinFonts& f, qreal dpr) {
    std::string key = a.title + '\n' + a.subtitle;
    auto it = labels.find(key);
    // A picture made for another pixel ratio is not reused; the new one replaces it under the same
    // key.
    if (it != labels.end() && it->second.devicePixelRatio() == dpr) return it->second;
    if (labels.size() >= kMaxLabels) labels.clear();
    QString title = Q(a.title), subtitle = Q(a.subtitle);
    // The extra 6 points are 3 on each side of the text, matching the offset at which it is drawn
    // below.
    double tw = a.title.empty() ? 0 : f.titleMetrics.horizontalAdvance(title) + 6;
    double sw = a.subtitle.empty() ? 0 : f.subtitleMetrics.horizontalAdvance(subtitle) + 6;
    double th = a.title.empty() ? 0 : f.titleMetrics.height() + 1;
    double sh = a.subtitle.empty() ? 0 : f.subtitleMetrics.height();
    // The two lines are centred within the wider one. The minimum keeps the picture from having no
    // width.
    double width = std::max({tw, sw, 1.0});
    QPixmap pm = Blank(QSizeF(std::ceil(width), std::ceil(th + sh + 1)), dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto line = [&](const QString& text, double w, double y, const QFont& font, const QFontMetricsF& fm) {
      if (text.isEmpty()) return;
      QRectF box((width - w) / 2, y, w, fm.height());
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 210));
      p.drawRoundedRect(box, 3, 3);
      p.setFont(font);
      p.setPen(QColor(0x20, 0x20, 0x20));
      p.drawText(QPointF(box.left() + 3, y + fm.ascent()), text);
    };
    line(title, tw, 0, f.title, f.titleMetrics);
    line(subtitle, sw, th, f.subtitle, f.subtitleMetrics);
    p.end();
    return labels[key] = pm;
  }

  void PaintPin(QPainter& p, const QPointF& at, const MapAnnotation& a, const PinFonts& fonts, qreal dpr) {
    const QPixmap& m = Marker(dpr);
    // Rounded to whole points so that the prepared picture stays sharp.
    p.drawPixmap(QPointF(std::round(at.x() - 9), std::round(at.y() - 29)), m);
    if (a.title.empty() && a.subtitle.empty()) return;
    const QPixmap& l = Label(a, fonts, dpr);
    // The picture's width is in device pixels, so it is divided by the ratio before halving; the
    // label hangs 3 points below the foot.
    p.drawPixmap(QPointF(std::round(at.x() - l.width() / dpr / 2), std::round(at.y() + 3)), l);
  }

  void PaintScale(QPainter& p, int h) {
    double mpp = mercator::MetresPerPoint(self->center_.latitude, self->zoom_);
    // The longest round distance that fits in 100 points: at 3 metres per point the limit is 300,
    // so the bar stands for 200 m and is about 67 points long. It holds for the latitude of the
    // centre, since the scale varies up and down the map.
    double metres = NiceStep(100 * mpp);
    if (metres <= 0 || mpp <= 0) return;
    double len = metres / mpp;
    QPointF o(12, h - 14);
    // A light backing so the bar reads over dark imagery.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawRoundedRect(QRectF(o.x() - 4, o.y() - 17, len + 8, 21), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.drawLine(o, o + QPointF(len, 0));
    p.drawLine(o, o + QPointF(0, -5));
    p.drawLine(o + QPointF(len, 0), o + QPointF(len, -5));
    p.setFont(MapTextFont(p.font(), kMapTextSize));
    p.drawText(o + QPointF(4, -5), Q(DistanceText(metres)));
  }

  void PaintCompass(QPainter& p, int w) {
    // The map is never rotated, so the needle is drawn in a fixed position with the red half up.
    QPointF c(w - 26, 26);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(c, 16, 16);
    QPolygonF north({c + QPointF(0, -12), c + QPointF(5, 0), c + QPointF(-5, 0)});
    QPolygonF south({c + QPointF(0, 12), c + QPointF(5, 0), c + QPointF(-5, 0)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.drawPolygon(north);
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawPolygon(south);
    p.setBrush(Qt::NoBrush);
  }

  void PaintZoomControls(QPainter& p, int w, int h) {
    for (auto [rect, plus] : {std::pair{ZoomInRect(w, h), true}, std::pair{ZoomOutRect(w, h), false}}) {
      p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
      p.setBrush(QColor(255, 255, 255, 230));
      p.drawRoundedRect(rect, 4, 4);
      p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
      QPointF c = rect.center();
      p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
      if (plus) p.drawLine(c + QPointF(0, -6), c + QPointF(0, 6));
    }
    p.setBrush(Qt::NoBrush);
  }

  void PaintAttribution(QPainter& p, int w, int h) {
    if (!loader) return;
    std::string text = loader->Attribution(self->type_);
    if (text.empty()) return;
    QFont f = MapTextFont(p.font(), kMapSmallTextSize);
    p.setFont(f);
    QFontMetricsF fm(f);
    QString t = Q(text);
    double tw = fm.horizontalAdvance(t);
    QRectF box(w - tw - 8, h - fm.height() - 2, tw + 8, fm.height() + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRect(box);
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(box, Qt::AlignCenter, t);
    p.setBrush(Qt::NoBrush);
  }
};

// ---------------------------------------------------------------------------------------
// The control

MapView::MapView(Window& owner, const std::string& name) : Control(owner, name), impl_(std::make_unique<Impl>()) {
  impl_->self = this;
  auto* w = new MapWidget;
  w->owner = this;
  w->setMouseTracking(false);
  // Paint begins by filling its whole area, so Qt need not clear the widget first.
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  impl_->widget = w;
  Impl* impl = impl_.get();
  // The map itself takes no keys: in the focus order it stands for its zoom buttons.
  impl_->zoomIn = new ZoomKey(w);
  impl_->zoomIn->setAccessibleName("+");
  impl_->zoomOut = new ZoomKey(w);
  impl_->zoomOut->setAccessibleName("−");
  for (auto [key, levels] : {std::pair{impl_->zoomIn, 1.0}, std::pair{impl_->zoomOut, -1.0}})
    QObject::connect(key, &QAbstractButton::clicked, w, [impl, levels = levels] {
      if (MapView* self = impl->self) Guarded([self, levels] { self->ZoomBy(levels); });
    });
  w->resized = [impl] { impl->PlaceZoomKeys(); };
  impl_->PlaceZoomKeys();
  w->press = [impl](QMouseEvent* e) {
    MapView* self = impl->self;
    if (!self) return;
    QPointF pos = e->position();
    int W = impl->widget->width(), H = impl->widget->height();
    // Tested before MouseDown, so a click on a zoom control neither reaches the control's own
    // event nor starts a drag.
    if (self->showsZoomControls_ && e->button() == Qt::LeftButton) {
      if (impl->ZoomInRect(W, H).contains(pos)) {
        Guarded([self] { self->ZoomBy(1); });
        return;
      }
      if (impl->ZoomOutRect(W, H).contains(pos)) {
        Guarded([self] { self->ZoomBy(-1); });
        return;
      }
    }
    // 0 is a plain left press, 1 right, 2 middle, and 3 a press with Shift, Control, Alt or Meta
    // that is neither right nor middle.
    int64_t button = 0;
    if (e->button() == Qt::RightButton)
      button = 1;
    else if (e->button() == Qt::MiddleButton)
      button = 2;
    else if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      button = 3;
    bool consumed = false;
    int64_t x = static_cast<int64_t>(std::floor(pos.x())), y = static_cast<int64_t>(std::floor(pos.y()));
    Guarded([&] { consumed = self->MouseDown(x, y, button); });
    // Only a left press that MouseDown did not take can pan the map. Nothing is announced yet,
    // since it may turn out to be a plain click.
    if (consumed || e->button() != Qt::LeftButton) return;
    impl->dragging = true;
    impl->moved = false;
    impl->last = pos;
  };
  w->move = [impl](QMouseEvent* e) {
    MapView* self = impl->self;
    if (!self || !impl->dragging) return;
    QPointF d = e->position() - impl->last;
    // Small shifts are ignored until the drag has begun, so an unsteady click does not change the
    // region. `last` stays put meanwhile, so slow movement adds up and still starts the drag.
    if (!impl->moved && d.manhattanLength() < 2) return;
    impl->last = e->position();
    Guarded([&] {
      if (!impl->moved) {
        impl->moved = true;
        // Runs once per drag: a move in progress reports its end first, then the drag announces
        // its own change, which the release closes.
        impl->StopAnimation(true);
        self->RegionWillChange(false);
      }
      double size = mercator::WorldSize(self->zoom_);
      // The content follows the pointer, so the centre goes the opposite way.
      double u = mercator::LongitudeToUnit(self->center_.longitude) - d.x() / size;
      double v = mercator::LatitudeToUnit(self->center_.latitude) - d.y() / size;
      impl->SetCenterUnit(u, v);
      impl->Update();
    });
  };
  w->release = [impl](QMouseEvent*) {
    MapView* self = impl->self;
    bool moved = impl->dragging && impl->moved;
    // Reset before the event is raised, so a handler finds the drag already over.
    impl->dragging = impl->moved = false;
    if (self && moved) Guarded([self] { self->RegionDidChange(false); });
  };
  w->wheel = [impl](QWheelEvent* e) {
    MapView* self = impl->self;
    if (!self) return;
    // Qt gives 120 units for one notch of a common wheel. A notch changes the zoom by half a
    // level, and finer devices give fractions of that.
    double steps = e->angleDelta().y() / 120.0;
    if (steps == 0) return;
    QPointF pos = e->position();
    Guarded([&] {
      // The coordinate under the pointer stays under it.
      MapCoordinate under = self->ConvertPointToCoordinate({pos.x(), pos.y()});
      double zoom = std::clamp(self->zoom_ + steps * 0.5, mercator::kMinZoom, mercator::kMaxZoom);
      double size = mercator::WorldSize(zoom);
      // ConvertPointToCoordinate solved for the centre at the new zoom, with the coordinate under
      // the pointer held fixed.
      double u = mercator::LongitudeToUnit(under.longitude) - (pos.x() - impl->Width() / 2) / size;
      double v = mercator::LatitudeToUnit(under.latitude) - (pos.y() - impl->Height() / 2) / size;
      impl->StopAnimation(true);
      self->RegionWillChange(false);
      self->zoom_ = zoom;
      impl->SetCenterUnit(u, v);
      impl->Update();
      self->RegionDidChange(false);
    });
  };
  Attach(w);
  w->setFocusPolicy(Qt::TabFocus);
  w->setFocusProxy(impl_->zoomIn);
}

MapView::~MapView() {
  if (impl_) {
    impl_->StopAnimation(false);
    // The loader is shared and may outlive the map, so requests still open are withdrawn here.
    impl_->CancelAll();
    if (impl_->location && showsUserLocation_) impl_->location->Stop();
  }
}

// Cuts the widget loose from the control: its pointer back and its handlers are cleared, and the
// zoom buttons' clicks are disconnected. Later calls to Update or PlaceZoomKeys then have no
// widget and do nothing.
void MapView::Detach() {
  if (impl_->widget) {
    impl_->widget->owner = nullptr;
    impl_->widget->press = nullptr;
    impl_->widget->move = nullptr;
    impl_->widget->release = nullptr;
    impl_->widget->wheel = nullptr;
    impl_->widget->resized = nullptr;
    impl_->widget = nullptr;
    for (ZoomKey* key : {impl_->zoomIn, impl_->zoomOut})
      if (key) QObject::disconnect(key, &QAbstractButton::clicked, nullptr, nullptr);
    impl_->zoomIn = impl_->zoomOut = nullptr;
  }
  impl_->StopAnimation(false);
  *impl_->alive = false;
  // Dropping the old token makes frames, tiles, positions and addresses still on their way return
  // without acting.
  impl_->alive = std::make_shared<bool>(false);
}

MapRegion MapView::Region() const {
  return {center_, mercator::SpanForZoom(center_, zoom_, impl_->Width(), impl_->Height())};
}

// The view shows at least the requested span as far as the zoom limits allow. Its shape seldom
// matches, so Region may then report more in one direction.
void MapView::SetRegion(const MapRegion& region, bool animated) {
  MapCoordinate c = region.center;
  c.latitude = std::clamp(c.latitude, -mercator::kMaxLatitude, mercator::kMaxLatitude);
  double zoom = mercator::ZoomForSpan(c, region.span, impl_->Width(), impl_->Height());
  impl_->MoveTo(c, zoom, animated);
}

void MapView::SetCenterCoordinate(const MapCoordinate& center, bool animated) {
  MapCoordinate c = center;
  c.latitude = std::clamp(c.latitude, -mercator::kMaxLatitude, mercator::kMaxLatitude);
  // While a move is running, its final zoom is kept instead of the passing value on the screen.
  impl_->MoveTo(c, impl_->animating ? impl_->toZoom : zoom_, animated);
}

void MapView::ZoomBy(double levels) {
  // Counts from where a running move will end, so two quick steps from zoom 3 lead to 5 and not to
  // some level in between.
  double target = (impl_->animating ? impl_->toZoom : zoom_) + levels;
  MapCoordinate c = center_;
  if (impl_->animating) {
    double u = impl_->toU - std::floor(impl_->toU);
    c = {mercator::UnitToLatitude(impl_->toV), mercator::UnitToLongitude(u)};
  }
  // Lands on whole levels, where tiles are drawn at their own size: one step in from 3.5 gives
  // 4.5, which rounds to 5.
  impl_->MoveTo(c, std::round(target), true);
}

bool MapView::IsAnimating() const { return impl_->animating; }

MapCoordinate MapView::ConvertPointToCoordinate(const MapPoint& p) const {
  double size = mercator::WorldSize(zoom_);
  double u = mercator::LongitudeToUnit(center_.longitude) + (p.x - impl_->Width() / 2) / size;
  double v = mercator::LatitudeToUnit(center_.latitude) + (p.y - impl_->Height() / 2) / size;
  return {mercator::UnitToLatitude(v), mercator::UnitToLongitude(u)};
}

MapPoint MapView::ConvertCoordinateToPoint(const MapCoordinate& c) const {
  double size = mercator::WorldSize(zoom_);
  double du = mercator::LongitudeToUnit(c.longitude) - mercator::LongitudeToUnit(center_.longitude);
  // With the centre at 170 and the coordinate at -170 the difference is -0.944, which becomes
  // 0.056: the point appears 20 degrees to the right instead of far off to the left.
  du -= std::round(du);  // the copy of the world nearest the centre
  double dv = mercator::LatitudeToUnit(c.latitude) - mercator::LatitudeToUnit(center_.latitude);
  return {impl_->Width() / 2 + du * size, impl_->Height() / 2 + dv * size};
}

void MapView::SetType(MapType type) {
  if (type == type_) return;
  // The type is part of the tile key, so cached tiles of the old type remain valid for switching
  // back, and the next picture asks for those of the new one.
  type_ = type;
  impl_->Update();
}

void MapView::SetShowsScale(bool b) {
  showsScale_ = b;
  impl_->Update();
}
void MapView::SetShowsZoomControls(bool b) {
  showsZoomControls_ = b;
  impl_->PlaceZoomKeys();
  impl_->Update();
}
void MapView::SetShowsCompass(bool b) {
  showsCompass_ = b;
  impl_->Update();
}

void MapView::AddAnnotation(const MapAnnotation& a) {
  annotations_.push_back(a);
  impl_->Update();
}

void MapView::RemoveAllAnnotations() {
  annotations_.clear();
  impl_->labels.clear();
  impl_->Update();
}

void MapView::SetShowsUserLocation(bool b) {
  if (b == showsUserLocation_) return;
  // Set before Start, whose callbacks test it, so a position delivered during that call is
  // accepted.
  showsUserLocation_ = b;
  if (!b) {
    if (impl_->location) impl_->location->Stop();
    // Forgets the last position, so that turning the display on again does not show an old one.
    userLocation_.reset();
    impl_->Update();
    return;
  }
  std::weak_ptr<bool> token = impl_->alive;
  if (!impl_->location) {
    // Reported through the clock and not at once, so the caller's statement finishes before the
    // event arrives. The setting is tested again because it may have been turned off in the
    // meantime.
    fw::CurrentClock().Schedule(0, [this, token] {
      if (token.lock() && showsUserLocation_) DidFailToLocateUser("No position source is available.");
    });
    return;
  }
  impl_->location->Start(
      [this, token](const MapCoordinate& c) {
        if (!token.lock() || !showsUserLocation_) return;
        Guarded([&] {
          userLocation_ = c;
          impl_->Update();
          DidUpdateUserLocation(c);
        });
      },
      [this, token](const std::string& message) {
        if (!token.lock() || !showsUserLocation_) return;
        Guarded([&] { DidFailToLocateUser(message); });
      });
}

void MapView::ShowAddress(const std::string& text) {
  if (!impl_->lookup) {
    SystemLog("Adresse introuvable : " + text);
    return;
  }
  std::weak_ptr<bool> token = impl_->alive;
  impl_->lookup->Lookup(text, [this, token, text](const MapAddressAnswer& answer) {
    if (!token.lock()) return;
    Guarded([&] {
      if (!answer.found) {
        SystemLog("Adresse introuvable : " + text +
                  (answer.description.empty() ? "" : " (" + answer.description + ")"));
        return;
      }
      MapSpan span = answer.span;
      // ZoomForSpan sets no limit for a span that is not positive, so an answer without a usable
      // size would otherwise jump to the closest zoom.
      if (span.latitudeDelta <= 0 || span.longitudeDelta <= 0) span = {kAddressSpan, kAddressSpan};
      SetRegion({answer.coordinate, span}, true);
    });
  });
}

void MapView::SetTileLoader(std::shared_ptr<MapTileLoader> loader) {
  // Comes before the exchange, because the pending ids belong to the old loader. The cached and
  // failed tiles go as well, since their keys do not say which loader they came from.
  impl_->CancelAll();
  impl_->loader = std::move(loader);
  impl_->tiles.clear();
  impl_->lru.clear();
  impl_->failed.clear();
  impl_->Update();
}

void MapView::SetLocationSource(std::shared_ptr<MapLocationSource> source) {
  // A source runs only while the location is shown, so at other times there is nothing to stop.
  if (impl_->location && showsUserLocation_) impl_->location->Stop();
  impl_->location = std::move(source);
}

void MapView::SetAddressLookup(std::shared_ptr<MapAddressLookup> lookup) { impl_->lookup = std::move(lookup); }

size_t MapView::PendingTileCount() const { return impl_->pending.size(); }
size_t MapView::CachedTileCount() const { return impl_->tiles.size(); }

// Draws from the bottom up: background, tiles, graticule, the user's position, pins, and last the
// scale, compass, zoom controls and attribution. It also steers the loading, since the tiles
// missing from the picture decide what is requested and what is cancelled.
void MapView::Paint(QPainter& p, int w, int h) {
  Impl& m = *impl_;
  p.setRenderHint(QPainter::Antialiasing, true);

  p.fillRect(QRect(0, 0, w, h), QColor(0xB8, 0xB8, 0xB8));  // beyond the world's top and bottom

  const Impl::TileRange r = Impl::TilesOfView(center_, zoom_, w, h);
  const double tilePx = r.tilePx, left = r.left, top = r.top;
  const int layers = m.LayerCount();
  // Tiles at (nearly) their own size are copied pixel for pixel, which is much cheaper than
  // smooth scaling and looks the same.
  bool unscaled = std::abs(tilePx - mercator::kTileSize) < 0.5;
  p.setRenderHint(QPainter::SmoothPixmapTransform, !unscaled);

  std::unordered_set<uint64_t> wanted;
  QPainterPath missing;
  // Base layer first, then the overlay, so labels are never covered by a neighbouring tile.
  for (int layer = 0; layer < layers; ++layer) {
    for (int64_t ty = r.ty0; ty <= r.ty1; ++ty) {
      for (int64_t tx = r.tx0; tx <= r.tx1; ++tx) {
        QRectF square(tx * tilePx - left, ty * tilePx - top, tilePx, tilePx);
        const QPixmap* pm = m.Tile(Impl::KeyAt(type_, layer, r, tx, ty), wanted);
        if (pm && unscaled)
          p.drawPixmap(QPointF(std::round(square.left()), std::round(square.top())), *pm);
        else if (pm)
          p.drawPixmap(square, *pm, QRectF(pm->rect()));
        else if (layer == 0)
          missing.addRect(square.adjusted(-0.5, -0.5, 0.5, 0.5));
      }
    }
  }
  // Must wait until both layers have been gone through; after the first alone, the overlay's
  // requests would look unwanted.
  m.CancelUnwanted(wanted);
  // Sets the cache bound: 5 columns by 4 rows in 2 layers are 40 squares, so up to 80 tiles are
  // kept. Trimming follows because a smaller view lowers the bound.
  m.screenTiles = static_cast<size_t>(std::max<int64_t>(0, r.ty1 - r.ty0 + 1) * (r.tx1 - r.tx0 + 1) * layers);
  m.Trim();
  if (!missing.isEmpty()) m.PaintGraticule(p, missing, left, top, r.worldPx, w, h);

  if (showsUserLocation_ && userLocation_) {
    MapPoint u = ConvertCoordinateToPoint(*userLocation_);
    QPointF c(u.x, u.y);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x7C, 0xF2, 50));
    p.drawEllipse(c, 18, 18);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 8, 8);
    p.setBrush(QColor(0x1E, 0x7C, 0xF2));
    p.drawEllipse(c, 6, 6);
    p.setBrush(Qt::NoBrush);
  }

  if (!annotations_.empty()) {
    QFont titleFont = MapTextFont(p.font(), kMapTextSize);
    titleFont.setBold(true);
    QFont subtitleFont = MapTextFont(p.font(), kMapSmallTextSize);
    Impl::PinFonts fonts(titleFont, subtitleFont);
    // Other fonts (the desktop's font changed) draw the labels anew.
    QString fontsKey = titleFont.key() + '\n' + subtitleFont.key();
    // The labels' keys hold only the texts, so a change of font would go unnoticed without this
    // comparison.
    if (fontsKey != m.labelFonts) {
      m.labels.clear();
      m.labelFonts = fontsKey;
    }
    qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    for (const auto& a : annotations_) {
      MapPoint pt = ConvertCoordinateToPoint(a.coordinate);
      // Pins slightly outside the view are still drawn, because the marker stands above its point
      // and the label spreads to both sides and below.
      if (pt.x < -150 || pt.x > w + 150 || pt.y < -40 || pt.y > h + 60) continue;
      m.PaintPin(p, QPointF(pt.x, pt.y), a, fonts, dpr);
    }
  }

  if (showsScale_) m.PaintScale(p, h);
  if (showsCompass_) m.PaintCompass(p, w);
  if (showsZoomControls_) m.PaintZoomControls(p, w, h);
  m.PaintAttribution(p, w, h);
}

}  // namespace fw::ui
