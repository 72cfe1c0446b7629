// The French names of the trigger indices, whatever the Manager's language (log lines and
// the uniqueness message use them).
#include "fw/Text.h"
#include "lumarel/TriggerKind.h"
#include "window/Window1.h"

std::string Window1::GetTriggerName(int64_t triggerIndex) {
  switch (triggerIndex) {
    case lumarel::kTriggerNotChosen: return "Choisissez un déclencheur";
    case lumarel::kTriggerAlways: return "Aucun";
    case lumarel::kTriggerWiFi: return "Connexion Wi-Fi";
    case lumarel::kTriggerEthernet: return "Connexion Ethernet";
    case lumarel::kTriggerGPS: return "Position GPS";
    case lumarel::kTriggerACPower: return "Alimentation Secteur";
    case lumarel::kTriggerBattery: return "Alimentation Batterie";
    default: return "Déclencheur inconnu (" + fw::Str(triggerIndex) + ")";
  }
}
