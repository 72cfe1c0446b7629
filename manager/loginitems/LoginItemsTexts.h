#pragma once
// The login-items commands' user-visible texts: copying or moving a set into the session's
// login items and importing them into a set, with their summaries. Texts written once
// stand in both forms where the French form is shown in both languages.
#include "state/BilingualText.h"

namespace loginitems::texts {

using manager::BilingualText;

// ---- Copy and move ----
inline constexpr BilingualText kSelectSet{"Veuillez sélectionner un ensemble dans la liste de gauche.",
                                          "Please select a set from the left list."};
inline constexpr BilingualText kNoData{"Aucune donnée disponible pour l'ensemble '{0}'.",
                                       "Aucune donnée disponible pour l'ensemble '{0}'."};
inline constexpr BilingualText kInvalidStructure{"Structure de données invalide.", "Structure de données invalide."};
inline constexpr BilingualText kSetNotStored{"L'ensemble '{0}' ne contient aucun élément sauvegardé.",
                                             "L'ensemble '{0}' ne contient aucun élément sauvegardé."};
inline constexpr BilingualText kSetWithoutItems{"L'ensemble '{0}' ne contient aucun élément.",
                                                "L'ensemble '{0}' ne contient aucun élément."};
inline constexpr BilingualText kSetEmpty{"L'ensemble '{0}' est vide.", "L'ensemble '{0}' est vide."};

// Error texts of the copy: {0} the item's name, {1} its file path or its type.
inline constexpr BilingualText kFileNotFound{"Fichier introuvable : {0} \u2192 {1}",
                                             "Fichier introuvable : {0} \u2192 {1}"};
inline constexpr BilingualText kInsertFailed{"Échec de l'ajout de l'application : {0}",
                                             "Échec de l'ajout de l'application : {0}"};
inline constexpr BilingualText kUnsupportedType{"Type non supporté : {0} ({1})", "Type non supporté : {0} ({1})"};
inline constexpr BilingualText kProcessingError{"Erreur lors du traitement : {0}", "Erreur lors du traitement : {0}"};

// The copy's summary lines (each followed by a line end when the summary is built).
inline constexpr BilingualText kCopyTitle{"Résultat pour l'ensemble '{0}' :", "Result for set '{0}':"};
inline constexpr BilingualText kCopyAdded{"\u2705 {0} application(s) ajoutée(s) aux éléments de démarrage",
                                          "\u2705 {0} application(s) added to startup items"};
// An application that an entry already starts: the copy writes no second entry for it.
inline constexpr BilingualText kCopyPresent{
    "\u2139\uFE0F {0} application(s) déjà présente(s) dans les éléments de démarrage",
    "\u2139\uFE0F {0} application(s) already in startup items"};
inline constexpr BilingualText kCopySkipped{"\u2139\uFE0F {0} script(s) ignoré(s) (non supportés par les login items)",
                                            "\u2139\uFE0F {0} script(s) skipped (not supported by login items)"};

// The move's outcomes.
inline constexpr BilingualText kMoveCopyFailed{
    "Échec de la copie vers les login items. L'ensemble n'a pas été supprimé.",
    "Failed to copy to login items. The set was not removed."};
inline constexpr BilingualText kMovePartlyCopied{
    "Certains éléments de l'ensemble n'ont pas été copiés vers les login items (voir le résumé). L'ensemble n'a "
    "pas été supprimé.",
    "Some items of the set were not copied to login items (see the summary). The set was not removed."};
inline constexpr BilingualText kMoveRemoveFailed{
    "Les éléments ont été copiés vers les login items, mais erreur lors de la suppression de l'ensemble : {0}",
    "Items were copied to login items, but error removing the set: {0}"};

// ---- Import ----
inline constexpr BilingualText kNoSets{
    "Aucun jeu disponible.\n\nVeuillez d'abord créer un jeu (un ensemble) en cliquant sur le bouton (+) d'ajout.",
    "No sets available.\n\nPlease first create a set by clicking the add (+) button."};
inline constexpr BilingualText kSelectSetForImport{
    "Veuillez sélectionner un jeu dans la liste de gauche pour y importer les éléments d'ouverture de session.",
    "Please select a set from the left list to import startup items into it."};
inline constexpr BilingualText kAccessError{"Erreur lors de l'accès aux éléments d'ouverture de session : {0}",
                                            "Error accessing startup items: {0}"};
inline constexpr BilingualText kNoLoginItems{"Aucun élément d'ouverture trouvé dans la session.",
                                             "No startup items found in your session."};

// Error texts of the import; {0} names the entry by its file.
inline constexpr BilingualText kEntryNotFound{"Fichier introuvable pour un login item : {0}",
                                              "Fichier introuvable pour un login item : {0}"};
inline constexpr BilingualText kNotAnApplication{"Élément non supporté (pas une application) : {0}",
                                                 "Élément non supporté (pas une application) : {0}"};
// An entry that starts more than its application (arguments, a terminal, a working folder),
// which an item of that application alone would lose.
inline constexpr BilingualText kStartsMoreThanApplication{
    "Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : {0}",
    "Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : {0}"};
// An entry that starts LMLauncher: in a set, the launcher would start itself at every login.
inline constexpr BilingualText kLauncherRefused{
    "LMLauncher ne peut pas faire partie d'un jeu : {0}",
    "LMLauncher cannot be part of a set: {0}"};
// A file whose path is not UTF-8 text: the configuration cannot name it.
inline constexpr BilingualText kPathNotText{
    "Chemin non pris en charge (pas en UTF-8) pour le login item : {0}",
    "Path not supported (not UTF-8) for login item: {0}"};
inline constexpr BilingualText kRemovalRefused{"Erreur lors de la suppression (code {0})",
                                               "Erreur lors de la suppression (code {0})"};
inline constexpr BilingualText kRemovalError{"Erreur lors de la suppression d'un élément d'ouverture : {0}",
                                             "Erreur lors de la suppression d'un élément d'ouverture : {0}"};

// The removal question: message and buttons in French in both languages; {0} the number
// of imported items, {1} the set's name.
inline constexpr BilingualText kRemovalMessage{"Suppression des éléments d'ouverture de session",
                                               "Suppression des éléments d'ouverture de session"};
inline constexpr BilingualText kRemoveButton{"Supprimer", "Supprimer"};
inline constexpr BilingualText kKeepButton{"Conserver", "Conserver"};
inline constexpr BilingualText kRemovalExplanation{
    "{0} élément(s) ont été importés avec succès dans l'ensemble '{1}'.\n"
    "\n"
    "Voulez-vous maintenant les supprimer des éléments d'ouverture de session ?\n"
    "• Conserver : Les éléments resteront dans les deux listes",
    "{0} item(s) have been successfully imported into set '{1}'.\n"
    "\n"
    "Do you want to remove them from startup items?\n"
    "\n"
    "• Remove: Items will no longer start automatically with your session\n"
    "• Keep: Items will remain in both lists"};

// The import's summary lines.
inline constexpr BilingualText kImportTitle{"Importation terminée pour l'ensemble '{0}' :",
                                            "Import completed for set '{0}':"};
inline constexpr BilingualText kImported{"\u2705 {0} élément(s) importé(s)", "\u2705 {0} item(s) imported"};
inline constexpr BilingualText kRemoved{
    "\U0001F5D1\uFE0F {0} élément(s) supprimé(s) des éléments d'ouverture de session",
    "\U0001F5D1\uFE0F {0} item(s) removed from login items"};
inline constexpr BilingualText kKept{"\u2139\uFE0F Éléments conservés dans les éléments d'ouverture de session",
                                     "\u2139\uFE0F Items kept in login items"};

// ---- Both summaries ----
inline constexpr BilingualText kErrorCount{"\u274C {0} erreur(s) rencontrée(s)", "\u274C {0} error(s) encountered"};
inline constexpr BilingualText kErrorDetails{"Détails des erreurs :", "Détails des erreurs :"};
inline constexpr BilingualText kErrorLine{"\u2022 {0}", "\u2022 {0}"};

}  // namespace loginitems::texts
