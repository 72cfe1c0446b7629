#pragma once
// MapView: a slippy map of square raster tiles (z/x/y) in the Web-Mercator projection,
// drawn by the control itself: tiles (a plain background with a graticule where a tile is
// missing), pins with a title and a subtitle, the user's position as a dot, a scale bar, a
// compass mark, zoom buttons and the tile source's attribution.
//
// The user drags the map with the primary button, zooms with the wheel or the buttons; code
// shows a region (a centre and a span in degrees), animated or not. Animations run on the
// framework clock (fw::CurrentClock), so tests finish them by pumping a virtual clock.
//
// The control fetches nothing itself: its tiles come from a MapTileLoader, the user's position
// from a MapLocationSource and address look-ups from a MapAddressLookup, which the program
// hands over (the platform's services sit behind them). Without a tile loader every tile
// square shows the graticule.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/ui/Control.h"
#include "fw/ui/Event.h"

class QPainter;

namespace fw::ui {

struct MapCoordinate {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

struct MapSpan {
  double latitudeDelta = 0;   // degrees
  double longitudeDelta = 0;  // degrees
};

struct MapRegion {
  MapCoordinate center;
  MapSpan span;
};

struct MapPoint {
  double x = 0;
  double y = 0;
};

// A pin on the map.
struct MapAnnotation {
  MapCoordinate coordinate;
  std::string title;
  std::string subtitle;
};

// The map types, numbered as the map-type choice is.
enum class MapType { Standard = 0, Satellite = 1, Hybrid = 2 };

// The Web-Mercator projection of square 256-point tiles. "World" points measure the whole
// map at a zoom level z: it is 256 * 2^z points wide and high, x growing eastwards from
// longitude -180 and y southwards from latitude +kMaxLatitude. Zoom levels may have a
// fraction (the map is then drawn from the nearest whole level's tiles, scaled).
namespace mercator {
inline constexpr double kTileSize = 256.0;
// The latitude at which the square world ends (the projection's y = 0).
inline constexpr double kMaxLatitude = 85.05112877980659;
inline constexpr double kMinZoom = 0.0;
inline constexpr double kMaxZoom = 19.0;

double WorldSize(double zoom);
// Latitudes beyond +-kMaxLatitude are clamped to it.
MapPoint CoordinateToWorld(const MapCoordinate& c, double zoom);
// x is taken modulo the world width (the longitude comes back in [-180, 180)); y is clamped
// to the world.
MapCoordinate WorldToCoordinate(const MapPoint& p, double zoom);
// The zoom level at which `span` around `center` just fits a view of that many points
// (the larger of the two deltas, in the projection, decides), clamped to kMinZoom..kMaxZoom.
double ZoomForSpan(const MapCoordinate& center, const MapSpan& span, double viewWidth, double viewHeight);
// The span a view of that size shows around `center` at `zoom`.
MapSpan SpanForZoom(const MapCoordinate& center, double zoom, double viewWidth, double viewHeight);
// Ground metres per point at that latitude and zoom (WGS-84 equatorial radius).
double MetresPerPoint(double latitude, double zoom);
// The tile holding a coordinate at a whole zoom level.
void TileOf(const MapCoordinate& c, int zoom, int64_t& tileX, int64_t& tileY);
}  // namespace mercator

// Where the map's tiles come from. `layer` is 0 for a map type's base tiles and 1 for the
// labels drawn over the imagery of the hybrid type.
struct MapTileKey {
  MapType type = MapType::Standard;
  int layer = 0;
  int zoom = 0;
  int64_t x = 0;
  int64_t y = 0;
  bool operator==(const MapTileKey&) const = default;
};

class MapTileLoader {
 public:
  virtual ~MapTileLoader() = default;
  // Starts fetching a tile and returns an id; `done` runs later on the event loop with the
  // tile's image file (PNG, JPEG, ...), or with empty bytes when the tile cannot be had.
  virtual int64_t LoadTile(const MapTileKey& key, std::function<void(const std::string& imageBytes)> done) = 0;
  // The tile is no longer wanted: its `done` may or may not run.
  virtual void Cancel(int64_t id) = 0;
  // How many layers the type has (1, or 2 for imagery with a labels overlay).
  virtual int LayerCount(MapType type) = 0;
  // The text the tile source asks to be shown on the map, e.g. "(c) The Map Makers".
  virtual std::string Attribution(MapType type) = 0;
};

// The user's own position.
class MapLocationSource {
 public:
  virtual ~MapLocationSource() = default;
  // Starts reporting; the callbacks run on the event loop only, never inside Start.
  virtual void Start(std::function<void(const MapCoordinate&)> onPosition,
                     std::function<void(const std::string& message)> onFailure) = 0;
  virtual void Stop() = 0;
};

// Free-text look-up of a place.
struct MapAddressAnswer {
  bool found = false;
  MapCoordinate coordinate;
  MapSpan span;             // what to show around it; 0 uses the default look-up span
  std::string description;  // what was found, or why nothing was
};
class MapAddressLookup {
 public:
  virtual ~MapAddressLookup() = default;
  // Looks the text up; `done` runs later on the event loop, exactly once.
  virtual void Lookup(const std::string& text, std::function<void(const MapAddressAnswer&)> done) = 0;
};

class MapView : public Control {
 public:
  MapView(Window& owner, const std::string& name);
  ~MapView() override;

