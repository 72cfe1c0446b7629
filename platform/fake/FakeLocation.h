#pragma once
// Scriptable location service for tests. Events go through fw::CurrentClock().Schedule, so
// they arrive only while events are pumped; the access status, its scheduled changes and the
// observations of starts are FakeAuthorization's.
#include <cstdint>
#include <memory>
#include <optional>

#include "FakeAuthorization.h"
#include "platform/Location.h"

namespace platform {

class FakeLocationManager;

class FakeLocationService : public LocationService, public FakeAuthorization<FakeLocationManager> {
 public:
  // Script.
  bool available = true;
  bool enabled = true;
  std::optional<LocationFix> heldFix;       // what Location() gives
  std::optional<LocationFix> freshFix;      // delivered after StartUpdatingLocation...
  int64_t fixAfterMs = 500;                 // ...this long after, while authorised
  std::optional<LocationError> freshError;  // delivered instead of a fix when set
  int64_t errorAfterMs = 500;

  // Observations.
  int managersCreated = 0;
  size_t LiveManagers() const { return LiveCount(); }

  int64_t AuthorizationStatus() override { return ReadStatus(); }
  bool LocationServicesAvailable() override { return available; }
  bool LocationServicesEnabled() override { return enabled; }
  std::unique_ptr<LocationManager> CreateManager() override;
};

class FakeLocationManager : public LocationManager {
 public:
  explicit FakeLocationManager(FakeLocationService& service);
  ~FakeLocationManager() override;

  void StartUpdatingLocation() override;
  void StopUpdatingLocation() override;
  std::optional<LocationFix> Location() override { return service_.heldFix; }
  void SetDesiredAccuracy(double metres) override { desiredAccuracy = metres; }
  void SetDistanceFilter(double metres) override { distanceFilter = metres; }

  bool updating = false;
  double desiredAccuracy = 0;
  double distanceFilter = -1;

 private:
  void CancelPending();
  FakeLocationService& service_;
  int64_t pending_ = 0;
  std::optional<LocationFix> previous_;
};

}  // namespace platform
