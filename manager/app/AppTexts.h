#pragma once
// The application shell's user-visible texts: the File menu's commands, the quit
// confirmation, the update check and the about box. Bilingual texts are picked by LangFR at
// each use; the others are French whatever the language.
#include <string_view>

#include "state/BilingualText.h"

namespace app::texts {

using manager::BilingualText;

// ---- Load command ----
inline constexpr BilingualText kLoadDialogTitle{"Charger un fichier de configuration", "Load Configuration File"};
inline constexpr BilingualText kLoadSucceeded{"Configuration chargée avec succès", "Configuration loaded successfully"};
inline constexpr BilingualText kLoadFailed{"Erreur lors du chargement de la configuration",
                                           "Error loading configuration"};
// Log line, followed by the chosen file's path.
inline constexpr BilingualText kLoadFailedLog{"Erreur lors du chargement de la configuration depuis : ",
                                              "Error loading configuration from: "};

// ---- Copy-or-move question (French only) ----
inline constexpr std::string_view kCopyOrMoveMessage = "Action à effectuer";
inline constexpr BilingualText kCopyOrMoveExplanation{
    "Voulez-vous copier ou déplacer cet ensemble vers les éléments d'ouverture de session ?\n\n"
    "Copier : Garde l'ensemble dans l'application\n"
    "Déplacer : Supprime l'ensemble de l'application",
    ""};
inline constexpr std::string_view kCopy = "Copier";
inline constexpr std::string_view kMove = "Déplacer";

// ---- Quit confirmation ----
inline constexpr BilingualText kQuitYes{"Oui", "Yes"};
inline constexpr BilingualText kQuitNo{"Non", "No"};
inline constexpr BilingualText kQuitMessage{"Voulez-vous enregistrer les modifications avant de quitter ?",
                                            "Do you want to save changes before exiting?"};
inline constexpr BilingualText kQuitExplanation{"Si vous ne les enregistrez pas, vos modifications seront perdues.",
                                                "If you do not save them, your changes will be lost."};

// ---- Update check (French only) ----
inline constexpr std::string_view kVisitSite = "Visiter le site";
// {0}: the published version.
inline constexpr BilingualText kNewerVersionMessage{"Une version plus récente ({0}) est disponible.", ""};
// {0}: the running version.
inline constexpr BilingualText kRunningVersionExplanation{"Vous utilisez actuellement la version {0}.", ""};
inline constexpr std::string_view kOK = "OK";
inline constexpr std::string_view kUpdateAvailableTitle = "Mise à jour disponible";
inline constexpr std::string_view kUpdateAvailableMessage = "Une nouvelle version est disponible.";
inline constexpr std::string_view kUpToDateTitle = "Votre logiciel est à jour";
inline constexpr std::string_view kUpToDateMessage = "Vous utilisez la dernière version actuellement disponible.";
inline constexpr std::string_view kConnectionErrorTitle = "Erreur de connexion";
inline constexpr std::string_view kHostNotFoundExplanation =
    "Vérifiez que le serveur est en ligne ou réessayez ultérieurement.";
inline constexpr std::string_view kHostUnreachableExplanation =
    "Essayez de fermer puis rouvrir l'application ou redémarrez l'appareil.";
inline constexpr BilingualText kNoNetworkExplanation{
    "Vérifiez votre connexion filaire ou Wi-Fi\nVérifiez les paramètres de votre pare-feu.", ""};
// {0}: the error number in decimal.
inline constexpr BilingualText kOtherErrorTitle{"Erreur {0}", ""};
inline constexpr std::string_view kNoAnswer = "Aucune réponse du serveur";
inline constexpr std::string_view kUnrecognisedAnswer = "Réponse du serveur non reconnue";

// ---- About box (French only) ----
inline constexpr std::string_view kAboutProgramName = "Lumarel Manager";
inline constexpr std::string_view kAboutVersion = "Version ";
inline constexpr std::string_view kAboutLink = "Cliquez ici pour visiter notre site web";
// {0}: the maker's copyright notice.
inline constexpr BilingualText kAboutRights{"{0}\nTous droits réservés.", ""};

// When no browser opens the web site (French only, as the about box and the update check);
// followed by the site's address.
inline constexpr std::string_view kSiteNotOpened =
    "Le site web n'a pas pu être ouvert : aucun navigateur ne l'a pris en charge.\nOuvrez-le vous-même : ";

// The text shown when a system version cannot be read.
inline constexpr std::string_view kUnknown = "[Inconnu]";

}  // namespace app::texts
