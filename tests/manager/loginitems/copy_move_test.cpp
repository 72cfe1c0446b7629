// Copying the selected set's applications into the session's autostart entries, and moving
// the set there: the summaries in both languages, the entries written, where the selection
// goes, and the set kept when anything could not be handed over.
#include <cstring>

#include "LoginItemsTestSupport.h"

namespace {

// Runs the window's copy and move commands against real autostart files in a temporary home and
// compares the return value, the message shown and the entries on disk. A typical test writes its
// sets to a configuration file, opens the window on it, queues the message boxes it expects, runs
// the command and reads the autostart folder back with Entries(). The window, the language flag
// and the dialog record live on between the rows of a test, so rows that need empty login items
// remove the folder first. A move copies first and takes the set away only when everything in it
// was handed over.
class CopyMove : public LoginItemsTest {
 protected:
  // Each set leads to one kind of outcome. "Apps" mixes bundles, one with a space in its name,
  // with a plain program. "Scripts" holds types that are skipped, and "Missing" a path that does
  // not exist. In "NotApp" a text file claims to be an application, a real program has an empty
  // type, and a script has the type "Shell Script", which is refused where "Script Shell" is
  // skipped. "Lower" shows that the case of the type does not matter, and "NoPath" that items with
  // no path or an empty one are passed over without being counted.
  void OpenStandardSets() {
    OpenWithSets({
        {"Apps", {{"Alpha", alpha}, {"My App", myApp}, {"beta", beta}}},
        {"Scripts", {{"run", script, "Script Shell"}, {"hello", applescript, "AppleScript"}}},
        {"Missing", {{"Gone", home.string() + "/Applications/Gone App.app"}, {"Alpha", alpha}}},
        {"NotApp", {{"Notes", notes}, {"beta", beta, ""}, {"run", script, "Shell Script"}}},
        {"Lower", {{"Alpha", alpha, "application"}}},
        {"NoPath", {{"Nothing", std::nullopt}, {"Empty", ""}, {"Alpha", alpha}}},
    });
  }
};

TEST_F(CopyMove, CopySummaryAndEntriesForEachKindOfSet) {
  const std::string gone = home.string() + "/Applications/Gone App.app";
  struct Row {
    std::string set;
    bool fr;
    std::string summary;
    std::vector<std::pair<std::string, std::string>> added;  // display name, target
  };
  // The line with the number added is there even when it is 0, while the lines for skipped scripts
  // and for errors appear only when there are some. The language changes the title and the count
  // lines; the error details are expected in French in both languages.
  const std::vector<Row> rows = {
      {"Apps",
       false,
       Lines({"Result for set 'Apps':", "", "\u2705 3 application(s) added to startup items"}),
       {{"Alpha", alpha}, {"My App", myApp}, {"beta", beta}}},
      {"Apps",
       true,
       Lines({"Résultat pour l'ensemble 'Apps' :", "", "\u2705 3 application(s) ajoutée(s) aux éléments de démarrage"}),
       {{"Alpha", alpha}, {"My App", myApp}, {"beta", beta}}},
      {"Scripts",
       true,
       Lines({"Résultat pour l'ensemble 'Scripts' :", "",
              "\u2705 0 application(s) ajoutée(s) aux éléments de démarrage",
              "\u2139\uFE0F 2 script(s) ignoré(s) (non supportés par les login items)"}),
       {}},
      {"Scripts",
       false,
       Lines({"Result for set 'Scripts':", "", "\u2705 0 application(s) added to startup items",
              "\u2139\uFE0F 2 script(s) skipped (not supported by login items)"}),
       {}},
      {"Missing",
       false,
       Lines({"Result for set 'Missing':", "", "\u2705 1 application(s) added to startup items",
              "\u274C 1 error(s) encountered", "",
              "Détails des erreurs :", "\u2022 Fichier introuvable : Gone \u2192 " + gone}),
       {{"Alpha", alpha}}},
      {"NotApp",
       true,
       Lines({"Résultat pour l'ensemble 'NotApp' :", "", "\u2705 0 application(s) ajoutée(s) aux éléments de démarrage",
              "\u274C 3 erreur(s) rencontrée(s)", "",
              "Détails des erreurs :", "\u2022 Type non supporté : Notes (Application)",
              "\u2022 Type non supporté : beta ()", "\u2022 Type non supporté : run (Shell Script)"}),
       {}},
      {"Lower",
       true,
       Lines(
           {"Résultat pour l'ensemble 'Lower' :", "", "\u2705 1 application(s) ajoutée(s) aux éléments de démarrage"}),
       {{"Alpha", alpha}}},
      {"NoPath",
       true,
       Lines(
           {"Résultat pour l'ensemble 'NoPath' :", "", "\u2705 1 application(s) ajoutée(s) aux éléments de démarrage"}),
       {{"Alpha", alpha}}},
  };
  OpenStandardSets();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.set + (r.fr ? " fr" : " en"));
    // The window stays open for all rows, so the language must be read when the command runs and
    // not when the window is opened.
    app.LangFR = r.fr;
    Select(r.set);
    // Removes the folder itself and not just its files. Entries() then returns an empty map, and
    // the copy has to create the folder again.
    fs::remove_all(autostart);  // each copy into empty login items
    auto before = Entries();
    dialogs.ExpectMessageBox(r.fr ? "Résultat pour" : "Result for");
    // One added application is enough for true: "Missing" returns true with 1 added and 1 error.
    // The result therefore does not say that the whole set was handed over.
    EXPECT_EQ(w->CopySetToLoginItems(), !r.added.empty());
    ASSERT_TRUE(dialogs.Verify());
    EXPECT_EQ(LastMessage(), r.summary);

