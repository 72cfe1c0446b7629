/*
 * Wraps a platform location manager and turns its callbacks into fields that a waiting caller
 * polls while it pumps events. A fix or an error sets LocationReady and stops the updates, so each
 * start yields one answer. Call Reset before reusing the object for another request. Authorization
 * changes bypass these fields and go to the AppLauncher, if one is attached.
 */
#include "GPSLocationManager.h"

#include "AppLauncher.h"
#include "DateText.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "platform/Service.h"

GPSLocationManager::GPSLocationManager() {
  mManager = platform::Get<platform::LocationService>().CreateManager();
  if (!mManager) throw fw::NilObject();
  mManager->SetDesiredAccuracy(platform::kLocationAccuracyBest);
  mManager->SetDistanceFilter(0);
  // The callbacks capture this, so the object must stay at its address; its copy operations are
  // deleted.
  mManager->onDidUpdate = [this](const platform::LocationFix& newFix, const std::optional<platform::LocationFix>&) {
    didUpdate(newFix);
  };
  mManager->onDidFailWithError = [this](const platform::LocationError& error) { didFailWithError(error); };
  mManager->onDidChangeAuthorizationStatus = [this](int64_t status) { didChangeAuthorizationStatus(status); };
}

GPSLocationManager::~GPSLocationManager() = default;

// A LocationReady left over from an earlier request would end the next wait at once, with the old
// result.
void GPSLocationManager::Reset() {
  CurrentLocation.reset();
  LocationReady = false;
  LocationError.clear();
  HasReceivedLocation = false;
}

void GPSLocationManager::StartUpdatingLocation() { mManager->StartUpdatingLocation(); }
void GPSLocationManager::StopUpdatingLocation() { mManager->StopUpdatingLocation(); }

void GPSLocationManager::didUpdate(const platform::LocationFix& newFix) {
  CurrentLocation = newFix;
  LocationReady = true;
  HasReceivedLocation = true;
  fw::SystemLog("GPS: Nouvelle localisation");
  fw::SystemLog("Latitude: " + fw::Str(newFix.latitude));
  fw::SystemLog("Longitude: " + fw::Str(newFix.longitude));
  fw::SystemLog("Accuracy: " + fw::Str(newFix.horizontalAccuracy));
  fw::SystemLog("Timestamp: " + launcher::LongDate(newFix.timestamp) + " " + launcher::LongTime(newFix.timestamp));
  if (HasReceivedLocation) mManager->StopUpdatingLocation();
}

void GPSLocationManager::didFailWithError(const platform::LocationError& error) {
  LocationError = error.localizedDescription;
  // Ready means answered, not located: callers tell an error from a fix by whether CurrentLocation
  // is set.
  LocationReady = true;
  fw::SystemLog("GPS Error:");
  fw::SystemLog(error.localizedDescription);
  if (!error.localizedFailureReason.empty()) fw::SystemLog(error.localizedFailureReason);
  if (!error.localizedRecoverySuggestion.empty()) fw::SystemLog(error.localizedRecoverySuggestion);
  mManager->StopUpdatingLocation();
}

void GPSLocationManager::didChangeAuthorizationStatus(int64_t status) {
  fw::SystemLog("GPSLocationManager: Changement d'autorisation détecté: " + fw::Str(status));
  // The lock fails when no AppLauncher was attached or it is being destroyed; the change is then
  // only logged.
  if (auto launcher = AppLauncherRef.lock()) (*launcher)->HandleAuthorizationChange(status);
}
