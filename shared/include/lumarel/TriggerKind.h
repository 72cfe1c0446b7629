#pragma once
// The kinds of trigger a set may have. The values are the integers that "triggerIndex" holds
// in the configuration file and the row numbers of the Manager's trigger menu; both programs
// compare and switch on these names, the file keeps the integers.
#include <cstdint>

namespace lumarel {

enum TriggerKind : int64_t {
  kTriggerNotChosen = 0,  // the menu's first row: never stored by the Manager, never fires
  kTriggerAlways = 1,     // "Aucun" / "None": fires at every run of the launcher
  kTriggerWiFi = 2,       // the current Wi-Fi network's name ("ssid" parameter)
  kTriggerEthernet = 3,   // a wired network path
  kTriggerGPS = 4,        // within 100 metres of a position ("latitude", "longitude" parameters)
  kTriggerACPower = 5,    // the computer runs on mains power
  kTriggerBattery = 6,    // the computer runs on its battery
};

// A kind the trigger menu can assign (1 to 6); any other stored value never fires.
constexpr bool IsAssignableTrigger(int64_t kind) { return kind >= kTriggerAlways && kind <= kTriggerBattery; }

// The kinds whose parameters "triggerParams" keeps (a network name, a position).
constexpr bool TriggerHasParameters(int64_t kind) { return kind == kTriggerWiFi || kind == kTriggerGPS; }

}  // namespace lumarel
