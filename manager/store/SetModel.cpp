/*
 * Reads and edits the sets inside the optional configuration dictionary that the model refers to
 * but does not own. Queries go through HasSets or Record and create nothing, while the storing
 * operations start from Sets, which makes the missing levels. Those operations then take a record,
 * stored or new, change it and put it back under the set's name; for a stored record the change
 * already reaches the model through the shared handle. StoreItems and RebuildTriggerParams also
 * derive the trigger parameters again from the stored index, through a function the caller
 * supplies.
 */
#include "store/SetModel.h"

#include <unordered_set>

#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/TriggerKind.h"
#include "store/ConfigurationFile.h"

namespace store {

// Each getter runs only after its kind has been checked. The number 0.5 gives true, but the text
// "1" gives false, as do nil, lists and dictionaries.
bool AsBoolean(const fw::Variant& v) {
  if (v.IsBoolean()) return v.BooleanValue();
  if (v.IsNumber()) return v.DoubleValue() != 0;
  if (v.IsText()) return fw::EqualsIgnoreCase(v.StringValue(), "true");
  return false;
}

// The order of these calls is the key order of the record, and IsItemRecord accepts only this
// order when a saved file is read back.
fw::Dictionary ItemRecord(const SetItem& item) {
  fw::Dictionary record;
  record.SetValue(kName, item.name);
  record.SetValue(kPath, item.path);
  record.SetValue(kType, item.type);
  record.SetValue(kDelay, item.delay);
  record.SetValue(kHideWindow, item.hideWindow);
  return record;
}

// Puts a different dictionary in place, so handles to the former one keep its content. Clear
// instead empties the same dictionary, which other holders of it notice.
void SetModel::Reset() { data_ = fw::Dictionary(); }

void SetModel::Clear() {
  if (!data_) data_ = fw::Dictionary();
  data_->RemoveAll();
}

void SetModel::ReplaceSets(const fw::Dictionary& sets) {
  if (!data_) data_ = fw::Dictionary();
  data_->SetValue(kLoginSets, sets);
}

bool SetModel::HasSets() const { return data_ && data_->HasKey(kLoginSets); }

// The returned handle is the stored dictionary itself, so entering or removing a set through it
// changes the model. Since a mere call can create the configuration, const queries test HasSets
// instead.
fw::Dictionary SetModel::Sets() {
  if (!data_) data_ = fw::Dictionary();
  if (!data_->HasKey(kLoginSets)) data_->SetValue(kLoginSets, fw::Dictionary());
  return data_->Value(kLoginSets).DictionaryValue();
}

std::vector<std::string> SetModel::Names() const {
  if (!HasSets()) return {};
  return data_->Value(kLoginSets).DictionaryValue().Keys();
}

bool SetModel::Has(const std::string& setName) const {
  return HasSets() && data_->Value(kLoginSets).DictionaryValue().HasKey(setName);
}

std::optional<fw::Dictionary> SetModel::Record(const std::string& setName) const {
  if (!HasSets()) return std::nullopt;
  fw::Dictionary sets = data_->Value(kLoginSets).DictionaryValue();
  if (!sets.HasKey(setName)) return std::nullopt;
  return sets.Value(setName).DictionaryValue();
}

bool SetModel::Remove(const std::string& setName) {
  if (!Has(setName)) return false;
  data_->Value(kLoginSets).DictionaryValue().Remove(setName);
  return true;
}

// Names are collected first and removed after the loop. With "Work" listed and "work" and "Home"
// stored, "work" stays through the folded comparison and "Home" is removed. An empty list removes
// every set.
std::vector<std::string> SetModel::KeepOnly(const std::vector<std::string>& listed) {
  std::vector<std::string> removed;
  if (!HasSets()) return removed;
  std::unordered_set<std::string> exact(listed.begin(), listed.end());
  std::unordered_set<std::string> folded;  // made once, when a key is not listed exactly
  bool foldedMade = false;
  fw::Dictionary sets = data_->Value(kLoginSets).DictionaryValue();
  for (const std::string& key : sets.Keys()) {
    if (exact.count(key)) continue;
    if (!foldedMade) {
      for (const std::string& name : listed) folded.insert(fw::CaseFoldKey(name));
      foldedMade = true;
    }
    if (!folded.count(fw::CaseFoldKey(key))) removed.push_back(key);
  }
  for (const std::string& name : removed) sets.Remove(name);
  return removed;
}

// The records are carried over as handles, not rebuilt. With A, B and C stored, B as the old name
// and A, X, C listed with row 1 renamed, the result is A, X holding B's record, and C. renamedRow
// must be an index into the list, as only that row picks up the record by its old name.
bool SetModel::RenameInListOrder(const std::string& oldName, const std::vector<std::string>& listed,
                                 size_t renamedRow) {
  if (!HasSets()) return false;
  fw::Dictionary sets = data_->Value(kLoginSets).DictionaryValue();
  if (!sets.HasKey(oldName)) return false;
  fw::Dictionary renamed;
  for (size_t k = 0; k < listed.size(); ++k) {
    // Tested before the lookup by name, because the new name may itself match a stored record, for
    // example when only its letter case changed.
    if (k == renamedRow)
      renamed.SetValue(listed[k], sets.Value(oldName));
    else if (sets.HasKey(listed[k]))
      renamed.SetValue(listed[k], sets.Value(listed[k]));
  }
  // From here on a handle obtained earlier from Sets refers to the former dictionary and no longer
  // changes the model.
  data_->SetValue(kLoginSets, renamed);
  return true;
}

std::optional<int64_t> SetModel::TriggerIndex(const std::string& setName) const {
  std::optional<fw::Dictionary> record = Record(setName);
  if (!record || !record->HasKey(kTriggerIndex)) return std::nullopt;
  return record->Value(kTriggerIndex).Int64Value();
}

namespace {

// The set's record for a change: the stored one (changed in place) or a new one, not yet
// entered.
fw::Dictionary RecordOrNew(fw::Dictionary& sets, const std::string& setName) {
  // A new record reaches the model only when the caller enters it with SetValue, so a caller that
  // returns early leaves no half-made set behind.
  return sets.HasKey(setName) ? sets.Value(setName).DictionaryValue() : fw::Dictionary();
}

// Storing a set's items rebuilds its trigger parameters from its index: kept when the
// rebuild gives some, removed when it gives none; an index that cannot be read is logged and
// leaves them as they were.
void RebuildParams(fw::Dictionary& record, const std::function<fw::Dictionary(const fw::Variant& triggerIndex)>& params) {
  if (!record.HasKey(kTriggerIndex)) return;
  try {
    // Both the index and the new parameters are obtained before the record is touched, so an
    // exception from either leaves the old parameters whole.
    fw::Dictionary rebuilt = params(record.Value(kTriggerIndex).Int64Value());
    if (rebuilt.KeyCount() > 0)
      record.SetValue(kTriggerParams, rebuilt);
    else if (record.HasKey(kTriggerParams))
      record.Remove(kTriggerParams);
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur lors de la récupération des paramètres de déclencheur: " + fw::ExceptionMessage(e));
  }
}

}  // namespace

SetModel::TriggerIndexChange SetModel::SetTriggerIndex(const std::string& setName, int64_t triggerIndex) {
  TriggerIndexChange change;
  fw::Dictionary sets = Sets();
  fw::Dictionary record = RecordOrNew(sets, setName);
  // Sets has already run, so a refused index can still leave an empty "loginSets"; the record is
  // not entered and both flags stay false.
  if (!lumarel::IsAssignableTrigger(triggerIndex)) return change;
  record.SetValue(kTriggerIndex, triggerIndex);
  change.stored = true;
  // Going from index 2 to 3 drops the parameters, while going from 2 to 4 keeps them, including
  // keys that were stored for the former index.
  if (!lumarel::TriggerHasParameters(triggerIndex) && record.HasKey(kTriggerParams)) {
    record.Remove(kTriggerParams);
    change.paramsRemoved = true;
  }
  sets.SetValue(setName, record);
  return change;
}

std::optional<fw::Dictionary> SetModel::TriggerParams(const std::string& setName) const {
  std::optional<fw::Dictionary> record = Record(setName);
  if (!record || !record->HasKey(kTriggerParams)) return std::nullopt;
  return record->Value(kTriggerParams).DictionaryValue();
}

void SetModel::MergeTriggerParams(const std::string& setName,
                                  const std::vector<std::pair<std::string, fw::Variant>>& values) {
  fw::Dictionary sets = Sets();
  fw::Dictionary record = RecordOrNew(sets, setName);
  // Existing parameters are extended through their handle; the two SetValue calls at the end
  // matter when the parameters or the record were made new here.
  fw::Dictionary params =
      record.HasKey(kTriggerParams) ? record.Value(kTriggerParams).DictionaryValue() : fw::Dictionary();
  for (const auto& [key, value] : values) params.SetValue(key, value);
  record.SetValue(kTriggerParams, params);
  sets.SetValue(setName, record);
}

std::string SetModel::StoredSSID(const std::string& setName) const {
  std::optional<fw::Dictionary> params = TriggerParams(setName);
  if (!params || !params->HasKey(kSsid)) return "";
  return params->Value(kSsid).StringValue();
}

std::optional<fw::Dictionary> SetModel::StoredGPSCoords(const std::string& setName) const {
  std::optional<fw::Dictionary> params = TriggerParams(setName);
  if (!params || !params->HasKey(kLatitude) || !params->HasKey(kLongitude)) return std::nullopt;
  // A separate dictionary, so a caller can add or replace keys in it without touching the stored
  // parameters. The two values are passed on as stored, with no check that they are numbers.
  fw::Dictionary coords;
  coords.SetValue(kLatitude, params->Value(kLatitude));
  coords.SetValue(kLongitude, params->Value(kLongitude));
  return coords;
}

void SetModel::StoreItems(const std::string& setName, const std::vector<SetItem>& items,
                          std::optional<int64_t> triggerForNew,
                          const std::function<fw::Dictionary(const fw::Variant& triggerIndex)>& params) {
  fw::Dictionary sets = Sets();
  fw::Dictionary record;
  // A stored set keeps its own index, or its lack of one; triggerForNew counts only for a set that
  // has no record.
  if (sets.HasKey(setName)) {
    record = sets.Value(setName).DictionaryValue();
  } else if (triggerForNew && lumarel::IsAssignableTrigger(*triggerForNew)) {
    record.SetValue(kTriggerIndex, *triggerForNew);
  }

  // Must come after a new record got its index, since without an index nothing is rebuilt. A
  // failure inside is caught there, so the items below are stored all the same.
  RebuildParams(record, params);

  fw::List list;
  for (const SetItem& item : items) list.Add(ItemRecord(item));
  record.SetValue(kItems, list);
  sets.SetValue(setName, record);
}

void SetModel::RebuildTriggerParams(const std::string& setName,
                                    const std::function<fw::Dictionary(const fw::Variant& triggerIndex)>& params) {
  std::optional<fw::Dictionary> record = Record(setName);
  // The optional holds a handle to the stored record, so the change needs no SetValue back into
  // the sets.
  if (record) RebuildParams(*record, params);
}

void SetModel::AppendItems(const std::string& setName, const std::vector<SetItem>& items) {
  fw::Dictionary sets = Sets();
  fw::Dictionary record = RecordOrNew(sets, setName);
  // Items already present stay in front and are not compared with the added ones, so appending the
  // same item twice stores it twice.
  fw::List list = record.HasKey(kItems) ? record.Value(kItems).ListValue() : fw::List();
  for (const SetItem& item : items) list.Add(ItemRecord(item));
  record.SetValue(kItems, list);
  sets.SetValue(setName, record);
}

bool SetModel::ClearItems(const std::string& setName) {
  std::optional<fw::Dictionary> record = Record(setName);
  if (!record) return false;
  record->SetValue(kItems, fw::List());
  return true;
}

std::vector<ShownItem> SetModel::Items(const std::string& setName) const {
  std::vector<ShownItem> shown;
  std::optional<fw::Dictionary> record = Record(setName);
  if (!record || !record->HasKey(kItems)) return shown;
  fw::List items = record->Value(kItems).ListValue();
  for (int64_t i = 0; i < items.Count(); ++i) {
    fw::Variant element = items.At(i);
    if (!element.IsDictionary()) continue;
    fw::Dictionary item = element.DictionaryValue();
    if (!item.HasKey(kName)) continue;
    ShownItem row;
    // The name has a try block of its own because a row without a readable name is dropped,
    // whereas a failure in the other members still yields a row.
    try {
      row.name = item.Value(kName).StringValue();
    } catch (const std::exception&) {
      continue;
    }
    try {
      // The order decides what survives a failure: if the delay cannot be read, the type is
      // already set, but the delay, the flag and the path stay empty. An absent type or path stays
      // empty too, without stopping the reading.
      if (item.HasKey(kType)) row.type = item.Value(kType).StringValue();
      row.delay = item.HasKey(kDelay) ? item.Value(kDelay).StringValue() : "0";
      row.hideWindow = item.HasKey(kHideWindow) && AsBoolean(item.Value(kHideWindow));
      if (item.HasKey(kPath)) row.path = item.Value(kPath).StringValue();
    } catch (const std::exception&) {
      // The item is kept as far as it could be read.
    }
    shown.push_back(std::move(row));
  }
  return shown;
}

}  // namespace store
