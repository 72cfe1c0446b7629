// The AC-power and battery-power triggers: the internal battery's power source state.
#include "AppLauncher.h"
#include "fw/Text.h"
#include "platform/PowerSources.h"
#include "platform/Service.h"

bool AppLauncher::CheckPowerSourceState(std::initializer_list<const char*> states) {
  std::vector<std::optional<fw::Dictionary>> sources = platform::Get<platform::PowerSourcesService>().Snapshot();
  for (const std::optional<fw::Dictionary>& description : sources) {
    if (!description) continue;
    // A source whose type is known and is not the internal battery is skipped; a missing
    // or non-text type is not.
    fw::Variant type = description->Lookup("Type", fw::Variant());
    if (type.IsText() && !fw::EqualsIgnoreCase(type.StringValue(), "InternalBattery")) continue;
    fw::Variant state = description->Lookup("Power Source State", fw::Variant());
    if (!state.IsText()) continue;
    for (const char* wanted : states)
      if (fw::EqualsIgnoreCase(state.StringValue(), wanted)) return true;
  }
  return false;
}

bool AppLauncher::CheckACPowerTrigger() { return CheckPowerSourceState({"AC Power"}); }

bool AppLauncher::CheckBatteryTrigger() { return CheckPowerSourceState({"Battery Power", "UPS Power"}); }
