// Each set's trigger index and trigger parameters in mLoginSetsData, through the set model.
#include "store/SetModel.h"
#include "window/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "store/ConfigurationFile.h"

using namespace store;

// When the model reports nothing stored, the function returns before the log and the unsaved state
// are touched. Otherwise SavedChange becomes false, the opposite of what a successful load or save
// sets, and the save button is updated after it.
void Window1::SaveTriggerIndexForSet(const std::string& setName, int64_t triggerIndex) {
  try {
    SetModel::TriggerIndexChange change = Sets().SetTriggerIndex(setName, triggerIndex);
    if (!change.stored) return;
    fw::SystemLog("✅ triggerIndex sauvé immédiatement: " + setName + " -> " + fw::Str(triggerIndex) + " (" +
                  GetTriggerName(triggerIndex) + ")");
    if (change.paramsRemoved) fw::SystemLog("🗑️ triggerParams supprimés pour " + setName);
    State().SavedChange = false;
    UpdateSaveButtonState();
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveTriggerIndexForSet: " + fw::ExceptionMessage(e));
  }
}

// Merges the SSID under the key that GetTriggerParameters reads for a WiFi trigger. A failure is
// logged and not passed on, so the caller gets no sign of it.
void Window1::SaveWiFiSSID(const std::string& setName, const std::string& ssid) {
  try {
    Sets().MergeTriggerParams(setName, {{kSsid, ssid}});
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveWiFiSSID: " + fw::ExceptionMessage(e));
  }
}

// Both coordinates go into one merge, as the texts given.
void Window1::SaveGPSCoords(const std::string& setName, const std::string& latitude, const std::string& longitude) {
  try {
    Sets().MergeTriggerParams(setName, {{kLatitude, latitude}, {kLongitude, longitude}});
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveGPSCoords: " + fw::ExceptionMessage(e));
  }
}

// A failed read gives the same empty text as a missing SSID would, and GetTriggerParameters then
// leaves the key out.
std::string Window1::GetStoredWiFiSSIDFromData(const std::string& setName) {
  try {
    return Sets().StoredSSID(setName);
  } catch (const std::exception&) {
    fw::SystemLog("Erreur lors de la lecture du SSID WiFi pour " + setName);
    return "";
  }
}

// A failed read gives no value; GetTriggerParameters treats that like an empty dictionary and adds
// no coordinates.
std::optional<fw::Dictionary> Window1::GetStoredGPSCoordsFromData(const std::string& setName) {
  try {
    return Sets().StoredGPSCoords(setName);
  } catch (const std::exception&) {
    fw::SystemLog("Erreur lors de la lecture des coordonnées GPS pour " + setName);
    return std::nullopt;
  }
}

// GetTriggerParameters reads through this and the GPS counterpart below, so parameters rebuilt
// while a set is stored come from what the model already holds, not from the window's controls.
std::string Window1::GetWiFiSSIDForSet(const std::string& setName) { return GetStoredWiFiSSIDFromData(setName); }

std::optional<fw::Dictionary> Window1::GetGPSCoordsForSet(const std::string& setName) {
  return GetStoredGPSCoordsFromData(setName);
}
