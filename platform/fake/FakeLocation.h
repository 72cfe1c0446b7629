#pragma once
// Scriptable location service for tests. Events go through fw::CurrentClock().Schedule, so
// they arrive only while events are pumped.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/Location.h"

namespace platform {

class FakeLocationManager;

class FakeLocationService : public LocationService {
 public:
  ~FakeLocationService() override;

  // Script.
  int64_t status = kAuthorizationAuthorized;
  bool available = true;
  bool enabled = true;
  std::optional<LocationFix> heldFix;       // what Location() gives
  std::optional<LocationFix> freshFix;      // delivered after StartUpdatingLocation...
  int64_t fixAfterMs = 500;                 // ...this long after, while authorised
  std::optional<LocationError> freshError;  // delivered instead of a fix when set
  int64_t errorAfterMs = 500;
  bool failCreate = false;  // CreateManager throws

  // At `afterMs` from now: the status becomes `newStatus` and every live manager receives
  // didChangeAuthorizationStatus with it.
  void ScheduleAuthorizationChange(int64_t newStatus, int64_t afterMs);

  // Observations.
  int managersCreated = 0;
  int startCalls = 0;
  int stopCalls = 0;
  int promptsShown = 0;  // starts made while the status was not determined
  int statusReads = 0;
  size_t LiveManagers() const { return managers_.size(); }

  int64_t AuthorizationStatus() override;
  bool LocationServicesAvailable() override { return available; }
  bool LocationServicesEnabled() override { return enabled; }
  std::unique_ptr<LocationManager> CreateManager() override;

 private:
  friend class FakeLocationManager;
  std::set<FakeLocationManager*> managers_;
  std::vector<int64_t> scheduled_;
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