    // The new entries: one per application, in the set's order, each running exactly the
    // bundle's executable or the program.
    std::vector<std::pair<std::string, std::string>> added;
    // Entries() is ordered by file name, not by time of writing. The comparison with the expected
    // list after the loop therefore also needs the file names to sort in the order of the set.
    for (const auto& [file, entry] : Entries()) {
      if (before.count(file)) continue;
      added.push_back({entry.name, entry.target});
      std::string program = entry.target;
      // A target that is a folder is a bundle, and its program has the bundle's name without the
      // ending: ".../My App.app" gives ".../My App.app/My App". Any other target is the program
      // itself. The entry's command must split into exactly this one argument, so a space in the
      // path must not break it in two.
      if (fs::is_directory(entry.target)) {
        std::string stem = fs::path(entry.target).stem().string();
        program = entry.target + "/" + stem;
      }
      EXPECT_EQ(entry.exec, std::vector<std::string>{program}) << file;
      EXPECT_TRUE(entry.loads) << file;
    }
    EXPECT_EQ(added, r.added);
    // Nothing changes in the Manager.
    EXPECT_TRUE(app.SavedChange);
    EXPECT_EQ(SetNames(*w).size(), 6u);
  }
}

// A bundle named with ".APP" in capitals is a bundle like any other: its entry runs its
// executable, not the folder.
TEST_F(CopyMove, CapitalBundleRunsItsExecutable) {
  // The path is put together by hand because Bundle() would add ".app" in small letters.
  std::string caps = (home / "Applications" / "Caps.APP").string();
  Program(fs::path(caps) / "Caps");
  OpenWithSets({{"Caps", {{"Caps", caps}}}});
  dialogs.ExpectMessageBox("1 application(s)");
  EXPECT_TRUE(w->CopySetToLoginItems());
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.begin()->second.exec, std::vector<std::string>{caps + "/Caps"});
  EXPECT_TRUE(entries.begin()->second.loads);
}

