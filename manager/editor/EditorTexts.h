#pragma once
// The main window's user-visible texts (captions, headers, tooltips, the trigger menu's
// rows, the opening's questions and messages), each in French and English.
#include "state/BilingualText.h"

namespace editor::texts {

using manager::BilingualText;

// The menu items' English captions; in French the menu bar keeps its own captions.
struct EnglishMenuCaption {
  const char* item;     // the menu item's name
  const char* caption;  // its English caption
};
inline constexpr EnglishMenuCaption kEnglishMenuCaptions[] = {
    {"LoadSetItem", "Load configuration from…"},
    {"SaveSetItem", "Save configuration…"},
    {"ImportLoginSetItems", " Import startup items into the set…"},
    {"ReplaceLoginSetItems", "Move set items to startup items…"},
    {"mnuAbout", "About Lumarel"},
    {"mnuCheckUpdate", "Check for updates…"},
};

// List headers.
inline constexpr BilingualText kSetsHeader{"Jeux", "Sets"};
inline constexpr BilingualText kTriggerHeader{"Déclen.", "Trigger"};
inline constexpr BilingualText kItemHeader{"Élément", "Item"};
inline constexpr BilingualText kDelayHeader{"Délai (sec.)", "Delay (sec.)"};
inline constexpr BilingualText kHideHeader{"Masquer", "Hide"};

// The trigger menu's rows, in menu order (row 0 asks for a choice; rows 1 to 6 are the
// trigger indexes).
inline constexpr BilingualText kTriggerRows[] = {
    {"Choisissez un déclencheur", "Choose a trigger"},
    {"Aucun", "None"},
    {"Connexion Wi-Fi", "Wi-Fi Connection"},
    {"Connexion Ethernet", "Ethernet Connection"},
    {"Position GPS", "GPS Position"},
    {"Alimentation Secteur", "AC Power"},
    {"Alimentation Batterie", "Battery Power"},
};

// Buttons, labels and tooltips.
inline constexpr BilingualText kOpenSysPrefs{"Ouvrir le dossier de démarrage", "Open Startup Folder"};
// When no program opens the startup folder; followed by the folder's path.
inline constexpr BilingualText kStartupFolderNotOpened{
    "Le dossier de démarrage n'a pas pu être ouvert : aucun gestionnaire de fichiers ne l'a pris en charge.\n"
    "Ouvrez-le vous-même : ",
    "The startup folder could not be opened: no file manager took it.\nOpen it yourself: "};
inline constexpr BilingualText kSaveItems{"Enregistrer la configuration", "Save Configuration"};
inline constexpr BilingualText kLabel1{
    "< Ajoutez un Jeu, puis associez-lui un déclencheur à l’aide de la liste ci-contre.",
    "< Add a set, then assign a trigger to it using the list on the left."};
inline constexpr BilingualText kLabel2{
    "Les éléments déposés ci-dessus s’ouvriront automatiquement à l’ouverture de session.\n"
    "Maintenez la touche Alt enfoncée pour les réorganiser.",
    "The items dropped above will open automatically at login.\n"
    "Hold down the Alt key to rearrange them."};
inline constexpr BilingualText kAddSetTip{"Ajouter un jeu", "Add a set"};
inline constexpr BilingualText kRemoveSetTip{"Supprimer le jeu", "Remove a set"};
inline constexpr BilingualText kAddItemTip{"Ajouter un élément", "Add an item"};
inline constexpr BilingualText kRemoveItemTip{"Supprimer un élément", "Remove an item"};

// The launcher registration question at opening and its answers.
inline constexpr BilingualText kLoginItemsTitle{"Éléments d'ouverture", "Login Items"};
inline constexpr BilingualText kLauncherQuestion{
    "Le lanceur LMLauncher n'est pas configuré pour se lancer automatiquement au démarrage.\n\n"
    "Voulez-vous l'ajouter aux éléments d'ouverture de session ?",
    "LMLauncher.app is not configured to launch automatically at startup.\n\n"
    "Would you like to add it to login items?"};
inline constexpr BilingualText kYes{"Oui", "Yes"};
inline constexpr BilingualText kNo{"Non", "No"};
inline constexpr BilingualText kLauncherAdded{"LMLauncher.app a été ajouté avec succès aux éléments d'ouverture.",
                                              "LMLauncher.app has been successfully added to login items."};
inline constexpr BilingualText kLauncherNotAdded{
    "Erreur lors de l'ajout de LMLauncher.app aux éléments d'ouverture.\n"
    "Vérifiez la présence du module LMLauncher.app dans le dossier Applications",
    "Error adding LMLauncher.app to login items.\n"
    "Check the presence of LMLauncher.app in the Applications folder"};

// The system log line when no configuration was found at opening.
inline constexpr BilingualText kNoConfiguration{"Aucune configuration trouvée, démarrage avec une configuration vide",
                                                "No configuration found, starting with empty configuration"};

// ---- Sets list ----
// {0}: the name typed.
inline constexpr BilingualText kNameExists{"Le nom '{0}' existe déjà. Restauration de l'ancien nom.",
                                           "The name '{0}' already exists. Restoring the old name."};

// ---- Adding and removing sets ----
inline constexpr BilingualText kDefaultSetPrefix{"Jeu ", "Set "};
// {0}: the name of the set without a trigger.
inline constexpr BilingualText kTriggerFirst{
    "Veuillez associer un déclencheur (trigger) à l'ensemble \"{0}\" avant de créer un nouvel ensemble.\n\n"
    "Chaque ensemble doit avoir un déclencheur associé pour pouvoir être utilisé.",
    "Please associate a trigger to the set \"{0}\" before creating a new set.\n\n"
    "Each set must have an associated trigger to be used."};
// Followed by the failure's message.
inline constexpr BilingualText kNewSetError{"Erreur lors de la création d'un nouvel ensemble : ",
                                            "Error creating new set: "};
// The system log line of a new set, followed by its name.
inline constexpr BilingualText kNewSetCreated{"Nouvel ensemble créé : ", "New set created: "};
inline constexpr BilingualText kSelectSetToDelete{"Veuillez sélectionner un ensemble à supprimer.",
                                                  "Please select a set to delete."};
inline constexpr BilingualText kUnnamedSet{"Ensemble sans nom", "Unnamed set"};
inline constexpr BilingualText kConfirmDeletion{"Confirmer la suppression", "Confirm deletion"};
inline constexpr BilingualText kDelete{"Supprimer", "Delete"};
inline constexpr BilingualText kCancel{"Annuler", "Cancel"};
// {0}: the set's name as the dialog shows it.
inline constexpr BilingualText kDeletionExplanation{
    "Êtes-vous sûr de vouloir supprimer l'ensemble \"{0}\" ?\n\n"
    "Cette action supprimera également tous les éléments associés à cet ensemble.\n\n"
    "Cette action est irréversible.",
    "Are you sure you want to delete the set \"{0}\"?\n\n"
    "This action will also delete all items associated with this set.\n\n"
    "This action is irreversible."};

// ---- Adding items ----
inline constexpr BilingualText kSelectSetFirst{
    "Veuillez d'abord sélectionner un ensemble (jeu) dans la liste de gauche avant d'ajouter des éléments.",
    "Please first select a set from the left list before adding items."};
inline constexpr BilingualText kOnlyAcceptedKinds{
    "Désolé, seuls les fichiers .app, .desktop, .sh et .scpt sont acceptés !",
    "Sorry, only .app, .desktop, .sh, and .scpt files are accepted!"};
// {0}: the file's name. The launcher opens the sets' items at login: as an item it would open
// itself again at every run.
inline constexpr BilingualText kLauncherItem{
    "Désolé, \"{0}\" lance LMLauncher, le lanceur de Lumarel : il ne peut pas être un élément, "
    "il se relancerait sans fin à chaque ouverture de session !",
    "Sorry, \"{0}\" starts LMLauncher, the Lumarel launcher: it cannot be an item, "
    "it would start itself again endlessly at every login!"};
// {0}: what was dropped, as the drop named it.
inline constexpr BilingualText kNoSuchFile{"Désolé, \"{0}\" ne désigne aucun fichier existant !",
                                           "Sorry, \"{0}\" does not name an existing file!"};
// A refused desktop entry; {0}: the entry's file name.
inline constexpr BilingualText kEntryHidden{
    "Désolé, \"{0}\" n'est pas accepté : cette application a été masquée (Hidden=true) !",
    "Sorry, \"{0}\" is not accepted: this application has been hidden (Hidden=true)!"};
inline constexpr BilingualText kEntryProgramMissing{
    "Désolé, \"{0}\" n'est pas accepté : le programme de cette application n'est pas installé !",
    "Sorry, \"{0}\" is not accepted: the program of this application is not installed!"};
inline constexpr BilingualText kEntryNotApplication{
    "Désolé, \"{0}\" n'est pas accepté : ce fichier .desktop ne décrit pas une application à lancer !",
    "Sorry, \"{0}\" is not accepted: this .desktop file does not describe an application to start!"};
inline constexpr BilingualText kEntryUnreadable{
    "Désolé, \"{0}\" n'est pas accepté : ce fichier .desktop ne peut pas être lu !",
    "Sorry, \"{0}\" is not accepted: this .desktop file cannot be read!"};
inline constexpr BilingualText kIdenticalItem{"Désolé, un élément identique est déjà présent !",
                                              "Sorry, an identical item is already present!"};
inline constexpr BilingualText kAdd{"Ajouter", "Add"};
inline constexpr BilingualText kSelectItemPrompt{"Sélectionnez une application ou un script...",
                                                 "Select an application or script..."};

// ---- Editing and removing items ----
inline constexpr BilingualText kApplicationNotFound{"Application non trouvée !", "Application not found !"};
// When no application opens files of the item's kind; {0} the item's file.
inline constexpr BilingualText kItemNotOpened{
    "Le fichier \"{0}\" n'a pas pu être ouvert : aucune application ne l'a pris en charge.",
    "The file \"{0}\" could not be opened: no application took it."};
// An item that would start the launcher, which runs a whole pass when started: not opened, for
// the reason the launcher gives when it skips it; {0} the item's path.
inline constexpr BilingualText kLauncherItemNotOpened{"Élément ignoré (c'est LMLauncher lui-même) : {0}",
                                                      "Item skipped (it is LMLauncher itself): {0}"};
inline constexpr BilingualText kSelectItemFirst{"Veuillez préalablement sélectionner un élément.",
                                                "Please select an item first."};

}  // namespace editor::texts
