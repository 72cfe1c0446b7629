#include "Configuration.h"

#include "fw/Json.h"

namespace launcher {

namespace {

fw::Dictionary Object(const fw::Variant& value, const char* what) {
  if (!value.IsDictionary())
    throw fw::TypeMismatch(std::string(what) + " n'est pas un objet JSON (" + fw::Variant::KindName(value.kind()) +
                           ")");
  return value.DictionaryValue();
}

fw::Dictionary ParseItem(const fw::Variant& element) {
  fw::Dictionary source = Object(element, "Un élément de \"items\"");
  fw::Dictionary item;
  item.SetValue("name", source.Lookup("name", ""));
  item.SetValue("path", source.Lookup("path", ""));
  item.SetValue("type", source.Lookup("type", "Application"));
  item.SetValue("delay", source.Lookup("delay", int32_t{0}));
  item.SetValue("hideWindow", source.Lookup("hideWindow", false));
  return item;
}

fw::List ParseItems(const fw::Variant& value) {
  fw::List items;
  if (value.IsList()) {
    fw::List source = value.ListValue();
    for (int64_t i = 0; i < source.Count(); ++i) items.Add(ParseItem(source.At(i)));
    return items;
  }
  // An empty object stands for an empty list.
  if (value.IsDictionary() && value.DictionaryValue().KeyCount() == 0) return items;
  throw fw::TypeMismatch(std::string("\"items\" n'est pas un tableau JSON (") + fw::Variant::KindName(value.kind()) +
                         ")");
}

fw::Dictionary ParseSet(const fw::Variant& value) {
  fw::Dictionary source = Object(value, "Un jeu de \"loginSets\"");
  fw::Dictionary set;
  set.SetValue("triggerIndex", source.Lookup("triggerIndex", int32_t{0}));
  if (source.HasKey("triggerParams")) {
    fw::Dictionary params = Object(source.Value("triggerParams"), "\"triggerParams\"");
    fw::Dictionary copy;
    for (const std::string& key : params.Keys()) copy.SetValue(key, params.Value(key));
    set.SetValue("triggerParams", copy);
  }
  set.SetValue("items", source.HasKey("items") ? ParseItems(source.Value("items")) : fw::List());
  return set;
}

}  // namespace

fw::Dictionary ParseConfiguration(fw::Variant&& json) {
  fw::Dictionary root;
  fw::Dictionary document = Object(json, "La racine du document");
  json = fw::Variant();
  if (!document.HasKey("loginSets")) return root;
  fw::Dictionary loginSets = Object(document.Value("loginSets"), "\"loginSets\"");
  document.RemoveAll();
  fw::Dictionary sets;
  // Each set of the document is let go once read, so that the document and the sets read
  // from it are never both whole in memory.
  for (int64_t i = 0; i < loginSets.KeyCount(); ++i) {
    std::string name = loginSets.Key(i);
    fw::Dictionary set = ParseSet(loginSets.Value(name));
    loginSets.SetValue(name, fw::Variant());
    sets.Put(std::move(name), std::move(set));
  }
  root.SetValue("loginSets", sets);
  return root;
}

fw::Variant ParseConfigurationJSON(std::string_view text) { return fw::ParseJSONFileText(text); }

fw::Dictionary ParseConfigurationText(std::string_view text) {
  return ParseConfiguration(ParseConfigurationJSON(text));
}

}  // namespace launcher