// Paths that no entry can start exactly are refused with the failed-insert message, and
// nothing is written: a percent sign (GIO reads "%%" one way when it checks the entry and
// another when it starts it) and a path that is not UTF-8.
TEST_F(CopyMove, PathsNoEntryCanStartAreRefused) {
  // The byte E9 is an accented e in Latin-1, but on its own it is not valid UTF-8. The display
  // name for this row is plain ASCII, as it has to pass through the JSON configuration.
  const std::string latin1 = (home / "Applications" / "caf\xE9.app").string();
  Program(fs::path(latin1) / "caf\xE9");
  struct Row {
    std::string path, name;
  };
  const std::vector<Row> rows = {{Bundle("100% Tool"), "100% Tool"}, {latin1, "Cafe"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    fs::remove_all(autostart);
    // The set is loaded with a valid path, which is then replaced in the row's tag before the
    // copy. Tags hold paths with their spaces escaped, hence the call of Escaped(). Opening the
    // window again for each row also clears away the tag of the row before.
    OpenWithSets({{"Set", {{r.name, alpha}}}});
    // The path reaches the set through the items list (a configuration file holds UTF-8 only).
    w->ListBox1()->SetRowTagAt(0, Escaped(r.path));
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->CopySetToLoginItems());
    ASSERT_TRUE(dialogs.Verify());
    EXPECT_EQ(LastMessage(),
              Lines({"Résultat pour l'ensemble 'Set' :", "",
                     "\u2705 0 application(s) ajoutée(s) aux éléments de démarrage", "\u274C 1 erreur(s) rencontrée(s)",
                     "", "Détails des erreurs :", "\u2022 Échec de l'ajout de l'application : " + r.name}));
    EXPECT_TRUE(Entries().empty());
  }
}

// An installed application's desktop entry is copied as an entry that runs the same program,
// in the same folder and terminal, with the same icon and name. A field code that names the
// entry, its name or its icon is written as what it stands for in the installed entry.
TEST_F(CopyMove, DesktopEntryItemRunsTheSameProgram) {
  // The entry has two names so that the test can tell them apart: the field code for the name must
  // give the plain "Editor", while the new entry is shown under the French name.
  std::string editor = WriteFile(home / ".local/share/applications/org.example.Editor.desktop",
                                 "[Desktop Entry]\nType=Application\nName=Editor\nName[fr]=Éditeur\n"
                                 "Exec=\"" +
                                     beta +
                                     "\" --new-window %U --entry %k --title %c %i\nPath=/tmp\nTerminal=true\n"
                                     "Icon=accessories-text-editor\nComment=Edits text\n",
                                 false);
  OpenWithSets({{"Desk", {{"Éditeur", editor}}}});
  dialogs.ExpectMessageBox("1 application(s)");
  EXPECT_TRUE(w->CopySetToLoginItems());
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  const EntryFile& e = entries.begin()->second;
  EXPECT_TRUE(e.loads);
  EXPECT_EQ(e.name, "Éditeur");
  // The codes are replaced one by one: %k becomes the quoted path of the installed entry, %c its
  // quoted name, and %i the two words --icon and the quoted icon name. %U stands for files to
  // open, not for anything in the entry, so it stays as it is.
  EXPECT_EQ(e.rawExec, "\"" + beta + "\" --new-window %U --entry \"" + editor +
                          "\" --title \"Editor\" --icon \"accessories-text-editor\"");
  // Once the command is split, %U is gone, since there are no files to pass at the start of a
  // session.
  EXPECT_EQ(e.exec, (std::vector<std::string>{beta, "--new-window", "--entry", editor, "--title", "Editor", "--icon",
                                              "accessories-text-editor"}));
  EXPECT_EQ(e.path, "/tmp");
  EXPECT_TRUE(e.terminal);
  EXPECT_EQ(e.icon, "accessories-text-editor");
  // The target is the installed desktop entry and not the program it runs, so the import below can
  // find its way back to the entry.
  EXPECT_EQ(e.target, editor);

  // Imported back, the entry is the desktop entry again.
  OpenWithSets({{"Other", {}}});
  // The import first asks a question and then reports its result, so the two are expected in that
  // order. Cancel in this dialog does not abandon the import: the call still returns true and the
  // item arrives in the set.
  dialogs.ExpectDialog(fw::ui::DialogButton::Cancel).ExpectMessageBox("Importation");
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  fw::List items = Items(*w, "Other");
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.At(0).DictionaryValue().Value("path").StringValue(), Escaped(editor));
  EXPECT_EQ(items.At(0).DictionaryValue().Value("name").StringValue(), "Éditeur");
}