  // How long an animated move takes, in milliseconds.
  static constexpr int64_t kAnimationMs = 250;
  // The span shown around a place found by ShowAddress when the look-up gives none.
  static constexpr double kAddressSpan = 0.05;

  // --- Region ---
  MapRegion Region() const;
  MapCoordinate CenterCoordinate() const { return center_; }
  double Zoom() const { return zoom_; }
  // Shows the region: its centre in the middle of the view, zoomed so that the whole span
  // fits. RegionWillChange and RegionDidChange bracket the move; animated moves end after
  // kAnimationMs on the framework clock (a move started meanwhile ends the earlier one).
  // Showing the region already shown changes nothing and raises nothing.
  void SetRegion(const MapRegion& region, bool animated);
  void SetCenterCoordinate(const MapCoordinate& center, bool animated);
  // Zooms by whole steps around the centre (the zoom buttons), animated.
  void ZoomBy(double levels);
  bool IsAnimating() const;

  // --- Conversions between view points (from the control's top-left) and coordinates ---
  MapCoordinate ConvertPointToCoordinate(const MapPoint& p) const;
  MapPoint ConvertCoordinateToPoint(const MapCoordinate& c) const;

  // --- Look ---
  MapType Type() const { return type_; }
  void SetType(MapType type);
  bool ShowsScale() const { return showsScale_; }
  void SetShowsScale(bool b);
  bool ShowsZoomControls() const { return showsZoomControls_; }
  void SetShowsZoomControls(bool b);
  bool ShowsCompass() const { return showsCompass_; }
  void SetShowsCompass(bool b);
  // Kept for the callers that set them; raster tiles carry their points of interest and
  // buildings in the image, so they change nothing drawn.
  bool ShowsPointsOfInterest() const { return showsPointsOfInterest_; }
  void SetShowsPointsOfInterest(bool b) { showsPointsOfInterest_ = b; }
  bool ShowsBuildings() const { return showsBuildings_; }
  void SetShowsBuildings(bool b) { showsBuildings_ = b; }

  // --- Pins ---
  const std::vector<MapAnnotation>& Annotations() const { return annotations_; }
  void AddAnnotation(const MapAnnotation& a);
  void RemoveAllAnnotations();

  // --- The user's position ---
  // True starts the location source; without one DidFailToLocateUser follows at the next
  // pumping of events. The position, once known, is drawn as a dot and reported by
  // DidUpdateUserLocation at every update.
  bool ShowsUserLocation() const { return showsUserLocation_; }
  void SetShowsUserLocation(bool b);
  const std::optional<MapCoordinate>& UserLocation() const { return userLocation_; }

  // --- Address look-up ---
  // Hands the text to the address look-up; a place found moves the map there (animated),
  // no answer leaves the map where it is and logs it. Without a look-up nothing is found.
  void ShowAddress(const std::string& text);

  // --- Services ---
  void SetTileLoader(std::shared_ptr<MapTileLoader> loader);
  void SetLocationSource(std::shared_ptr<MapLocationSource> source);
  void SetAddressLookup(std::shared_ptr<MapAddressLookup> lookup);
  // Tiles asked for and not yet answered.
  size_t PendingTileCount() const;
  // Decoded tiles kept in memory.
  size_t CachedTileCount() const;

  // --- Events ---
  Event<void(bool animated)> RegionWillChange;
  Event<void(bool animated)> RegionDidChange;
  Event<void(const MapCoordinate& position)> DidUpdateUserLocation;
  Event<void(const std::string& message)> DidFailToLocateUser;
  // A mouse button went down at (x, y) in view points; `button` is 0 for the primary button
  // with no modifier key held, 1 for the secondary button, 2 for the middle one and 3 for the
  // primary button with a modifier key. True consumes the press: no drag starts.
  Event<bool(int64_t x, int64_t y, int64_t button)> MouseDown;

  // Paints the whole view (the widget's paint event; benchmarks paint into an image).
  void Paint(QPainter& painter, int width, int height);

 protected:
  void Detach() override;

 private:
  struct Impl;
  friend struct Impl;
  std::unique_ptr<Impl> impl_;
  MapCoordinate center_{48.85679, 2.351077};
  double zoom_ = 2;
  MapType type_ = MapType::Standard;
  bool showsScale_ = false, showsZoomControls_ = false, showsCompass_ = false;
  bool showsPointsOfInterest_ = false, showsBuildings_ = false;
  bool showsUserLocation_ = false;
  std::optional<MapCoordinate> userLocation_;
  std::vector<MapAnnotation> annotations_;
};

}  // namespace fw::ui
