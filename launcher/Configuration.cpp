#include "Configuration.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "fw/Json.h"
#include "fw/Text.h"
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

// `read` applied to the value, or the error it raises, kept for when the value is used.
template <class T, class Read>
FileValue<T> Reading(const fw::Variant& value, Read read) {
  try {
    return FileValue<T>(read(value));
  } catch (const fw::TypeMismatch& e) {
    return FileValue<T>::Failed(e.what());
  }
}

// An item's hide flag as the Manager shows it. A hand-edited flag never stops the run.
bool HideFlag(const fw::Variant& v) {
  if (v.IsBoolean()) return v.BooleanValue();
  if (v.IsNumber()) return v.DoubleValue() != 0;
  if (v.IsText()) return fw::EqualsIgnoreCase(v.StringValue(), "true");
  return false;
}

// An item's name as the Manager shows it. A hand-edited name never stops the run.
std::string ItemName(const fw::Variant& v) {
  if (v.IsText() || v.IsNumber() || v.IsBoolean()) return v.StringValue();
  return "";
}

SetItem ReadItem(const fw::Variant& element) {
  fw::Dictionary item = Object(element, "Un élément de \"items\"");
  SetItem read;
  read.name = ItemName(item.Lookup(kName, fw::Variant()));
  read.path = Reading<std::string>(item.Lookup(kPath, ""), [](const fw::Variant& v) { return v.StringValue(); });
  read.delaySeconds = Reading<int64_t>(item.Lookup(kDelay, int32_t{0}),
                                       [](const fw::Variant& v) { return std::min(v.Int64Value(), kMaxDelaySeconds); });
  read.hideWindow = HideFlag(item.Lookup(kHideWindow, false));
  return read;
}

std::vector<SetItem> ReadItems(const fw::Variant& value) {
  std::vector<SetItem> items;
  if (value.IsList()) {
    fw::List list = value.ListValue();
    items.reserve(static_cast<size_t>(list.Count()));
    for (int64_t i = 0; i < list.Count(); ++i) items.push_back(ReadItem(list.At(i)));
    return items;
  }
  // An empty object stands for an empty list.
  if (value.IsDictionary() && value.DictionaryValue().KeyCount() == 0) return items;
  throw fw::TypeMismatch(std::string("\"items\" n'est pas un tableau JSON (") + fw::Variant::KindName(value.kind()) +
                         ")");
}

LoginSet ReadSet(const std::string& name, const fw::Variant& value) {
  fw::Dictionary set = Object(value, "Un jeu de \"loginSets\"");
  LoginSet read;
  read.name = name;
  read.triggerIndex =
      Reading<int64_t>(set.Lookup(kTriggerIndex, int32_t{0}), [](const fw::Variant& v) { return v.Int64Value(); });
  if (set.HasKey(kTriggerParams)) read.triggerParams = Object(set.Value(kTriggerParams), "\"triggerParams\"");
  if (set.HasKey(kItems)) read.items = ReadItems(set.Value(kItems));
  // What was read is let go now, not with the whole document.
  set.RemoveAll();
  return read;
}

}  // namespace

Configuration ParseConfiguration(fw::Variant&& json) {
  Configuration configuration;
  fw::Dictionary document = Object(json, "La racine du document");
  json = fw::Variant();
  if (!document.HasKey(kLoginSets)) return configuration;
  fw::Dictionary sets = Object(document.Value(kLoginSets), "\"loginSets\"");
  document.RemoveAll();
  std::vector<LoginSet>& read = configuration.loginSets.emplace();
  read.reserve(static_cast<size_t>(sets.KeyCount()));
  for (int64_t i = 0; i < sets.KeyCount(); ++i) {
    std::string name = sets.Key(i);
    read.push_back(ReadSet(name, sets.Value(name)));
  }
  return configuration;
}

fw::Variant ParseConfigurationJSON(std::string_view text) { return fw::ParseJSONFileText(text); }

Configuration ParseConfigurationText(std::string_view text) { return ParseConfiguration(ParseConfigurationJSON(text)); }

}  // namespace launcher
