#pragma once
// A location manager that records the fixes and errors it receives and forwards
// authorisation changes to the AppLauncher it refers to.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Location.h"

class AppLauncher;

class GPSLocationManager {
 public:
  GPSLocationManager();
  ~GPSLocationManager();
  GPSLocationManager(const GPSLocationManager&) = delete;
  GPSLocationManager& operator=(const GPSLocationManager&) = delete;

  std::optional<platform::LocationFix> CurrentLocation;
  bool LocationReady = false;
  std::string LocationError;
  bool HasReceivedLocation = false;
  // The AppLauncher that receives authorisation changes; empty on the fresh-fix manager.
  std::weak_ptr<AppLauncher*> AppLauncherRef;

  void Reset();
  void StartUpdatingLocation();
  void StopUpdatingLocation();

 private:
  void didUpdate(const platform::LocationFix& newFix);
  void didFailWithError(const platform::LocationError& error);
  void didChangeAuthorizationStatus(int64_t status);

  std::unique_ptr<platform::LocationManager> mManager;
};
