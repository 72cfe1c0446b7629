#include "app/MainMenuBar.h"

#include <string>

namespace {

using Kind = fw::ui::MenuItem::Kind;

struct Entry {
  const char* name;
  const char* text;  // "-" makes a separator
  const char* shortcut;
  Kind kind;
};

std::shared_ptr<fw::ui::MenuItem> MakeItem(const std::string& name, const std::string& text,
                                           const std::string& shortcut, Kind kind) {
  auto item = std::make_shared<fw::ui::MenuItem>(text, kind);
  item->SetName(name);
  item->SetAutoEnabled(true);
  item->SetText(text);
  item->SetVisible(true);
  if (text != "-") item->SetShortcut(shortcut);
  return item;
}

// Creates the menu, adds it to the bar, then adds each entry at the end of the menu, found
// again in the bar by its name.
void BuildMenu(fw::ui::MenuBar& bar, const char* menuName, const char* menuText, std::initializer_list<Entry> entries) {
  bar.AddMenu(MakeItem(menuName, menuText, "", Kind::Ordinary));
  for (const Entry& e : entries) {
    auto item = MakeItem(e.name, e.text, e.shortcut, e.kind);
    bar.Child(menuName)->AddMenu(std::move(item));
  }
}

}  // namespace

void MainMenuBar::Constructor() {
  Untitled0();
  Untitled1();
  Untitled2();
}

void MainMenuBar::Untitled0() {
  // Linux has no application menu: the quit item ends the File menu, and About and the
  // update check go to the Help menu (Untitled2).
  BuildMenu(*this, "FileMenu", "&Fichier",
            {
                {"LoadSetItem", "Charger la configuration à partir de...", "Cmd+O", Kind::Ordinary},
                {"SaveSetItem", "Enregistrer la configuration...", "Cmd+S", Kind::Ordinary},
                {"UntitledSeparator", "-", "", Kind::Ordinary},
                {"ImportLoginSetItems", "Importer les éléments de démarrage dans le jeu...", "", Kind::Ordinary},
                {"ReplaceLoginSetItems", "Déplacer les éléments du jeu dans les éléments de démarrage...", "",
                 Kind::Ordinary},
                {"FileQuit", "&Quitter Lumarel", "Cmd+Q", Kind::Quit},
            });
}

void MainMenuBar::Untitled1() {
  BuildMenu(*this, "EditMenu", "&Édition",
            {
                {"EditUndo", "&Annuler", "Cmd+Z", Kind::Ordinary},
                {"EditSeparator1", "-", "", Kind::Ordinary},
                {"EditCut", "C&ouper", "Cmd+X", Kind::Ordinary},
                {"EditCopy", "&Copier", "Cmd+C", Kind::Ordinary},
                {"EditPaste", "Co&ller", "Cmd+V", Kind::Ordinary},
                {"EditClear", "&Supprimer", "", Kind::Ordinary},
                {"EditSeparator2", "-", "", Kind::Ordinary},
                {"EditSelectAll", "Tout &sélectionner", "Cmd+A", Kind::Ordinary},
            });
}

void MainMenuBar::Untitled2() {
  BuildMenu(*this, "HelpMenu", "&Aide",
            {
                {"mnuAbout", "A propos de Lumarel", "Cmd+i", Kind::ApplicationMenu},
                {"Separator1", "-", "", Kind::ApplicationMenu},
                {"mnuCheckUpdate", "Rechercher les mises à jour...", "", Kind::ApplicationMenu},
            });
}

std::shared_ptr<class MainMenuBar> MainMenuBar() {
  // Kept until the process ends and never destroyed: the bar outlives every window and the
  // framework's own registries, whatever order the program's statics are torn down in.
  static auto* bar = new std::shared_ptr<class MainMenuBar>();
  if (!*bar) {
    auto made = std::shared_ptr<class MainMenuBar>(new class MainMenuBar());
    made->Constructor();
    *bar = std::move(made);
  }
  return *bar;
}
