// The main window's opening: captions and trigger-menu rows by language, the launcher
// registration question, the default configuration, and the items list's enabling, in this
// order.
#include "app/App.h"
#include "editor/Window1.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"

namespace {

template <class T>
T& Required(T* p) {
  if (!p) throw fw::NilObject();
  return *p;
}

}  // namespace

void Window1::Event_Opening() {
  const std::string eol = fw::EndOfLine();

  // 1. Texts, decided once.
  bool fr = App().LangFR;
  SetTitle("Lumarel Manager");
  if (!fr) {
    Required(LoadSetItem()).SetText("Load configuration from…");
    Required(SaveSetItem()).SetText("Save configuration…");
    Required(ImportLoginSetItems()).SetText(" Import startup items into the set…");
    Required(ReplaceLoginSetItems()).SetText("Move set items to startup items…");
    Required(mnuAbout()).SetText("About Lumarel");
    Required(mnuCheckUpdate()).SetText("Check for updates…");
  }
  fw::ui::ListBox& sets = Required(lb_Sets());
  sets.SetColumnCount(2);
  sets.SetHeaderAt(0, fr ? "Jeux" : "Sets");
  sets.SetHeaderAt(1, fr ? "Déclen." : "Trigger");
  fw::ui::ListBox& items = Required(ListBox1());
  items.SetColumnCount(4);
  items.SetHeaderAt(0, fr ? "Élément" : "Item");
  items.SetHeaderAt(1, "Type");
  items.SetHeaderAt(2, fr ? "Délai (sec.)" : "Delay (sec.)");
  items.SetHeaderAt(3, fr ? "Masquer" : "Hide");
  fw::ui::PopupMenu& trigger = Required(PopupMenuTrigger());
  trigger.RemoveAllRows();
  trigger.AddRow(fr ? "Choisissez un déclencheur" : "Choose a trigger");
  trigger.AddRow(fr ? "Aucun" : "None");
  trigger.AddRow(fr ? "Connexion Wi-Fi" : "Wi-Fi Connection");
  trigger.AddRow(fr ? "Connexion Ethernet" : "Ethernet Connection");
  trigger.AddRow(fr ? "Position GPS" : "GPS Position");
  trigger.AddRow(fr ? "Alimentation Secteur" : "AC Power");
  trigger.AddRow(fr ? "Alimentation Batterie" : "Battery Power");
  Required(Btn_OpenSysPrefs()).SetCaption(fr ? "Ouvrir les Réglages Système" : "Open System Settings");
  Required(Btn_SaveItems()).SetCaption(fr ? "Enregistrer la configuration" : "Save Configuration");
  Required(Label1()).SetText(fr ? "< Ajoutez un Jeu, puis associez-lui un déclencheur à l’aide de la liste ci-contre."
                                : "< Add a set, then assign a trigger to it using the list on the left.");
  Required(Label2()).SetText(
      fr ? "Les éléments déposés ci-dessus s’ouvriront automatiquement à l’ouverture de session." + eol +
               "Maintenez la touche Option (⌥) enfoncée pour les réorganiser."
         : "The items dropped above will open automatically at login." + eol +
               "Hold down the Option (⌥) key to rearrange them.");
  Required(btn_AddNewLoginSet()).SetTooltip(fr ? "Ajouter un jeu" : "Add a set");
  Required(btn_RmvLoginSet()).SetTooltip(fr ? "Supprimer le jeu" : "Remove a set");
  Required(BevelButton1()).SetTooltip(fr ? "Ajouter un élément" : "Add an item");
  Required(BevelButton2()).SetTooltip(fr ? "Supprimer un élément" : "Remove an item");

  // 2. The launcher, when installed but not a login item. Asked again at every opening
  // while that holds.
  fw::FolderItem launcher = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child("LMLauncher.app");
  if (launcher.Exists() && !IsLMLauncherInLoginItems()) {
    fr = App().LangFR;
    fw::ui::MessageDialog question;
    question.title = fr ? "Éléments d'ouverture" : "Login Items";
    question.message = fr ? "Le lanceur LMLauncher n'est pas configuré pour se lancer automatiquement au démarrage." +
                                eol + eol + "Voulez-vous l'ajouter aux éléments d'ouverture de macOS ?"
                          : "LMLauncher.app is not configured to launch automatically at startup." + eol + eol +
                                "Would you like to add it to macOS login items?";
    question.actionButton = {fr ? "Oui" : "Yes", true};
    question.alternateActionButton.visible = false;
    question.cancelButton = {fr ? "Non" : "No", true};
    if (question.ShowModal() == fw::ui::DialogButton::Action) {
      bool added = AddLMLauncherToLoginItems();
      fr = App().LangFR;
      if (added)
        fw::ui::MessageBox(fr ? "LMLauncher.app a été ajouté avec succès aux éléments d'ouverture."
                              : "LMLauncher.app has been successfully added to login items.");
      else
        fw::ui::MessageBox(fr ? "Erreur lors de l'ajout de LMLauncher.app aux éléments d'ouverture." + eol +
                                    "Vérifiez la présence du module LMLauncher.app dans le dossier Applications"
                              : "Error adding LMLauncher.app to login items." + eol +
                                    "Check the presence of LMLauncher.app in the Applications folder");
    }
  }

  // 3. The default configuration, into a model without sets.
  mLoginSetsData = fw::Dictionary();
  if (!LoadConfigurationFromJSON(std::nullopt))
    fw::SystemLog(App().LangFR ? "Aucune configuration trouvée, démarrage avec une configuration vide"
                               : "No configuration found, starting with empty configuration");

  // 4.
  CheckAndActivateListBox1();
}
