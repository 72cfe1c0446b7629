// Each set's trigger index and trigger parameters in mLoginSetsData.
#include "app/App.h"
#include "editor/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "store/ConfigurationFile.h"

using namespace store;

namespace {

// The set's record for a store: the existing one (changed in place) or a new one, not yet
// entered. Creates the missing model levels.
struct RecordSlot {
  fw::Dictionary sets;
  fw::Dictionary record;
};

RecordSlot ReachRecord(std::optional<fw::Dictionary>& model, const std::string& setName) {
  if (!model) model = fw::Dictionary();
  if (!model->HasKey(kLoginSets)) model->SetValue(kLoginSets, fw::Dictionary());
  RecordSlot slot{model->Value(kLoginSets).DictionaryValue(), fw::Dictionary()};
  if (slot.sets.HasKey(setName)) slot.record = slot.sets.Value(setName).DictionaryValue();
  return slot;
}

// The set's stored parameters, or nothing when any level is missing.
std::optional<fw::Dictionary> StoredParams(const std::optional<fw::Dictionary>& model, const std::string& setName) {
  if (!model || !model->HasKey(kLoginSets)) return std::nullopt;
  fw::Dictionary sets = model->Value(kLoginSets).DictionaryValue();
  if (!sets.HasKey(setName)) return std::nullopt;
  fw::Dictionary record = sets.Value(setName).DictionaryValue();
  if (!record.HasKey(kTriggerParams)) return std::nullopt;
  return record.Value(kTriggerParams).DictionaryValue();
}

}  // namespace

void Window1::SaveTriggerIndexForSet(const std::string& setName, int64_t triggerIndex) {
  try {
    RecordSlot slot = ReachRecord(mLoginSetsData, setName);
    if (triggerIndex < 1 || triggerIndex > 6) return;
    slot.record.SetValue(kTriggerIndex, triggerIndex);
    fw::SystemLog("✅ triggerIndex sauvé immédiatement: " + setName + " -> " + fw::Str(triggerIndex) + " (" +
                  GetTriggerName(triggerIndex) + ")");
    if (triggerIndex != 2 && triggerIndex != 4 && slot.record.HasKey(kTriggerParams)) {
      slot.record.Remove(kTriggerParams);
      fw::SystemLog("🗑️ triggerParams supprimés pour " + setName);
    }
    slot.sets.SetValue(setName, slot.record);
    App().SavedChange = false;
    UpdateSaveButtonState();
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveTriggerIndexForSet: " + fw::ExceptionMessage(e));
  }
}

void Window1::SaveWiFiSSID(const std::string& setName, const std::string& ssid) {
  try {
    RecordSlot slot = ReachRecord(mLoginSetsData, setName);
    fw::Dictionary params =
        slot.record.HasKey(kTriggerParams) ? slot.record.Value(kTriggerParams).DictionaryValue() : fw::Dictionary();
    params.SetValue("ssid", ssid);
    slot.record.SetValue(kTriggerParams, params);
    slot.sets.SetValue(setName, slot.record);
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveWiFiSSID: " + fw::ExceptionMessage(e));
  }
}

void Window1::SaveGPSCoords(const std::string& setName, const std::string& latitude, const std::string& longitude) {
  try {
    RecordSlot slot = ReachRecord(mLoginSetsData, setName);
    fw::Dictionary params =
        slot.record.HasKey(kTriggerParams) ? slot.record.Value(kTriggerParams).DictionaryValue() : fw::Dictionary();
    params.SetValue("latitude", latitude);
    params.SetValue("longitude", longitude);
    slot.record.SetValue(kTriggerParams, params);
    slot.sets.SetValue(setName, slot.record);
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur SaveGPSCoords: " + fw::ExceptionMessage(e));
  }
}

std::string Window1::GetStoredWiFiSSIDFromData(const std::string& setName) {
  try {
    std::optional<fw::Dictionary> params = StoredParams(mLoginSetsData, setName);
    if (!params || !params->HasKey("ssid")) return "";
    return params->Value("ssid").StringValue();
  } catch (const std::exception&) {
    fw::SystemLog("Erreur lors de la lecture du SSID WiFi pour " + setName);
    return "";
  }
}

std::optional<fw::Dictionary> Window1::GetStoredGPSCoordsFromData(const std::string& setName) {
  try {
    std::optional<fw::Dictionary> params = StoredParams(mLoginSetsData, setName);
    if (!params || !params->HasKey("latitude") || !params->HasKey("longitude")) return std::nullopt;
    fw::Dictionary coords;
    coords.SetValue("latitude", params->Value("latitude"));
    coords.SetValue("longitude", params->Value("longitude"));
    return coords;
  } catch (const std::exception&) {
    fw::SystemLog("Erreur lors de la lecture des coordonnées GPS pour " + setName);
    return std::nullopt;
  }
}

std::string Window1::GetWiFiSSIDForSet(const std::string& setName) { return GetStoredWiFiSSIDFromData(setName); }

std::optional<fw::Dictionary> Window1::GetGPSCoordsForSet(const std::string& setName) {
  return GetStoredGPSCoordsFromData(setName);
}
