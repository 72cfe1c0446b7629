#pragma once
// The user-visible texts of trigger assignment, parameter editing, the Wi-Fi name dialog
// and the map window, and the log lines that change with the language, each in French and
// English; a text that exists in one language only has that text in both forms. Texts that
// are the same in both languages ("OK", "Latitude", "Longitude", the map types) are written
// where they are used.
#include "state/BilingualText.h"

namespace triggers::texts {

using Bilingual = manager::BilingualText;

// ---- The map window (Wnd_GPS) ----

// Opening (captions and hint).
inline constexpr Bilingual kWindowTitle{"Localisation GPS", "GPS location"};
inline constexpr Bilingual kSearchHint{"Rechercher", "Search"};
inline constexpr Bilingual kSearchCaption{"Rechercher", "Search"};
inline constexpr Bilingual kMyLocationCaption{"Afficher ma position", "Show My Location"};
inline constexpr Bilingual kCancelCaption{"Annuler", "Cancel"};
inline constexpr Bilingual kApplyCaption{"Afficher sur la carte", "Show on Map"};
// Title at activation, followed by the set name.
inline constexpr Bilingual kTitleForSet{"Coordonnées GPS - ", "GPS Coordinates - "};

// The pin: its title starts with this, followed by the label.
inline constexpr Bilingual kPinTitle{"Position GPS - ", "GPS Position - "};
inline constexpr Bilingual kSelectedPosition{"Position sélectionnée", "Selected Position"};

// The Wi-Fi state at opening (log lines).
inline constexpr Bilingual kWiFiStateUnknown{"Impossible de détecter l'état du Wi-Fi", "Unable to detect Wi-Fi status"};
inline constexpr Bilingual kWiFiStateError{"Erreur lors de la détection Wi-Fi: ", "Error detecting Wi-Fi: "};

// Own position.
inline constexpr Bilingual kLocateFailed{"Impossible de localiser votre position: ",
                                         "Unable to locate your position: "};
inline constexpr Bilingual kLocateFailedLog{"Erreur de localisation: ", "Location error: "};
// Why the position could not be had, after kLocateFailed: one text per kind of failure.
inline constexpr Bilingual kNoPositionSource{"Aucune source de position n'est disponible.",
                                             "No position source is available."};
inline constexpr Bilingual kLocationSwitchedOff{"Les services de localisation sont désactivés.",
                                                "Location services are switched off."};
inline constexpr Bilingual kLocationNotAllowed{"L'accès à la localisation n'est pas autorisé.",
                                               "Location access is not allowed."};
inline constexpr Bilingual kLocationServiceClosed{"Le service de localisation s'est arrêté.",
                                                  "The location service stopped."};
inline constexpr Bilingual kLocationTimedOut{"Aucune position n'a été reçue à temps.",
                                             "No position arrived in time."};
inline constexpr Bilingual kLocationUnknownError{"Le service de localisation a signalé une erreur inconnue.",
                                                 "The location service reported an unknown error."};
// French in both languages.
inline constexpr const char* kLocationAccessError = "Erreur lors de l'accès à la localisation: ";

// OK.
inline constexpr Bilingual kEnterBoth{"Veuillez saisir la latitude et la longitude.",
                                      "Please enter both latitude and longitude."};
inline constexpr Bilingual kInvalidCoordinates{"Coordonnées invalides.", "Invalid coordinates."};
inline constexpr Bilingual kUseDecimal{"Utilisez le format décimal (ex: 48.8566)", "Use decimal format (ex: 48.8566)"};
inline constexpr Bilingual kLatitudeRange{"La latitude doit être comprise entre -90 et 90.",
                                          "Latitude must be between -90 and 90."};
inline constexpr Bilingual kLongitudeRange{"La longitude doit être comprise entre -180 et 180.",
                                           "Longitude must be between -180 and 180."};
inline constexpr Bilingual kEnteredValue{"Valeur saisie : ", "Entered value: "};
inline constexpr Bilingual kSaved{"Coordonnées GPS sauvegardées :", "GPS coordinates saved:"};
inline constexpr Bilingual kSavedLatitude{"Latitude : ", "Latitude: "};
inline constexpr Bilingual kSavedLongitude{"Longitude : ", "Longitude: "};
inline constexpr Bilingual kSaveError{"Erreur lors de la sauvegarde des coordonnées GPS.",
                                      "Error saving GPS coordinates."};
// The set the window was opened for is no longer in the sets list, followed by its name.
inline constexpr Bilingual kSetGone{"Le jeu n'existe plus, la position n'a pas été enregistrée : ",
                                    "The set no longer exists, the position was not saved: "};

// ---- Trigger assignment (Window1) ----
// The power triggers' names in the laptop question, by language.
inline constexpr Bilingual kACPower{"Alimentation Secteur", "AC Power"};
inline constexpr Bilingual kBatteryPower{"Alimentation Batterie", "Battery Power"};
// {0}: the trigger's name in the same language.
inline constexpr Bilingual kLaptopOnly{"Le déclencheur '{0}' n'est disponible que sur un ordinateur portable.",
                                       "The trigger '{0}' is only available on a laptop."};
inline constexpr Bilingual kAddAnyway{"Voulez-vous tout de même l'ajouter ?", "Do you want to add it anyway?"};
inline constexpr Bilingual kYes{"Oui", "Yes"};
inline constexpr Bilingual kNo{"Non", "No"};
// {0}: the trigger's French name, in both languages.
inline constexpr Bilingual kOnlyOnce{"Le déclencheur '{0}' ne peut apparaître qu'une seule fois dans la liste.",
                                     "The trigger '{0}' can only appear once in the list."};
// The portable-computer check's failures (French only). {0}: the status; the message.
inline constexpr Bilingual kModelUnknown{"Impossible de déterminer le modèle de l'ordinateur. Code : {0}",
                                         "Impossible de déterminer le modèle de l'ordinateur. Code : {0}"};
inline constexpr Bilingual kCheckFailed{"Erreur lors de l'exécution de la commande shell : {0}",
                                        "Erreur lors de l'exécution de la commande shell : {0}"};
inline constexpr Bilingual kNeedOneTrigger{"Au moins un déclencheur doit être configuré.",
                                           "Au moins un déclencheur doit être configuré."};

// ---- Parameter editing, Window1 ({0}: the set's name or the network name) ----
inline constexpr Bilingual kAskSSID{"Indiquez le nom du réseau Wi-Fi (SSID) pour l'ensemble '{0}'",
                                    "Enter Wi-Fi network SSID for set '{0}'"};
inline constexpr Bilingual kEditSSID{"Modifier le nom du réseau Wi-Fi (SSID) pour l'ensemble '{0}'",
                                     "Edit Wi-Fi SSID for set '{0}'"};
inline constexpr Bilingual kSSIDEmpty{"Le SSID ne peut pas être vide.", "SSID cannot be empty."};
inline constexpr Bilingual kSSIDSaved{"SSID WiFi sauvegardé : {0}", "WiFi SSID saved: {0}"};
inline constexpr Bilingual kSSIDUpdated{"SSID Wi-Fi modifié : {0}", "Wi-Fi SSID updated: {0}"};
inline constexpr Bilingual kNoParameters{"Ce type de déclencheur n'a pas de paramètres à configurer.",
                                         "This trigger type has no parameters to configure."};

// ---- The Wi-Fi name dialog, Wnd_Inputbox (French only; "OK" is written where used) ----
inline constexpr Bilingual kDialogCancel{"Annuler", "Annuler"};

// ---- Network-name detection (French only) ----
inline constexpr Bilingual kLocationOff{"Les services de localisation sont désactivés dans les Paramètres du système.",
                                        "Les services de localisation sont désactivés dans les Paramètres du système."};
inline constexpr Bilingual kRestrictedField{"Accès restreint", "Accès restreint"};
inline constexpr Bilingual kRestrictedMessage{"L'accès à la localisation est restreint sur cet appareil.",
                                              "L'accès à la localisation est restreint sur cet appareil."};
inline constexpr Bilingual kDeniedField{"Autorisation refusée", "Autorisation refusée"};
inline constexpr Bilingual kDeniedMessage{"Autorisation refusée.", "Autorisation refusée."};
inline constexpr Bilingual kTimeout{"Timeout - Cliquez à nouveau", "Timeout - Cliquez à nouveau"};
inline constexpr Bilingual kGrantedFetching{"Autorisation accordée, récupération...",
                                            "Autorisation accordée, récupération..."};
inline constexpr Bilingual kStatusError{"Erreur d'autorisation ({0})", "Erreur d'autorisation ({0})"};
inline constexpr Bilingual kStillPending{"Autorisation en cours - Recliquez", "Autorisation en cours - Recliquez"};
// The network-name reader's failures, step by step, and a failure's message.
inline constexpr Bilingual kNoClientClass{"NetworkManager non trouvé", "NetworkManager non trouvé"};
inline constexpr Bilingual kNoClient{"Client Wi-Fi indisponible", "Client Wi-Fi indisponible"};
inline constexpr Bilingual kNoInterface{"Interface Wi-Fi non trouvée", "Interface Wi-Fi non trouvée"};
inline constexpr Bilingual kNoSSID{"SSID non disponible", "SSID non disponible"};
inline constexpr Bilingual kReaderError{"Erreur : {0}", "Erreur : {0}"};

}  // namespace triggers::texts