TEST_F(CopyMove, PreChecksStopBeforeTheLoginItemsAreOpened) {
  OpenWithSets({{"Empty", {}}});
  dialogs.ExpectMessageBox();
  EXPECT_FALSE(w->CopySetToLoginItems());
  EXPECT_EQ(LastMessage(), "L'ensemble 'Empty' est vide.");

  // Row -1 deselects the set, which must be noticed before the command looks at any items. The
  // message is asked for in both languages with the same window.
  w->lb_Sets()->SetSelectedRowIndex(-1);
  for (bool fr : {true, false}) {
    app.LangFR = fr;
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->CopySetToLoginItems());
    EXPECT_EQ(LastMessage(), fr ? "Veuillez sélectionner un ensemble dans la liste de gauche."
                                : "Please select a set from the left list.");
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(CopyMove, CopyHandsOverWhatTheItemsListShows) {
  OpenWithSets({{"Apps", {{"Alpha", alpha}, {"My App", myApp}}}});
  // Removed in the list only, without selecting another set first.
  w->ListBox1()->RemoveRowAt(0);
  dialogs.ExpectMessageBox("1 application(s)");
  EXPECT_TRUE(w->CopySetToLoginItems());
  // The configured set had two items, so a copy made from the stored set would have written two
  // entries. The single one named "My App" shows that the rows of the list were used.
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries().begin()->second.name, "My App");
}

