#pragma once
// Scriptable map tiles for tests: every tile is the same image (or none when `bytes` is
// empty), delivered through fw::CurrentClock().Schedule.
#include <map>
#include <string>
#include <vector>

#include "fw/Clock.h"
#include "platform/MapTiles.h"

namespace platform {

class FakeMapTiles : public MapTileService {
 public:
  struct Asked {
    TileSource source;
    int zoom;
    int64_t x, y;
  };
  // Script.
  std::string bytes;
  // Observations.
  std::vector<Asked> asked;
  std::vector<int64_t> cancelled;

  int64_t FetchTile(TileSource source, int zoom, int64_t x, int64_t y,
                    std::function<void(const std::string&)> done) override {
    asked.push_back({source, zoom, x, y});
    int64_t id = next_++;
    live_[id] = true;
    std::string b = bytes;
    fw::CurrentClock().Schedule(0, [this, id, done, b] {
      if (live_[id]) done(b);
    });
    return id;
  }
  void Cancel(int64_t id) override {
    cancelled.push_back(id);
    live_[id] = false;
  }
  std::string Attribution(TileSource source) override {
    return source == TileSource::Standard ? "(c) Fake streets" : "(c) Fake imagery";
  }

 private:
  int64_t next_ = 1;
  std::map<int64_t, bool> live_;
};

}  // namespace platform
