#pragma once
// Map tiles (square raster images addressed by zoom level z and tile column x and row y),
// fetched from the tile source's server through the HTTP service and kept in a disk cache
// that honours the server's cache headers. Answers are delivered on the event thread, while
// events are pumped, never inside the call.
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class TileSource {
  Standard = 0,      // street map
  Satellite = 1,     // aerial imagery
  HybridLabels = 2,  // labels drawn over the imagery
};

class MapTileService {
 public:
  virtual ~MapTileService() = default;
  // Starts fetching a tile; `done` runs once with the image file's bytes, or with empty bytes
  // when the tile cannot be had (no network, refused, not an answer of 200, a body that is no
  // image). Returns an id.
  virtual int64_t FetchTile(TileSource source, int zoom, int64_t x, int64_t y,
                            std::function<void(const std::string& imageBytes)> done) = 0;
  // The tile is no longer wanted: `done` does not run.
  virtual void Cancel(int64_t id) = 0;
  // The text the source's terms ask to be shown on the map.
  virtual std::string Attribution(TileSource source) = 0;
};

}  // namespace platform
