#pragma once
// SetModel: typed operations on the sets held in memory, without any list. It works on the
// window's configuration (mLoginSetsData): an insertion-ordered dictionary whose key
// "loginSets" maps each set name to its record (see ConfigurationFile.h for the record).
//
// The model is a view: it holds a reference to the optional dictionary and changes it in
// place. Dictionaries are shared handles, so a record taken from the model and changed is
// changed in the model too. Keys are looked up as fw::Dictionary does (text equality
// ignores letter case). Values read from a file are kept as parsed: nothing here converts a
// stored value except where an operation reads it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/Variant.h"

namespace store {

// An item as it is stored into a set: "name", "path", "type", "delay", "hideWindow", in
// that order.
struct SetItem {
  std::string name;
  fw::Variant path;  // nil when the item has none
  std::string type;
  int64_t delay = 0;
  bool hideWindow = false;
};

// An item of a stored set as the items list shows it. Reading stops at the first value that
// cannot be read as text; the members after it are then left empty.
struct ShownItem {
  std::string name;
  // The stored "type"; nothing when the item has none (or reading stopped there).
  std::optional<std::string> type;
  // The stored "delay" as text, "0" when the item has none; nothing when reading stopped.
  std::optional<std::string> delay;
  // The stored "hideWindow" read as a Boolean, False when the item has none; nothing when
  // reading stopped before it.
  std::optional<bool> hideWindow;
  // The stored "path"; nothing when the item has none (or it cannot be read as text).
  std::optional<std::string> path;
};

// A stored value read as a Boolean: numbers by their value, text true only for "true" (any
// letter case), every other value false. Never fails, so that an odd flag in a hand-edited
// file cannot leave its row without the path that follows it.
bool AsBoolean(const fw::Variant& v);

class SetModel {
 public:
  explicit SetModel(std::optional<fw::Dictionary>& data) : data_(data) {}

  // ---- The configuration as a whole ----
  // A new, empty configuration (no "loginSets" at all).
  void Reset();
  // Empties the configuration in place (creating it when there is none).
  void Clear();
  // Puts `sets` (set name -> record) as the configuration's "loginSets", creating the
  // configuration when there is none.
  void ReplaceSets(const fw::Dictionary& sets);
  // Whether the configuration exists and holds "loginSets".
  bool HasSets() const;
  // "loginSets", created (with the configuration) when missing.
  fw::Dictionary Sets();

  // ---- Sets ----
  // The stored set names, in model order; empty when there are none.
  std::vector<std::string> Names() const;
  // Whether a set is stored under the name.
  bool Has(const std::string& setName) const;
  // The set's record (a shared handle), or nothing.
  std::optional<fw::Dictionary> Record(const std::string& setName) const;
  // Removes the set's record; False (changing nothing) when none is stored.
  bool Remove(const std::string& setName);
  // Removes every record whose name matches none of `listed`, exactly or ignoring letter
  // case. Returns the removed names, in model order. Does nothing without "loginSets".
  std::vector<std::string> KeepOnly(const std::vector<std::string>& listed);
  // The rename of the sets list: `listed` are the list's names top to bottom, where row
  // `renamedRow` already shows the new name. "loginSets" is replaced by a new dictionary
  // built in list order: the record of `oldName` under the renamed row's name, each other
  // row's own record when one is stored under its name. Rows without a record are skipped
  // and records no row names are dropped. False (changing nothing) when no record is
  // stored under `oldName` or there is no "loginSets".
  bool RenameInListOrder(const std::string& oldName, const std::vector<std::string>& listed, size_t renamedRow);

  // ---- Trigger ----
  // The stored "triggerIndex" as an integer, nothing when the set or the index is missing.
  // Throws fw::TypeMismatch when the stored value is not a number.
  std::optional<int64_t> TriggerIndex(const std::string& setName) const;
  struct TriggerIndexChange {
    bool stored = false;         // the index was in 1 to 6 and is stored
    bool paramsRemoved = false;  // the set's "triggerParams" were removed with it
  };
  // Stores an index of 1 to 6 for the set (creating the set), and removes its parameters
  // unless the index is 2 or 4. Other indexes change nothing in the set, but the
  // configuration and "loginSets" are created when missing.
  TriggerIndexChange SetTriggerIndex(const std::string& setName, int64_t triggerIndex);
  // The set's stored "triggerParams", or nothing when any level is missing.
  std::optional<fw::Dictionary> TriggerParams(const std::string& setName) const;
  // Sets the given keys in the set's "triggerParams" (creating the set and the parameters),
  // in the given order; other keys stay.
  void MergeTriggerParams(const std::string& setName, const std::vector<std::pair<std::string, fw::Variant>>& values);
  // The stored "ssid" as text ("" when missing). Throws when it is not text.
  std::string StoredSSID(const std::string& setName) const;
  // A new dictionary with the stored "latitude" and "longitude", when both are stored.
  std::optional<fw::Dictionary> StoredGPSCoords(const std::string& setName) const;

  // ---- Items ----
  // Stores the set's items, replacing those it had, as the store of the shown set does:
  // - creates the configuration and "loginSets" when missing, and the set when it has no
  //   record yet; a new set takes `triggerForNew` as its index when that is 1 to 6;
  // - when the set then has an index, its parameters become `params(index)`: kept when not
  //   empty, removed when empty; a failure there is logged and leaves them as they were;
  // - the record is then stored under the name (a new one goes last).
  void StoreItems(const std::string& setName, const std::vector<SetItem>& items, std::optional<int64_t> triggerForNew,
                  const std::function<fw::Dictionary(const fw::Variant& triggerIndex)>& params);
  // The parameters step of StoreItems alone, for a set stored again with the items it holds:
  // a set without a record or without an index is left alone.
  void RebuildTriggerParams(const std::string& setName,
                            const std::function<fw::Dictionary(const fw::Variant& triggerIndex)>& params);
  // Appends items to the set's stored items (creating the set and its items).
  void AppendItems(const std::string& setName, const std::vector<SetItem>& items);
  // Replaces the set's stored items by an empty list; False when no set is stored under it.
  bool ClearItems(const std::string& setName);
  // The set's stored items as the list shows them, in order; elements that are not
  // dictionaries or have no "name" are left out, and so is one whose name is not text.
  // Empty when the set or its items are missing.
  std::vector<ShownItem> Items(const std::string& setName) const;

 private:
  std::optional<fw::Dictionary>& data_;
};

// A stored item dictionary for the item, its five keys in order.
fw::Dictionary ItemRecord(const SetItem& item);

}  // namespace store
