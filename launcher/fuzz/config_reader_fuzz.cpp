// libFuzzer target: the launcher's reading of the configuration text, followed by the
// conversions the evaluation pass and the item opener make on what was read. Any input
// must end in a result or an exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "Configuration.h"

namespace {

void Use(const fw::Variant& v) {
  try {
    (void)v.Int64Value();
  } catch (const std::exception&) {}
  try {
    (void)v.BooleanValue();
  } catch (const std::exception&) {}
  try {
    (void)v.StringValue();
  } catch (const std::exception&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  fw::Dictionary root;
  try {
    root = launcher::ParseConfigurationText(text);
  } catch (const std::exception&) {
    return 0;
  }
  if (!root.HasKey("loginSets")) return 0;
  fw::Dictionary sets = root.Value("loginSets").DictionaryValue();
  for (const std::string& name : sets.Keys()) {
    fw::Dictionary set = sets.Value(name).DictionaryValue();
    Use(set.Value("triggerIndex"));
    if (set.HasKey("triggerParams")) {
      fw::Dictionary params = set.Value("triggerParams").DictionaryValue();
      for (const std::string& key : params.Keys()) Use(params.Value(key));
    }
    fw::List items = set.Value("items").ListValue();
    for (int64_t i = 0; i < items.Count(); ++i) {
      fw::Dictionary item = items.At(i).DictionaryValue();
      for (const char* key : {"name", "path", "type", "delay", "hideWindow"}) Use(item.Value(key));
    }
  }
  return 0;
}