// An application that an entry already starts exactly gets no second entry: it counts as
// present. An entry that starts more than it, or that the user switched off, does not count.
TEST_F(CopyMove, AnEntryThatAlreadyStartsTheApplicationIsReused) {
  struct Row {
    std::string what;
    std::vector<std::pair<std::string, std::string>> entries;  // file, body
    int64_t added, present;
  };
  // The set has two applications, so added and present add up to 2 in each row. An entry is
  // matched by what its command runs: it needs no target key, and a trailing %U does no harm
  // because it yields no argument, whereas --hidden does make it a different command.
  const std::vector<Row> rows = {
      {"none", {}, 2, 0},
      {"the user's own entry for Alpha", {{"a.desktop", "Name=A\nExec=\"" + alpha + "/Alpha\"\n"}}, 1, 1},
      {"entries for both, one ours",
       {{"a.desktop", "Name=A\nExec=\"" + alpha + "/Alpha\"\nX-Lumarel-Target=" + alpha + "\n"},
        {"b.desktop", "Name=B\nExec=" + beta + " %U\n"}},
       0,
       2},
      {"with arguments", {{"a.desktop", "Name=A\nExec=\"" + alpha + "/Alpha\" --hidden\n"}}, 2, 0},
      {"in a terminal", {{"a.desktop", "Name=A\nExec=\"" + alpha + "/Alpha\"\nTerminal=true\n"}}, 2, 0},
      {"switched off", {{"a.desktop", "Name=A\nExec=\"" + alpha + "/Alpha\"\nHidden=true\n"}}, 2, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(autostart);
    for (const auto& [file, body] : r.entries) Entry(file, body);
    OpenWithSets({{"Apps", {{"Alpha", alpha}, {"beta", beta}}}});
    dialogs.ExpectMessageBox();
    // When both applications are present already, nothing is added and the copy returns false,
    // although nothing went wrong.
    EXPECT_EQ(w->CopySetToLoginItems(), r.added > 0);
    ASSERT_TRUE(dialogs.Verify());
    std::vector<std::string> lines = {"Résultat pour l'ensemble 'Apps' :", "",
                                      "\u2705 " + std::to_string(r.added) +
                                          " application(s) ajoutée(s) aux éléments de démarrage"};
    if (r.present > 0)
      lines.push_back("\u2139\uFE0F " + std::to_string(r.present) +
                      " application(s) déjà présente(s) dans les éléments de démarrage");
    std::string summary;
    for (const auto& l : lines) summary += l + fw::EndOfLine();
    EXPECT_EQ(LastMessage(), summary);
    // Entries that do not count are left in place beside the new ones. The switched-off one gives
    // 1 + 2 = 3 files, so the copy neither overwrites it nor switches it on again.
    EXPECT_EQ(Entries().size(), r.entries.size() + size_t(r.added));
    dialogs.Clear();
  }
}

// Copying twice, or a move that kept its set copied again, writes each entry once; a move
// whose applications are all in the login items already goes on.
TEST_F(CopyMove, CopyingAgainWritesNothingNew) {
  // "Apps" lists the same application twice. In the first copy the first item writes the entry and
  // the second finds it, giving 1 added and 1 present; the second copy gives 0 and 2.
  OpenWithSets({{"Apps", {{"Alpha", alpha}, {"Alpha", alpha}}}, {"Mixed", {{"Alpha", alpha}, {"run", script, "Script Shell"}}}});
  app.LangFR = false;
  dialogs.ExpectMessageBox().ExpectMessageBox();
  EXPECT_TRUE(w->CopySetToLoginItems());
  EXPECT_EQ(LastMessage(), Lines({"Result for set 'Apps':", "", "\u2705 1 application(s) added to startup items",
                                  "\u2139\uFE0F 1 application(s) already in startup items"}));
  EXPECT_FALSE(w->CopySetToLoginItems());
  EXPECT_EQ(LastMessage(), Lines({"Result for set 'Apps':", "", "\u2705 0 application(s) added to startup items",
                                  "\u2139\uFE0F 2 application(s) already in startup items"}));
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(Entries().size(), 1u);

  // The script keeps the set, however often it is moved.
  Select("Mixed");
  for (int i = 0; i < 2; ++i) {
    // A move that keeps its set shows two boxes: the copy's summary and then the reason the set
    // stays. In the second round the application is already present, but the skipped script still
    // counts as not handed over.
    dialogs.ExpectMessageBox().ExpectMessageBox();
    EXPECT_FALSE(w->MoveSetToLoginItems());
    ASSERT_TRUE(dialogs.Verify());
  }
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Apps", "Mixed"}));

  Select("Apps");
  dialogs.ExpectMessageBox("2 application(s) already");
  // The copy inside this move adds nothing, and run by itself it returned false above. The move
  // succeeds all the same, because applications already present count as handed over, and it shows
  // only the summary.
  EXPECT_TRUE(w->MoveSetToLoginItems());
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(SetNames(*w), std::vector<std::string>{"Mixed"});
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(CopyMove, MovedSetLeavesAndTheSelectionMovesOn) {
  struct Row {
    std::vector<std::string> sets;
    std::string moved;
    std::vector<std::string> left;
    int64_t selected;
    std::vector<std::string> shownItems;
  };
  // The selection keeps its row number where it can. Removing B from row 1 leaves row 1, now C;
  // removing C from row 2 falls back to the new last row, 1, which is B; removing the only set
  // leaves -1 and an empty items list.
  const std::vector<Row> rows = {
      {{"A", "B", "C"}, "B", {"A", "C"}, 1, {"item C"}},
      {{"A", "B", "C"}, "C", {"A", "B"}, 1, {"item B"}},
      {{"A", "B", "C"}, "A", {"B", "C"}, 0, {"item B"}},
      {{"A"}, "A", {}, -1, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.moved + " of " + ::testing::PrintToString(r.sets));
    std::vector<std::pair<std::string, std::vector<Item>>> sets;
    for (const auto& s : r.sets) sets.push_back({s, {{"item " + s, Bundle("App" + s)}}});
    OpenWithSets(sets);
    // Set to true beforehand so that the false expected below is known to come from the move,
    // which changes the sets and leaves them unsaved.
    app.SavedChange = true;
    fs::remove_all(autostart);
    Select(r.moved);

    dialogs.ExpectMessageBox("1 application(s)");
    EXPECT_TRUE(w->MoveSetToLoginItems());
    ASSERT_TRUE(dialogs.Verify());
    EXPECT_EQ(dialogs.Shown().size(), 1u) << "only the copy's summary";
    dialogs.Clear();

    EXPECT_EQ(SetNames(*w), r.left);
    EXPECT_FALSE(Sets(*w).HasKey(r.moved));
    // The list on screen and the stored sets are checked separately, as the set has to leave both.
    EXPECT_EQ(Sets(*w).KeyCount(), int64_t(r.left.size()));
    EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), r.selected);
    EXPECT_EQ(ItemNames(*w), r.shownItems);
    EXPECT_FALSE(app.SavedChange);
    EXPECT_EQ(w->btn_RmvLoginSet()->Enabled(), !r.left.empty());
    auto entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second.name, "item " + r.moved);
    EXPECT_EQ(entries.begin()->second.target, home.string() + "/Applications/App" + r.moved + ".app");
  }
}

