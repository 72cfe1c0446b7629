// The French names of the trigger indices, whatever the Manager's language (log lines and
// the uniqueness message use them).
#include "fw/Text.h"
#include "window/Window1.h"

std::string Window1::GetTriggerName(int64_t triggerIndex) {
  switch (triggerIndex) {
    case 0: return "Choisissez un déclencheur";
    case 1: return "Aucun";
    case 2: return "Connexion Wi-Fi";
    case 3: return "Connexion Ethernet";
    case 4: return "Position GPS";
    case 5: return "Alimentation Secteur";
    case 6: return "Alimentation Batterie";
    default: return "Déclencheur inconnu (" + fw::Str(triggerIndex) + ")";
  }
}
