#pragma once
// The user-visible texts of trigger assignment, parameter editing and the Wi-Fi name dialog.
// Texts that exist in one language only have the same text in both forms.
#include "state/BilingualText.h"

namespace triggers::texts {

using manager::BilingualText;

// ---- Trigger assignment ----
// The power triggers' names in the laptop question, by language.
inline constexpr BilingualText kACPower{"Alimentation Secteur", "AC Power"};
inline constexpr BilingualText kBatteryPower{"Alimentation Batterie", "Battery Power"};
// {0}: the trigger's name in the same language.
inline constexpr BilingualText kLaptopOnly{"Le déclencheur '{0}' n'est disponible que sur un ordinateur portable.",
                                           "The trigger '{0}' is only available on a laptop."};
inline constexpr BilingualText kAddAnyway{"Voulez-vous tout de même l'ajouter ?", "Do you want to add it anyway?"};
inline constexpr BilingualText kYes{"Oui", "Yes"};
inline constexpr BilingualText kNo{"Non", "No"};
// {0}: the trigger's French name, in both languages.
inline constexpr BilingualText kOnlyOnce{"Le déclencheur '{0}' ne peut apparaître qu'une seule fois dans la liste.",
                                         "The trigger '{0}' can only appear once in the list."};
// The portable-computer check's failures (French only). {0}: the status; the message.
inline constexpr BilingualText kModelUnknown{"Impossible de déterminer le modèle de l'ordinateur. Code : {0}",
                                             "Impossible de déterminer le modèle de l'ordinateur. Code : {0}"};
inline constexpr BilingualText kCheckFailed{"Erreur lors de l'exécution de la commande shell : {0}",
                                            "Erreur lors de l'exécution de la commande shell : {0}"};
inline constexpr BilingualText kNeedOneTrigger{"Au moins un déclencheur doit être configuré.",
                                               "Au moins un déclencheur doit être configuré."};

// ---- Parameter editing ({0}: the set's name or the network name) ----
inline constexpr BilingualText kAskSSID{"Indiquez le nom du réseau Wi-Fi (SSID) pour l'ensemble '{0}'",
                                        "Enter Wi-Fi network SSID for set '{0}'"};
inline constexpr BilingualText kEditSSID{"Modifier le nom du réseau Wi-Fi (SSID) pour l'ensemble '{0}'",
                                         "Edit Wi-Fi SSID for set '{0}'"};
inline constexpr BilingualText kSSIDEmpty{"Le SSID ne peut pas être vide.", "SSID cannot be empty."};
inline constexpr BilingualText kSSIDSaved{"SSID WiFi sauvegardé : {0}", "WiFi SSID saved: {0}"};
inline constexpr BilingualText kSSIDUpdated{"SSID Wi-Fi modifié : {0}", "Wi-Fi SSID updated: {0}"};
inline constexpr BilingualText kGPSTitle{"Coordonnées GPS - {0}", "GPS Coordinates - {0}"};
inline constexpr BilingualText kNoParameters{"Ce type de déclencheur n'a pas de paramètres à configurer.",
                                             "This trigger type has no parameters to configure."};

// ---- The Wi-Fi name dialog (French only) ----
inline constexpr BilingualText kCancel{"Annuler", "Annuler"};
inline constexpr BilingualText kOK{"OK", "OK"};

// ---- Network-name detection (French only) ----
inline constexpr BilingualText kLocationOff{
    "Les services de localisation sont désactivés dans les Paramètres du système.",
    "Les services de localisation sont désactivés dans les Paramètres du système."};
inline constexpr BilingualText kRestrictedField{"Accès restreint", "Accès restreint"};
inline constexpr BilingualText kRestrictedMessage{"L'accès à la localisation est restreint sur cet appareil.",
                                                  "L'accès à la localisation est restreint sur cet appareil."};
inline constexpr BilingualText kDeniedField{"Autorisation refusée", "Autorisation refusée"};
inline constexpr BilingualText kDeniedMessage{"Autorisation refusée.", "Autorisation refusée."};
inline constexpr BilingualText kTimeout{"Timeout - Cliquez à nouveau", "Timeout - Cliquez à nouveau"};
inline constexpr BilingualText kGrantedFetching{"Autorisation accordée, récupération...",
                                                "Autorisation accordée, récupération..."};
inline constexpr BilingualText kStatusError{"Erreur d'autorisation ({0})", "Erreur d'autorisation ({0})"};
inline constexpr BilingualText kStillPending{"Autorisation en cours - Recliquez", "Autorisation en cours - Recliquez"};
// The network-name reader's failures, step by step, and a failure's message.
inline constexpr BilingualText kNoClientClass{"CWWiFiClient non trouvé", "CWWiFiClient non trouvé"};
inline constexpr BilingualText kNoClient{"Client Wi-Fi indisponible", "Client Wi-Fi indisponible"};
inline constexpr BilingualText kNoInterface{"Interface Wi-Fi non trouvée", "Interface Wi-Fi non trouvée"};
inline constexpr BilingualText kNoSSID{"SSID non disponible", "SSID non disponible"};
inline constexpr BilingualText kReaderError{"Erreur : {0}", "Erreur : {0}"};

}  // namespace triggers::texts
