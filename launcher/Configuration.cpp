#include "Configuration.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fw/Json.h"

namespace launcher {

namespace {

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
  if (HasExactly(item, {"name", "path", "type", "delay", "hideWindow"})) return;
  fw::Variant name = item.Lookup("name", ""), path = item.Lookup("path", ""),
              type = item.Lookup("type", "Application"), delay = item.Lookup("delay", int32_t{0}),
              hide = item.Lookup("hideWindow", false);
  item.RemoveAll();
  item.SetValue("name", std::move(name));
  item.SetValue("path", std::move(path));
  item.SetValue("type", std::move(type));
  item.SetValue("delay", std::move(delay));
  item.SetValue("hideWindow", std::move(hide));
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
  fw::Variant trigger = set.Lookup("triggerIndex", int32_t{0});
  std::optional<fw::Dictionary> params;
  if (set.HasKey("triggerParams")) params = Object(set.Value("triggerParams"), "\"triggerParams\"");
  fw::List items = set.HasKey("items") ? NormaliseItems(set.Value("items")) : fw::List();
  set.RemoveAll();
  set.SetValue("triggerIndex", std::move(trigger));
  if (params) set.SetValue("triggerParams", *params);
  set.SetValue("items", std::move(items));
}

}  // namespace

fw::Dictionary ParseConfiguration(fw::Variant&& json) {
  fw::Dictionary root;
  fw::Dictionary document = Object(json, "La racine du document");
  json = fw::Variant();
  if (!document.HasKey("loginSets")) return root;
  fw::Dictionary sets = Object(document.Value("loginSets"), "\"loginSets\"");
  document.RemoveAll();
  for (int64_t i = 0; i < sets.KeyCount(); ++i) NormaliseSet(sets.Value(sets.Key(i)));
  root.SetValue("loginSets", sets);
  return root;
}

fw::Variant ParseConfigurationJSON(std::string_view text) { return fw::ParseJSONFileText(text); }

fw::Dictionary ParseConfigurationText(std::string_view text) {
  return ParseConfiguration(ParseConfigurationJSON(text));
}

}  // namespace launcher
