/*
 * Pairs of French and English wording for the Save command's message boxes and stop dialogs. The
 * command calls Pick with the LangFR flag to choose the language, and passes a list of values for
 * the numbered placeholders where a text has them.
 */
#pragma once
// The configuration store's user-visible texts, each in French and English.
#include "state/BilingualText.h"

namespace store::texts {

using manager::BilingualText;

inline constexpr BilingualText kNoSetsToSave{"Aucun ensemble à sauvegarder.", "No sets to save."};
// {0}: the set's name; {1}: the row number, from 1.
inline constexpr BilingualText kNegativeDelay{"• Ensemble '{0}', ligne {1} : Le délai ne peut pas être négatif.",
                                              "• Set '{0}', row {1} : Delay cannot be negative."};
inline constexpr BilingualText kValidationErrors{"Erreurs de validation", "Validation Errors"};
// Heads the explanation whose message is kValidationErrors; a blank line and then one
// kNegativeDelay line per bad row follow it.
inline constexpr BilingualText kCorrectTheseErrors{"Veuillez corriger les erreurs suivantes avant de sauvegarder :",
                                                   "Please correct the following errors before saving:"};
inline constexpr BilingualText kSaved{"Configuration sauvegardée avec succès.", "Configuration saved successfully."};
inline constexpr BilingualText kSaveError{"Erreur de sauvegarde", "Save Error"};
inline constexpr BilingualText kSaveFailed{"Échec de la sauvegarde de la configuration.",
                                           "Failed to save configuration."};
// Ends in a colon because the exception's message is appended after a blank line.
inline constexpr BilingualText kErrorWhileSaving{"Une erreur s'est produite lors de la sauvegarde :",
                                                 "An error occurred while saving:"};

}  // namespace store::texts
