#pragma once
// The trigger dialogs' user-visible texts and the log lines that change with the language,
// each in French and English. Texts that are the same in both languages ("OK", "Latitude",
// "Longitude", the map types) are written where they are used.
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

// Own position.
inline constexpr Bilingual kLocateFailed{"Impossible de localiser votre position: ",
                                         "Unable to locate your position: "};
inline constexpr Bilingual kLocateFailedLog{"Erreur de localisation: ", "Location error: "};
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

}  // namespace triggers::texts
