#pragma once
// myLocationManager: the Wi-Fi name dialog's helper while it waits for access to the
// network name. Starting it asks the system for that access (the request that makes the
// system ask the user while the access is undecided) and starts a location manager; the
// answer, a fix or a location failure end the dialog's wait. Events arrive only while
// events are pumped, and change the dialog only while it waits.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Location.h"
#include "platform/WiFiNameAccess.h"

class Wnd_Inputbox;

class myLocationManager {
 public:
  // Makes the access request and the location manager and connects their events.
  myLocationManager();
  ~myLocationManager();
  myLocationManager(const myLocationManager&) = delete;
  myLocationManager& operator=(const myLocationManager&) = delete;

  // The dialog that made this manager and owns it; set once, right after construction.
  Wnd_Inputbox* parentWindow = nullptr;

  void startUpdatingLocation();
  void stopUpdatingLocation();

  // ---- Events ----
  // New locations: the wait ends with the current access status.
  void didUpdateLocations(const std::vector<platform::LocationFix>& locations);
  // A location failure: code 0 (access denied) counts as denied (2), any other as 999.
  void didFailWithError(const platform::LocationError& error);
  // The access status changed: the wait ends with it.
  void didChangeAuthorizationStatus(int64_t status);

 private:
  std::unique_ptr<platform::WiFiNameAccessRequest> access_;
  std::unique_ptr<platform::LocationManager> location_;
};
