#include "Configuration.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fw/Json.h"
#include "lumarel/ConfigurationKeys.h"

namespace launcher {

namespace {

using namespace lumarel::keys;

fw::Dictionary Object(const fw::Variant& value, const char* what) {
  if (!value.IsDictionary())
    throw fw::TypeMismatch(std::string(what) + " n'est pas un objet JSON (" + fw::Variant::KindName(value.kind()) +
                           ")");
  return value.DictionaryValue();
}

// Whether the dictionary holds exactly these keys, in this order.
bool HasExactly(const fw::Dictionary& d, std::initializer_list<std::string_view> keys) {
  if (d.KeyCount() != static_cast<int64_t>(keys.size())) return false;
  int64_t i = 0;
  for (std::string_view key : keys)
    if (d.Key(i++) != key) return false;
  return true;
}

// The parsed document's dictionaries become the configuration's: each is rewritten in place
// with its keys in order and defaults filled in, so that no second copy of a large file is
// ever made.

void NormaliseItem(const fw::Variant& element) {
  fw::Dictionary item = Object(element, "Un élément de \"items\"");
  if (HasExactly(item, {kName, kPath, kType, kDelay, kHideWindow})) return;
  fw::Variant name = item.Lookup(kName, ""), path = item.Lookup(kPath, ""),
              type = item.Lookup(kType, "Application"), delay = item.Lookup(kDelay, int32_t{0}),
              hide = item.Lookup(kHideWindow, false);
  item.RemoveAll();
  item.SetValue(kName, std::move(name));
  item.SetValue(kPath, std::move(path));
  item.SetValue(kType, std::move(type));
  item.SetValue(kDelay, std::move(delay));
  item.SetValue(kHideWindow, std::move(hide));
}

fw::List NormaliseItems(const fw::Variant& value) {
  if (value.IsList()) {
    fw::List items = value.ListValue();
    for (int64_t i = 0; i < items.Count(); ++i) NormaliseItem(items.At(i));
    return items;
  }
  // An empty object stands for an empty list.
  if (value.IsDictionary() && value.DictionaryValue().KeyCount() == 0) return fw::List();
  throw fw::TypeMismatch(std::string("\"items\" n'est pas un tableau JSON (") + fw::Variant::KindName(value.kind()) +
                         ")");
}

void NormaliseSet(const fw::Variant& value) {
  fw::Dictionary set = Object(value, "Un jeu de \"loginSets\"");
  fw::Variant trigger = set.Lookup(kTriggerIndex, int32_t{0});
  std::optional<fw::Dictionary> params;
  if (set.HasKey(kTriggerParams)) params = Object(set.Value(kTriggerParams), "\"triggerParams\"");
  fw::List items = set.HasKey(kItems) ? NormaliseItems(set.Value(kItems)) : fw::List();
  set.RemoveAll();
  set.SetValue(kTriggerIndex, std::move(trigger));
  if (params) set.SetValue(kTriggerParams, *params);
  set.SetValue(kItems, std::move(items));
}

}  // namespace

fw::Dictionary ParseConfiguration(fw::Variant&& json) {
  fw::Dictionary root;
  fw::Dictionary document = Object(json, "La racine du document");
  json = fw::Variant();
  if (!document.HasKey(kLoginSets)) return root;
  fw::Dictionary sets = Object(document.Value(kLoginSets), "\"loginSets\"");
  document.RemoveAll();
  for (int64_t i = 0; i < sets.KeyCount(); ++i) NormaliseSet(sets.Value(sets.Key(i)));
  root.SetValue(kLoginSets, sets);
  return root;
}

fw::Variant ParseConfigurationJSON(std::string_view text) { return fw::ParseJSONFileText(text); }

fw::Dictionary ParseConfigurationText(std::string_view text) {
  return ParseConfiguration(ParseConfigurationJSON(text));
}

}  // namespace launcher
