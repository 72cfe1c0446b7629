// The menu bar: every menu and item with its name, text, shortcut and kind, in order, and
// the single instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainMenuBar.h"

namespace {

using Kind = fw::ui::MenuItem::Kind;

// One expected item. A shortcut of "" means the item has none, and a text of "-" marks a
// separator.
struct ItemCase {
  const char* name;
  const char* text;
  const char* shortcut;
  Kind kind;
};

// One expected menu with its items in display order; the test compares by position, so moving an
// entry here means moving it in the bar.
struct MenuCase {
  const char* name;
  const char* text;
  std::vector<ItemCase> items;
};

// The static table is built on the first call and lives until the program ends, so the references
// the test takes into it stay valid.
const std::vector<MenuCase>& ExpectedBar() {
  static const std::vector<MenuCase> bar = {
      {"FileMenu",
       "&Fichier",
       {
           {"LoadSetItem", "Charger la configuration à partir de...", "Cmd+O", Kind::Ordinary},
           {"SaveSetItem", "Enregistrer la configuration...", "Cmd+S", Kind::Ordinary},
           {"UntitledSeparator", "-", "", Kind::Ordinary},
           {"ImportLoginSetItems", "Importer les éléments de démarrage dans le jeu...", "", Kind::Ordinary},
           {"ReplaceLoginSetItems", "Déplacer les éléments du jeu dans les éléments de démarrage...", "",
            Kind::Ordinary},
           {"FileQuit", "&Quitter Lumarel", "Cmd+Q", Kind::Quit},
       }},
      {"EditMenu",
       "&Édition",
       {
           {"EditUndo", "&Annuler", "Cmd+Z", Kind::Ordinary},
           {"EditSeparator1", "-", "", Kind::Ordinary},
           {"EditCut", "C&ouper", "Cmd+X", Kind::Ordinary},
           {"EditCopy", "&Copier", "Cmd+C", Kind::Ordinary},
           {"EditPaste", "Co&ller", "Cmd+V", Kind::Ordinary},
           {"EditClear", "&Supprimer", "", Kind::Ordinary},
           {"EditSeparator2", "-", "", Kind::Ordinary},
           {"EditSelectAll", "Tout &sélectionner", "Cmd+A", Kind::Ordinary},
       }},
      {"HelpMenu",
       "&Aide",
       {
           {"mnuAbout", "A propos de Lumarel", "Cmd+i", Kind::ApplicationMenu},
           {"Separator1", "-", "", Kind::ApplicationMenu},
           {"mnuCheckUpdate", "Rechercher les mises à jour...", "", Kind::ApplicationMenu},
       }},
  };
  return bar;
}

// The name is streamed into each check because this runs for many items, and a failure would not
// tell which one otherwise.
void ExpectShownAndUntouched(const fw::ui::MenuItem& item) {
  EXPECT_TRUE(item.Visible()) << item.Name();
  EXPECT_TRUE(item.Enabled()) << item.Name();
  EXPECT_TRUE(item.AutoEnabled()) << item.Name();
}

// Walks the table and the bar side by side, checking each count before its loop: 3 menus, then 6,
// 8 and 3 items. An extra or missing entry thus stops the test before an index runs past the end.
TEST(MainMenuBar, MenusAndItemsInOrderWithTextsShortcutsAndKinds) {
  auto bar = MainMenuBar();
  const auto& expected = ExpectedBar();
  ASSERT_EQ(bar->Count(), static_cast<int64_t>(expected.size()));
  for (size_t m = 0; m < expected.size(); ++m) {
    const MenuCase& mc = expected[m];
    fw::ui::MenuItem* menu = bar->MenuAt(static_cast<int64_t>(m));
    // Ends the test on a null menu, since the lines below dereference it.
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Name(), mc.name);
    EXPECT_EQ(menu->Text(), mc.text);
    EXPECT_EQ(menu->Shortcut(), "");
    // Lookup by name must give the very object found by position, not an equal copy.
    EXPECT_EQ(bar->Child(mc.name), menu);
    ExpectShownAndUntouched(*menu);
    ASSERT_EQ(menu->Count(), static_cast<int64_t>(mc.items.size())) << mc.name;
    for (size_t i = 0; i < mc.items.size(); ++i) {
      const ItemCase& ic = mc.items[i];
      fw::ui::MenuItem* item = menu->MenuAt(static_cast<int64_t>(i));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Name(), ic.name);
      EXPECT_EQ(item->Text(), ic.text) << ic.name;
      EXPECT_EQ(item->Shortcut(), ic.shortcut) << ic.name;
      EXPECT_EQ(item->ItemKind(), ic.kind) << ic.name;
      // Being a separator follows from the text: true for "UntitledSeparator" with "-", false for
      // "LoadSetItem".
      EXPECT_EQ(item->IsSeparator(), std::string(ic.text) == "-") << ic.name;
      // Items have no submenus, so two levels of loop cover the whole bar.
      EXPECT_EQ(item->Count(), 0) << ic.name;
      ExpectShownAndUntouched(*item);
      // Found by name anywhere in the bar.
      EXPECT_EQ(bar->FindItem(ic.name), item) << ic.name;
    }
  }
}

TEST(MainMenuBar, AccessorReturnsTheSameBar) {
  auto first = MainMenuBar();
  auto second = MainMenuBar();
  // Needed before the comparison, because two null pointers would be equal too.
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Built once: the menus were not added a second time.
  EXPECT_EQ(second->Count(), 3);
  // Had the second call filled the bar again, the items could have doubled, to 12 here.
  EXPECT_EQ(second->Child("FileMenu")->Count(), 6);
  EXPECT_EQ(second->Child("HelpMenu")->Count(), 3);
}

}  // namespace
