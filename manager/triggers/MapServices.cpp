/*
 * Adapts the platform's tile, location and geocoding services to the interfaces the map control
 * expects. Tile requests are translated into a source per map type and layer, and an address
 * answer is reduced to one place. A location run first passes availability, settings and
 * permission checks, then owns a manager until Stop(). Its failures, early or late, reach the same
 * callback as text in the run's language.
 */
#include "triggers/MapServices.h"

#include <memory>
#include <string>

#include "fw/Clock.h"
#include "platform/Geocoder.h"
#include "platform/Location.h"
#include "platform/MapTiles.h"
#include "platform/Service.h"
#include "triggers/TriggersTexts.h"

namespace triggers {

namespace {

using fw::ui::MapType;

platform::TileSource SourceOf(MapType type, int layer) {
  switch (type) {
    case MapType::Standard: return platform::TileSource::Standard;
    case MapType::Satellite: return platform::TileSource::Satellite;
    // Layer 0 is the imagery and any other layer the labels; the other map types ignore the layer.
    // LayerCount and Attribution rely on this split.
    case MapType::Hybrid: return layer == 0 ? platform::TileSource::Satellite : platform::TileSource::HybridLabels;
  }
  return platform::TileSource::Standard;
}

class TileLoader : public fw::ui::MapTileLoader {
 public:
  int64_t LoadTile(const fw::ui::MapTileKey& key, std::function<void(const std::string&)> done) override {
    return platform::Get<platform::MapTileService>().FetchTile(SourceOf(key.type, key.layer), key.zoom, key.x, key.y,
                                                               std::move(done));
  }
  // A map destroyed after the tile service ended (its window goes with the Qt application)
  // has nothing left to cancel.
  void Cancel(int64_t id) override {
    if (auto* service = platform::Find<platform::MapTileService>()) service->Cancel(id);
  }
  int LayerCount(MapType type) override { return type == MapType::Hybrid ? 2 : 1; }
  // Each layer's credit; the hybrid map draws two sources and credits both (once when they
  // are the same text).
  std::string Attribution(MapType type) override {
    auto& service = platform::Get<platform::MapTileService>();
    std::string credit = service.Attribution(SourceOf(type, 0));
    if (type != MapType::Hybrid) return credit;
    std::string labels = service.Attribution(SourceOf(type, 1));
    // Credits "A" and "B" give "A · B"; a missing one leaves the other alone, without a separator.
    if (labels.empty() || labels == credit) return credit;
    return credit.empty() ? labels : credit + " · " + labels;
  }
};

// The text for a failure of the location service, in the run's language.
std::string LocationFailureText(int64_t code, bool fr) {
  namespace texts = triggers::texts;
  // A code not listed here still gets a text, the one for an unknown error.
  switch (code) {
    case platform::kLocationErrorAccessDenied: return texts::kLocationNotAllowed.Pick(fr);
    case platform::kLocationErrorServiceClosed: return texts::kLocationServiceClosed.Pick(fr);
    case platform::kLocationErrorUpdateTimeout: return texts::kLocationTimedOut.Pick(fr);
    default: return texts::kLocationUnknownError.Pick(fr);
  }
}

class LocationSource : public fw::ui::MapLocationSource {
 public:
  // langFR must hold a callable: Start() calls it without a check, and an empty std::function
  // would throw.
  explicit LocationSource(std::function<bool()> langFR) : langFR_(std::move(langFR)) {}
  ~LocationSource() override { Stop(); }

  void Start(std::function<void(const fw::ui::MapCoordinate&)> onPosition,
             std::function<void(const std::string&)> onFailure) override {
    // Ends an earlier run first, so at most one manager is active and a repeated Start() replaces
    // the callbacks.
    Stop();
    auto& service = platform::Get<platform::LocationService>();
    std::weak_ptr<bool> token = alive_;
    // Early failures go through the clock with a delay of 0 instead of being called from within
    // Start(). The weak token expires with this object, so a message scheduled before its
    // destruction is dropped.
    auto failLater = [token, onFailure](std::string message) {
      fw::CurrentClock().Schedule(0, [token, onFailure, message] {
        if (token.lock()) onFailure(message);
      });
    };
    namespace texts = triggers::texts;
    bool fr = langFR_();
    // The checks run before a manager is made, so each early return leaves manager_ null and
    // Stop() has nothing to do. Only denied and restricted end the run here; any other status goes
    // on to the manager.
    if (!service.LocationServicesAvailable()) return failLater(texts::kNoPositionSource.Pick(fr));
    if (!service.LocationServicesEnabled()) return failLater(texts::kLocationSwitchedOff.Pick(fr));
    int64_t status = service.AuthorizationStatus();
    if (status == platform::kAuthorizationDenied || status == platform::kAuthorizationRestricted)
      return failLater(texts::kLocationNotAllowed.Pick(fr));
    manager_ = service.CreateManager();
    // The handlers are set before updating starts, so the first report finds them. They capture
    // copies of the callbacks and not this object.
    manager_->onDidUpdate = [onPosition](const platform::LocationFix& fix,
                                         const std::optional<platform::LocationFix>&) {
      onPosition({fix.latitude, fix.longitude});
    };
    // The service's own description is in the system's language; ours follows the run's.
    manager_->onDidFailWithError = [onFailure, langFR = langFR_](const platform::LocationError& e) {
      // The language is asked for when the failure happens, so a change made since Start() is
      // followed.
      onFailure(LocationFailureText(e.code, langFR()));
    };
    manager_->SetDesiredAccuracy(platform::kLocationAccuracyBest);
    manager_->StartUpdatingLocation();
  }

  void Stop() override {
    // Makes Stop() harmless before a Start() and when repeated, which Start() and the destructor
    // both count on.
    if (!manager_) return;
    manager_->StopUpdatingLocation();
    manager_.reset();
  }

 private:
  std::function<bool()> langFR_;
  std::unique_ptr<platform::LocationManager> manager_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class AddressLookup : public fw::ui::MapAddressLookup {
 public:
  void Lookup(const std::string& text, std::function<void(const fw::ui::MapAddressAnswer&)> done) override {
    // Captures only the callback, so the answer can arrive after this object is gone.
    platform::Get<platform::Geocoder>().Search(text, [done](const platform::GeocodeAnswer& answer) {
      fw::ui::MapAddressAnswer out;
      for (const auto& place : answer.places) {
        // The first place with a position wins: if the first of three has none, the second is used
        // and the third is never looked at.
        if (!place.hasLocation) continue;
        out.found = true;
        out.coordinate = {place.latitude, place.longitude};
        out.span = {place.latitudeSpan, place.longitudeSpan};
        out.description = place.name;
        break;
      }
      // When nothing is found, the description carries the reason instead of a place name. An
      // error that came with a usable place is not passed on.
      if (!out.found) out.description = answer.error.empty() ? "no place found" : answer.error;
      done(out);
    });
  }
};

}  // namespace

std::shared_ptr<fw::ui::MapTileLoader> PlatformTileLoader() { return std::make_shared<TileLoader>(); }
std::shared_ptr<fw::ui::MapLocationSource> PlatformLocationSource(std::function<bool()> langFR) {
  return std::make_shared<LocationSource>(std::move(langFR));
}
std::shared_ptr<fw::ui::MapAddressLookup> PlatformAddressLookup() { return std::make_shared<AddressLookup>(); }

}  // namespace triggers