TEST_F(CopyMove, AMoveThatDidNotHandOverEverythingKeepsTheSet) {
  struct Row {
    std::string set;
    bool fr;
    std::string message;
    size_t entries;  // what the copy inserted stays
  };
  // The message depends on whether anything got into the login items. "Scripts" and "NotApp" hand
  // over nothing and get the failure text. "Missing" and "Mixed" hand over Alpha and get the text
  // about some items; that entry is not taken back, hence the count of 1.
  const std::vector<Row> rows = {
      {"Scripts", true, "Échec de la copie vers les login items. L'ensemble n'a pas été supprimé.", 0},
      {"Scripts", false, "Failed to copy to login items. The set was not removed.", 0},
      {"Missing", true,
       "Certains éléments de l'ensemble n'ont pas été copiés vers les login items (voir le résumé). L'ensemble n'a "
       "pas été supprimé.",
       1},
      {"NotApp", false, "Failed to copy to login items. The set was not removed.", 0},
      {"Mixed", false,
       "Some items of the set were not copied to login items (see the summary). The set was not removed.", 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.set);
    OpenWithSets({
        {"Apps", {{"Alpha", alpha}}},
        {"Scripts", {{"run", script, "Script Shell"}}},
        {"Missing", {{"Gone", home.string() + "/Applications/Gone.app"}, {"Alpha", alpha}}},
        {"NotApp", {{"Notes", notes}}},
        {"Mixed", {{"Alpha", alpha}, {"run", script, "Script Shell"}}},
    });
    fs::remove_all(autostart);
    app.LangFR = r.fr;
    app.SavedChange = true;
    Select(r.set);
    dialogs.ExpectMessageBox(r.fr ? "Résultat pour" : "Result for").ExpectMessageBox();
    EXPECT_FALSE(w->MoveSetToLoginItems());
    ASSERT_TRUE(dialogs.Verify());
    EXPECT_EQ(LastMessage(), r.message);
    dialogs.Clear();
    EXPECT_EQ(SetNames(*w).size(), 5u);
    EXPECT_TRUE(Sets(*w).HasKey(r.set));
    // A refused move also leaves the selection on its set, so the user can act on the message, and
    // the saved flag stays true because no set was changed.
    EXPECT_EQ(w->lb_Sets()->CellTextAt(w->lb_Sets()->SelectedRowIndex(), 0), r.set);
    EXPECT_TRUE(app.SavedChange);
    EXPECT_EQ(Entries().size(), r.entries);
  }
}

TEST_F(CopyMove, MoveWithoutSelectionShowsOneMessage) {
  OpenWithSets({{"Apps", {{"Alpha", alpha}}}});
  w->lb_Sets()->SetSelectedRowIndex(-1);
  dialogs.ExpectMessageBox();
  EXPECT_FALSE(w->MoveSetToLoginItems());
  ASSERT_TRUE(dialogs.Verify());
  // With nothing selected, the request to choose a set is the only box. The message that the set
  // was not removed must not follow it, as it does after a failed copy.
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(LastMessage(), "Veuillez sélectionner un ensemble dans la liste de gauche.");
  EXPECT_EQ(SetNames(*w), std::vector<std::string>{"Apps"});
  EXPECT_TRUE(Entries().empty());
}

TEST_F(CopyMove, TypeLabelByEnding) {
  OpenWithSets({});
  // The label comes from the ending alone, whatever its case, and the paths do not have to exist.
  // "/x/app" has no dot and so no ending, which makes it a plain file like the empty path.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"/home/u/Applications/Tool.app", "Application"},
      {"/x/TOOL.APP", "Application"},
      {"/x/run.sh", "Shell Script"},
      {"/x/a.SCPT", "AppleScript"},
      {"/x/b.applescript", "AppleScript"},
      {"/x/notes.txt", "Fichier"},
      {"/x/app", "Fichier"},
      {"", "Fichier"},
  };
  for (const auto& [path, label] : rows) EXPECT_EQ(w->GetFileTypeFromPath(path), label) << path;
}

}  // namespace
