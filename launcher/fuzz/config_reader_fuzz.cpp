// libFuzzer target: the launcher's reading of the configuration text, followed by the
// conversions the evaluation pass and the item opener make on what was read. Any input
// must end in a result or an exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "Configuration.h"

namespace {

template <class T>
void Use(const launcher::FileValue<T>& v) {
  try {
    (void)v.Get();
  } catch (const std::exception&) {}
}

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
  launcher::Configuration configuration;
  try {
    configuration = launcher::ParseConfigurationText(text);
  } catch (const std::exception&) {
    return 0;
  }
  if (!configuration.loginSets) return 0;
  for (const launcher::LoginSet& set : *configuration.loginSets) {
    Use(set.triggerIndex);
    if (set.triggerParams)
      for (const std::string& key : set.triggerParams->Keys()) Use(set.triggerParams->Value(key));
    for (const launcher::SetItem& item : set.items) {
      Use(item.path);
      Use(item.delaySeconds);
    }
  }
  return 0;
}
