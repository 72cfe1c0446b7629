#pragma once
// The launcher's whole work: read the configuration once, evaluate every set's trigger in
// file order, open the items of the sets whose trigger holds, then quit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Configuration.h"
#include "GPSLocationManager.h"
#include "fw/Clock.h"
#include "fw/Variant.h"
#include "platform/AppLaunch.h"

class AppLauncher {
 public:
  // Logs, loads the configuration, starts the 5000 ms timer and runs the first pass. Tests
  // of the whole program shorten the timer with LMLAUNCHER_TIMER_PERIOD_MS (milliseconds).
  AppLauncher();
  virtual ~AppLauncher();
  AppLauncher(const AppLauncher&) = delete;
  AppLauncher& operator=(const AppLauncher&) = delete;

  // The configuration of a parsed JSON document (raises on a shape error). The document is
  // taken over and let go while it is read.
  virtual launcher::Configuration ParseJSONToDictionary(fw::Variant json);
  void TimerCheck();
  // One evaluation pass; quits with exit code 0 when a configuration is loaded.
  void CheckAllTriggers();
  bool IsTriggerActivated(int64_t triggerIndex, const launcher::LoginSet& set);
  bool CheckWiFiTrigger(const launcher::LoginSet& set);
  bool CheckGPSTrigger(const launcher::LoginSet& set);
  void ExecuteSet(const launcher::LoginSet& set);
  void HandleAuthorizationChange(int64_t status);
  void WaitForLocationAuthorization();

  // The manager of fresh fixes (created by the first fresh request of the run).
  std::unique_ptr<GPSLocationManager> mGPSManager;

  // Called with the set's name and the item's name after every successful launch.
  using LaunchObserver = std::function<void(const std::string& setName, const std::string& itemName)>;
  static void SetLaunchObserver(LaunchObserver observer);

  // Haversine distance in metres between two points in decimal degrees.
  static double CalculateDistance(double lat1, double lon1, double lat2, double lon2);

 private:
  void LoadConfiguration();
  // The body of CheckAllTriggers, from the preparation walk to the quit.
  void RunPass();
  std::string GetCurrentWiFiSSID();
  bool CheckEthernetTrigger();
  // Pumps events until `received` is set by a path monitor's answer, or for one second.
  void WaitForPath(const bool& received);
  bool CheckACPowerTrigger();
  bool CheckBatteryTrigger();
  bool CheckPowerSourceState(std::initializer_list<const char*> states);
  fw::Dictionary GetCurrentGPSLocation();
  fw::Dictionary GetFreshGPSLocation();
  void RecordLaunch(const std::string& setName, const std::string& itemName);
  void InitializeGPSManager();


  // Ends the running pass when the program has been asked to quit meanwhile: an event that
  // ran during a wait raised an exception that reached the unhandled-exception handler.
  // Called after every pumping of events inside a pass; CheckAllTriggers catches it.
  struct PassEnded {};
  static void EndPassIfQuitting();

  std::optional<launcher::Configuration> mConfiguration;
  std::string mLastWiFiSSID;
  std::optional<fw::Dictionary> mLastGPSLocation;
  fw::Timer mCheckTimer;
  std::unique_ptr<GPSLocationManager> gpsLocationManager;
  bool locationAuthorizationPending = false;
  bool locationAuthorizationReceived = false;

  // True while a pass runs: a timer tick inside one of its waits starts no second pass.
  bool mPassRunning = false;
  // Resolves while this object lives; location managers hold weak references to it.
  std::shared_ptr<AppLauncher*> mSelf;
};
