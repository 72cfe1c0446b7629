// Importing the session's autostart entries into the selected set: what counts as an
// application, duplicates, the removal question and what "Supprimer" and "Conserver" do,
// the summaries, and the pre-checks.
#include <cctype>
#include <cstring>

#include "LoginItemsTestSupport.h"

namespace {

// Each test follows one pattern: SetUp writes the autostart entries and opens the window, the test
// queues the dialogs it expects, calls ImportSetFromLoginItems, then compares the last message,
// the entry files left and the items of the set. The dialogs have to be queued before the import,
// since it asks its question and shows its summary during the call. Expected counts throughout
// depend on the nine entries written here, so a change to one of them shifts several tests.
class Import : public LoginItemsTest {
 protected:
  // Entries of every kind, in this order: ours for Alpha; a bundle behind TryExec=; a bare
  // name found in PATH; a program with arguments; a missing program; a script; a
  // document; My App, already in the set under other letter case; Alpha a second time.
  void WriteEntries() {
    // Both paths are needed before the entries below, whose bodies embed them.
    tool = Bundle("Tool");
    syncd = Program(home / "bin" / "syncd");
    Entry("a-alpha.desktop", "Name=Alpha\nExec=\"" + alpha + "/Alpha\"\nX-Lumarel-Target=" + alpha + "\n");
    Entry("b-tool.desktop", "Name=Tool\nTryExec=" + tool + "/Tool\nExec=" + tool + "/Tool %U\n");
    // The bare name resolves only through PATH, so the tests that count on this entry point PATH
    // at home/bin first. The %f does not count as an argument: the entry is imported, while
    // --daemon in the next one gets it refused.
    Entry("c-sync.desktop", "Name=Sync\nExec=syncd %f\n");
    // Same program as the entry above. Only the argument differs, which shows that the refusal
    // depends on the command line and not on the file it starts.
    Entry("d-args.desktop", "Name=Sync daemon\nExec=" + syncd + " --daemon\n");
    Entry("e-missing.desktop", "Name=Gone\nExec=" + home.string() + "/nowhere/prog\n");
    Entry("f-script.desktop", "Name=Script\nExec=" + script + "\n");
    Entry("g-doc.desktop", "Name=Notes\nExec=" + notes + "\n");
    // A duplicate is passed over silently: it adds no item, no error line and no removal, so it
    // shows up in none of the summary's counts.
    Entry("h-myapp.desktop", "Name=Mine\nExec=\"" + myApp + "/My App\"\n");
    // Has no X-Lumarel-Target key, unlike the first entry, so it can be tied to Alpha only through
    // its Exec line.
    Entry("i-alpha-again.desktop", "Name=Alpha again\nExec=" + alpha + "/Alpha\n");
  }
  void SetUp() override {
    WriteEntries();
    // The path of "mine" is stored in lower case while the entry for My App keeps its capitals. If
    // paths were compared by exact case, My App would be imported as a fourth item.
    OpenWithSets({{"Other", {}}, {"Target", {{"mine", fw::Lowercase(myApp)}}}});
    Select("Target");
  }
  // The tests compare this list in order, and their expected lists are written in file name order.
  std::vector<std::string> EntryFiles() {
    std::vector<std::string> out;
    for (const auto& [file, entry] : Entries()) out.push_back(file);
    return out;
  }

  // Has to list the same files as WriteEntries. Tests compare against it to prove that an import
  // removed nothing.
  const std::vector<std::string> kAllEntries = {"a-alpha.desktop", "b-tool.desktop",    "c-sync.desktop",
                                                "d-args.desktop",  "e-missing.desktop", "f-script.desktop",
                                                "g-doc.desktop",   "h-myapp.desktop",   "i-alpha-again.desktop"};
  // The refused entries among the nine, d, e, f and g, in entry order. The first line holds the
  // count, and the English test replaces that line alone, because the detail lines stay French in
  // both languages.
  std::vector<std::string> ErrorLines() {
    return {"\u274C 4 erreur(s) rencontrée(s)",
            "",
            "Détails des erreurs :",
            "\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : d-args.desktop",
            "\u2022 Fichier introuvable pour un login item : e-missing.desktop",
            "\u2022 Élément non supporté (pas une application) : f-script.desktop",
            "\u2022 Élément non supporté (pas une application) : g-doc.desktop"};
  }
  // The cast matters for bytes above 127: toupper has undefined behaviour for a negative char
  // other than EOF.
  static std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // Filled by WriteEntries. The first is a bundle, the second a plain program file.
  std::string tool, syncd;
};

TEST_F(Import, RemoveTakesOutEveryEntryOfTheImportedApplications) {
  ScopedEnv path("PATH", (home / "bin").string());
  // The question comes first and the summary second. Action stands for the "Supprimer" button and
  // Cancel for "Conserver".
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "3 élément(s) ont été importés").ExpectMessageBox("Importation");
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  ASSERT_TRUE(dialogs.Verify());

  // Index 0 is the question. The summary box follows it.
  const auto& question = dialogs.Shown()[0];
  EXPECT_EQ(question.dialog.icon, fw::ui::DialogIcon::Question);
  EXPECT_FALSE(question.attached);
  EXPECT_EQ(question.message, "Suppression des éléments d'ouverture de session");
  EXPECT_EQ(question.captions, (std::vector<std::string>{"Supprimer", "Conserver"}));
  // The French text explains only "Conserver", whereas the English one has a line for each button,
  // so the two cannot share an expected string.
  EXPECT_EQ(question.explanation, "3 élément(s) ont été importés avec succès dans l'ensemble 'Target'." +
                                      std::string(fw::EndOfLine()) + fw::EndOfLine() +
                                      "Voulez-vous maintenant les supprimer des éléments d'ouverture de session ?" +
                                      fw::EndOfLine() + "• Conserver : Les éléments resteront dans les deux listes");

  // Three items but four removals: a, b and c were imported, and i starts Alpha as well. With the
  // four errors and the silent duplicate h, that accounts for the nine entries.
  std::vector<std::string> summary = {"Importation terminée pour l'ensemble 'Target' :", "",
                                      "\u2705 3 élément(s) importé(s)",
                                      "\U0001F5D1\uFE0F 4 élément(s) supprimé(s) des éléments d'ouverture de session"};
  for (const auto& l : ErrorLines()) summary.push_back(l);
  // Each line is terminated, the last one included, so the message ends with a line break.
  std::string expected;
  for (const auto& l : summary) expected += l + fw::EndOfLine();
  EXPECT_EQ(LastMessage(), expected);

  // Every entry that starts an imported application left the session, the second one for
  // Alpha included; the others stay, also the one for the application the set already held.
  EXPECT_EQ(EntryFiles(), (std::vector<std::string>{"d-args.desktop", "e-missing.desktop", "f-script.desktop",
                                                    "g-doc.desktop", "h-myapp.desktop"}));

  // The set: its own item, then the new ones, each a visible application without delay.
  fw::List items = Items(*w, "Target");
  // An assertion rather than an expectation, because the loop below reads up to index 3.
  ASSERT_EQ(items.Count(), 4);
  // The names come from the file and not from Name=: the entry called "Sync" becomes "syncd".
  const std::vector<std::pair<std::string, std::string>> added = {{"Alpha", alpha}, {"Tool", tool}, {"syncd", syncd}};
  for (size_t i = 0; i < added.size(); ++i) {
    // Index 0 is "mine", which was in the set before, so the new items start at 1.
    fw::Dictionary item = items.At(int64_t(i + 1)).DictionaryValue();
    // Keys are compared in order, so this also fixes the order in which a new item's fields are
    // written.
    EXPECT_EQ(item.Keys(), (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
    EXPECT_EQ(item.Value("name").StringValue(), added[i].first);
    // Items hold the path in escaped form, not as the native path.
    EXPECT_EQ(item.Value("path").StringValue(), Escaped(added[i].second));
    EXPECT_EQ(item.Value("type").StringValue(), "Application");
    // A 32-bit or a 64-bit zero is accepted, as the comparison is strict about the type.
    EXPECT_TRUE(item.Value("delay").StrictEquals(fw::Variant(int64_t(0))) ||
                item.Value("delay").StrictEquals(fw::Variant(int32_t(0))));
    EXPECT_TRUE(item.Value("hideWindow").StrictEquals(fw::Variant(false)));
  }
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"mine", "Alpha", "Tool", "syncd"}));
  // The flag is false after an import that added items. The test without new items covers the
  // other side, where a flag that was already true must stay true.
  EXPECT_FALSE(app.SavedChange);
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Other", "Target"}));
}

TEST_F(Import, KeepRemovesNothingAndEnglishSummaryKeepsFrenchDetails) {
  ScopedEnv path("PATH", (home / "bin").string());
  // Switched after SetUp has opened the window, so the language must be read when the import runs.
  app.LangFR = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Cancel, "3 item(s) have been").ExpectMessageBox("Import completed");
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  ASSERT_TRUE(dialogs.Verify());
  const auto& question = dialogs.Shown()[0];
  // Title and captions are expected in French here too. Only the explanation and the summary
  // follow LangFR.
  EXPECT_EQ(question.message, "Suppression des éléments d'ouverture de session");
  EXPECT_EQ(question.captions, (std::vector<std::string>{"Supprimer", "Conserver"}));
  const std::string eol = fw::EndOfLine();
  EXPECT_EQ(question.explanation, "3 item(s) have been successfully imported into set 'Target'." + eol + eol +
                                      "Do you want to remove them from startup items?" + eol + eol +
                                      "• Remove: Items will no longer start automatically with your session" + eol +
                                      "• Keep: Items will remain in both lists");
  std::vector<std::string> summary = {"Import completed for set 'Target':", "", "\u2705 3 item(s) imported",
                                      "\u2139\uFE0F Items kept in login items"};
  // A copy, in which only the counting line is changed.
  auto errors = ErrorLines();
  errors[0] = "\u274C 4 error(s) encountered";
  for (const auto& l : errors) summary.push_back(l);
  std::string expected;
  for (const auto& l : summary) expected += l + eol;
  EXPECT_EQ(LastMessage(), expected);
  EXPECT_EQ(EntryFiles(), kAllEntries);
  // "mine" plus the three imports: keeping the entries does not hold back the items.
  EXPECT_EQ(Items(*w, "Target").Count(), 4);
}

TEST_F(Import, NothingNewAsksNothingAndChangesNothing) {
  // Only duplicates and non-applications: the set already holds every application.
  ScopedEnv path("PATH", (home / "bin").string());
  // Reopens with a model that already holds the four applications the entries can yield. Alpha is
  // in capitals this time, the reverse of the lower-case path in SetUp, so neither side may be
  // taken as already normalised.
  OpenWithSets({{"Target", {{"a", Upper(alpha)}, {"m", myApp}, {"t", tool}, {"s", syncd}}}});
  // Set after opening, so that an import which reset the flag without adding anything would be
  // noticed.
  app.SavedChange = true;
  // Only the summary is queued: with nothing imported there is no question to answer.
  dialogs.ExpectMessageBox("Importation");
  EXPECT_FALSE(w->ImportSetFromLoginItems());
  ASSERT_TRUE(dialogs.Verify());
  // With no import there is neither a "supprimé(s)" nor a "conservés" line, and the errors follow
  // the count directly.
  std::vector<std::string> summary = {"Importation terminée pour l'ensemble 'Target' :", "",
                                      "\u2705 0 élément(s) importé(s)"};
  for (const auto& l : ErrorLines()) summary.push_back(l);
  std::string expected;
  for (const auto& l : summary) expected += l + fw::EndOfLine();
  EXPECT_EQ(LastMessage(), expected);
  EXPECT_TRUE(app.SavedChange);
  EXPECT_EQ(Items(*w, "Target").Count(), 4);
  EXPECT_EQ(EntryFiles(), kAllEntries);
}

TEST_F(Import, UnstoredRemovalsAndReordersInTheListSurvive) {
  ScopedEnv path("PATH", (home / "bin").string());
  // Drops the nine entries of SetUp, so that Tool is the only candidate.
  fs::remove_all(autostart);
  Entry("a.desktop", "Name=Tool\nExec=" + tool + "/Tool\n");
  // The model keeps one, two, three while the list is edited. Removing row 0 leaves two, three;
  // adding "one" gives two, three, one; removing row 1 leaves two, one. The import then has to
  // append Tool to that.
  OpenWithSets({{"Target", {{"one", beta}, {"two", notes}, {"three", script}}}});
  // Removed and reordered in the list only.
  w->ListBox1()->RemoveRowAt(0);
  w->ListBox1()->AddRow("one");
  int64_t row = w->ListBox1()->LastAddedRowIndex();
  w->ListBox1()->SetCellTextAt(row, 1, "Application");
  // The tag carries the row's path, in the same escaped form as the path of an item.
  w->ListBox1()->SetRowTagAt(row, Escaped(beta));
  w->ListBox1()->RemoveRowAt(1);  // "three" goes
  dialogs.ExpectDialog(fw::ui::DialogButton::Cancel).ExpectMessageBox();
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"two", "one", "Tool"}));
  // Starting from the stored items instead of the list would give four here, with "three" back in
  // the set.
  EXPECT_EQ(Items(*w, "Target").Count(), 3);
}

TEST_F(Import, IntoASetTheModelDoesNotHoldYet) {
  fs::remove_all(autostart);
  Entry("a.desktop", "Name=Alpha\nExec=" + alpha + "/Alpha\n");
  // Adds a row to the list of sets only. The model gets its record during the import.
  AddSetRow(*w, "Fresh");
  Select("Fresh");
  dialogs.ExpectDialog(fw::ui::DialogButton::Cancel).ExpectMessageBox();
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  // The new set goes after the existing ones, and its record holds nothing but the items.
  EXPECT_EQ(Sets(*w).Keys(), (std::vector<std::string>{"Other", "Target", "Fresh"}));
  EXPECT_EQ(Record(*w, "Fresh").Keys(), std::vector<std::string>{"items"});
  EXPECT_EQ(ItemNames(*w), std::vector<std::string>{"Alpha"});
}

// The steps build on each other: each block changes the state left by the one before, so their
// order matters. Each message is checked in both languages, and each refused import must return
// false and show one box without a question.
TEST_F(Import, PreChecks) {
  // With sets but none selected.
  w->lb_Sets()->SetSelectedRowIndex(-1);
  for (bool fr : {true, false}) {
    app.LangFR = fr;
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->ImportSetFromLoginItems());
    EXPECT_EQ(LastMessage(), fr ? "Veuillez sélectionner un jeu dans la liste de gauche pour y importer les éléments "
                                  "d'ouverture de session."
                                : "Please select a set from the left list to import startup items into it.");
  }
  // A folder that is a file.
  Select("Target");
  // A plain file now takes the folder's place, so reading the entries fails. The failure is
  // reported with its code rather than treated as an empty list.
  fs::remove_all(autostart);
  WriteFile(autostart, "not a folder", false);
  for (bool fr : {true, false}) {
    app.LangFR = fr;
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->ImportSetFromLoginItems());
    EXPECT_EQ(LastMessage(), fr ? "Erreur lors de l'accès aux éléments d'ouverture de session : 20"
                                : "Error accessing startup items: 20");
  }
  // Empty login items: the model gains nothing.
  fs::remove_all(autostart);
  // Starts over without the saved sets. The login items are empty and no set can be selected
  // either, yet the message is about the missing sets, so that check comes before the other two.
  CloseWindows();
  fs::remove(DefaultFile().NativePath());
  w = OpenWindow();
  for (bool fr : {true, false}) {
    app.LangFR = fr;
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->ImportSetFromLoginItems());
    EXPECT_EQ(LastMessage(), fr ? "Aucun jeu disponible." + std::string(fw::EndOfLine()) + fw::EndOfLine() +
                                      "Veuillez d'abord créer un jeu (un ensemble) en cliquant sur le bouton (+) "
                                      "d'ajout."
                                : "No sets available." + std::string(fw::EndOfLine()) + fw::EndOfLine() +
                                      "Please first create a set by clicking the add (+) button.");
  }
  // With a set selected, the empty login items are what is left to report. The autostart folder
  // was deleted above, and this counts as empty, not as an access error.
  AddSetRow(*w, "New");
  Select("New");
  for (bool fr : {true, false}) {
    app.LangFR = fr;
    dialogs.ExpectMessageBox();
    EXPECT_FALSE(w->ImportSetFromLoginItems());
    EXPECT_EQ(LastMessage(),
              fr ? "Aucun élément d'ouverture trouvé dans la session." : "No startup items found in your session.");
  }
  // "New" was only a row in the list, and a refused import must not create its record, unlike the
  // successful import into "Fresh". The model itself may be null, hence the first test.
  EXPECT_FALSE(w->mLoginSetsData && w->mLoginSetsData->HasKey("loginSets"));
}

TEST_F(Import, RefusedRemovalsAreCountedAndTheItemsStay) {
  xdgService.reset();  // the scriptable list, whose removals can be refused
  env.loginItems.Add("Alpha", alpha);
  env.loginItems.Add("Tool", tool);
  // Keeps the text that Add returns, because the error line for this entry ends with it.
  const std::string missing = env.loginItems.Add("Missing");
  env.loginItems.removeError = 13;
  // The answer is to remove, but as no removal succeeds the summary shows the "conservés" line
  // instead of a removal count.
  dialogs.ExpectDialog(fw::ui::DialogButton::Action).ExpectMessageBox();
  EXPECT_TRUE(w->ImportSetFromLoginItems());
  // Three errors: one entry whose file was not found and two refused removals. The missing file is
  // listed first, since removals begin only after the entries have been read and the question
  // answered.
  EXPECT_EQ(LastMessage(),
            Lines({"Importation terminée pour l'ensemble 'Target' :", "", "\u2705 2 élément(s) importé(s)",
                   "\u2139\uFE0F Éléments conservés dans les éléments d'ouverture de session",
                   "\u274C 3 erreur(s) rencontrée(s)", "", "Détails des erreurs :",
                   "\u2022 Fichier introuvable pour un login item : " + missing,
                   "\u2022 Erreur lors de la suppression (code 13)",
                   "\u2022 Erreur lors de la suppression (code 13)"}));
  // Both removals are tried, so the first refusal does not stop the second. The missing entry was
  // not imported and is not tried.
  EXPECT_EQ(env.loginItems.removes, 2);
  EXPECT_EQ(env.loginItems.entries.size(), 3u);
  // "mine", Alpha and Tool: a refused removal does not undo the import.
  EXPECT_EQ(Items(*w, "Target").Count(), 3);
}

// Entries that must not become items, or become another item than their file says; each row
// runs on its own autostart folder, answering "Supprimer" when anything was imported.
TEST_F(Import, WhatEachEntryImportsAs) {
  ScopedEnv path("PATH", (home / "bin").string());
  // Installed entries are looked up below these two folders. Pointing both into the test's home
  // keeps the machine's own applications out of the results.
  ScopedEnv dataHome("XDG_DATA_HOME", (home / ".local/share").string());
  ScopedEnv dataDirs("XDG_DATA_DIRS", (home / "system").string());
  // Decides the "switched off" row: OnlyShowIn=KDE and NotShowIn=GNOME both exclude an entry in
  // this session.
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
  // Elsewhere than in ~/Applications, where the window's opening would offer to register it.
  std::string launcher = (home / "opt" / "LMLauncher.app").string();
  Program(fs::path(launcher) / "LMLauncher");
  std::string a = Program(home / "bin" / "a"), b = Program(home / "bin" / "b");
  // Target of the row in which X-Lumarel-Target names Alpha but Exec starts this program. Exec
  // wins, and the item gets this path and name.
  std::string evil = Program(home / "tmp" / "evil");
  std::string fooBar = Bundle("Foo Bar");
  // The lone byte E9 is not valid UTF-8. The program does exist, so the "introuvable" line
  // expected for it is due to its path and not to an absent file.
  Program(home / "bin" / "caf\xE9");  // a program whose name is Latin-1
  const fs::path apps = home / ".local/share/applications";
  // The autostart entry of the same id has the same Exec, so the item points to this desktop file
  // and arguments are no obstacle. Its name is "Synchro", from Name[fr]. The entry z-other has the
  // same command but another id and is refused.
  std::string installed = WriteFile(apps / "org.example.Sync.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Sync\nName[fr]=Synchro\nExec=syncd "
                                    "--daemon\n",
                                    false);
  // Its Exec lacks the --daemon of the autostart entry, so the shared id is not enough and that
  // entry is refused for its arguments.
  WriteFile(apps / "org.example.Gui.desktop", "[Desktop Entry]\nType=Application\nName=Gui\nExec=syncd\n", false);
  // Terminal=true stands in both entries, so they match and the installed file is imported,
  // although a terminal entry without such a match is refused.
  std::string top = WriteFile(apps / "org.example.Top.desktop",
                              "[Desktop Entry]\nType=Application\nName=Top\nExec=syncd\nTerminal=true\n", false);
  WriteFile(apps / "org.example.Dir.desktop", "[Desktop Entry]\nType=Application\nName=Dir\nExec=syncd\nPath=/var\n",
            false);
  // An installed entry whose file name is Latin-1, for an entry of the same id.
  WriteFile(apps / "bad\xFFid.desktop", "[Desktop Entry]\nType=Application\nName=Bad\nExec=syncd --daemon\n", false);
  // The launcher reached through a link, and an installed entry that starts that link.
  std::string link = (home / "bin" / "lml").string();
  fs::create_symlink(fs::path(launcher) / "LMLauncher", link);
  // Matches the autostart entry in id and Exec, which would normally make it importable. It is
  // still refused, because the link leads to the launcher.
  WriteFile(apps / "org.example.Lm.desktop", "[Desktop Entry]\nType=Application\nName=Lm\nExec=lml --now\n", false);
  // The lists are compared in order, so errors and remaining files follow the order of the entry
  // names. Paths in "imported" are native and are escaped only for the comparison.
  struct Row {
    std::string what;
    std::vector<std::pair<std::string, std::string>> entries;   // file, body
    std::vector<std::pair<std::string, std::string>> imported;  // name, native path
    std::vector<std::string> errors;                            // detail lines
    std::vector<std::string> left;                              // entry files after the import
  };
  // Two kinds of skipping have to be told apart. The launcher's direct entries and those switched
  // off vanish without an error line, even b-gone, whose program path is an old one. Refused
  // entries add one line each, as do those that reach the launcher through a link. Both kinds stay
  // in the autostart folder.
  const std::vector<Row> rows = {
      {"the launcher's own entries",
       {{"a-launch.desktop",
         "Name=Launch LMLauncher\nExec=\"" + launcher + "/LMLauncher\"\nX-Lumarel-Target=" + launcher + "\n"},
        {"b-gone.desktop", "Name=Launch LMLauncher\nExec=/opt/old/LMLauncher.app/LMLauncher\n"},
        {"c-other.desktop", "Name=Starter\nExec=lmlauncher --now\n"},
        {"d-beta.desktop", "Name=beta\nExec=" + beta + "\n"}},
       {{"beta", beta}},
       {},
       {"a-launch.desktop", "b-gone.desktop", "c-other.desktop"}},
      {"the launcher through a link or an installed entry",
       {{"a-link.desktop", "Name=Link\nExec=" + link + "\n"},
        {"org.example.Lm.desktop", "Name=Lm\nExec=lml --now\n"}},
       {},
       {"\u2022 LMLauncher ne peut pas faire partie d'un jeu : a-link.desktop",
        "\u2022 LMLauncher ne peut pas faire partie d'un jeu : org.example.Lm.desktop"},
       {"a-link.desktop", "org.example.Lm.desktop"}},
      {"an installed entry whose path is not UTF-8",
       {{"bad\xFFid.desktop", "Name=Bad\nExec=syncd --daemon\n"}, {"z-b.desktop", "Name=b\nExec=" + b + "\n"}},
       {{"b", b}},
       {"\u2022 Chemin non pris en charge (pas en UTF-8) pour le login item : Bad"},
       {"bad\xFFid.desktop"}},
      {"a terminal or a folder",
       {{"a-term.desktop", "Name=T\nExec=" + a + "\nTerminal=true\n"},
        {"b-dir.desktop", "Name=D\nExec=" + a + "\nPath=/tmp\n"},
        {"org.example.Top.desktop", "Name=Top\nExec=syncd\nTerminal=true\n"},
        {"org.example.Dir.desktop", "Name=Dir\nExec=syncd\nPath=/tmp\n"}},
       {{"Top", top}},
       {"\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : a-term.desktop",
        "\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : b-dir.desktop",
        "\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : org.example.Dir.desktop"},
       {"a-term.desktop", "b-dir.desktop", "org.example.Dir.desktop"}},
      {"a path that is not UTF-8",
       {{"a-latin.desktop", "Name=Latin\nExec=" + home.string() + "/bin/caf\xE9\n"}},
       {},
       {"\u2022 Fichier introuvable pour un login item : a-latin.desktop"},
       {"a-latin.desktop"}},
      {"a bundle's program with arguments",
       {{"a-foo.desktop", "Name=Foo\nExec=\"" + fooBar + "/Foo Bar\" --now\n"}},
       {},
       {"\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : a-foo.desktop"},
       {"a-foo.desktop"}},
      {"TryExec is not the program",
       {{"a-try.desktop", "Name=Try\nTryExec=" + a + "\nExec=" + b + "\n"}},
       {{"b", b}},
       {},
       {}},
      {"our target key against Exec",
       {{"a-good.desktop", "Name=Good\nExec=" + evil + "\nX-Lumarel-Target=" + alpha + "\n"}},
       {{"evil", evil}},
       {},
       {}},
      {"switched off",
       {{"a-hidden.desktop", "Name=H\nExec=" + b + "\nHidden=true\n"},
        {"b-disabled.desktop", "Name=D\nExec=" + b + "\nX-GNOME-Autostart-enabled=false\n"},
        {"c-kde.desktop", "Name=K\nExec=" + b + "\nOnlyShowIn=KDE;\n"},
        {"d-notgnome.desktop", "Name=N\nExec=" + b + "\nNotShowIn=GNOME;\n"},
        {"e-a.desktop", "Name=a\nExec=" + a + "\n"}},
       {{"a", a}},
       {},
       {"a-hidden.desktop", "b-disabled.desktop", "c-kde.desktop", "d-notgnome.desktop"}},
      {"an installed entry of the same id",
       {{"org.example.Gui.desktop", "Name=Gui\nExec=syncd --daemon\n"},
        {"org.example.Sync.desktop", "Name=Sync\nExec=syncd --daemon\n"},
        {"z-other.desktop", "Name=Other\nExec=syncd --daemon\n"}},
       {{"Synchro", installed}},
       {"\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : org.example.Gui.desktop",
        "\u2022 Élément non supporté (lancé avec des arguments, dans un terminal ou dans un dossier) : z-other.desktop"},
       {"org.example.Gui.desktop", "z-other.desktop"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Folder, dialog script and window are renewed for each row, so that no row sees entries,
    // messages or items of the previous one.
    fs::remove_all(autostart);
    dialogs.Clear();
    for (const auto& [file, body] : r.entries) Entry(file, body);
    OpenWithSets({{"Target", {}}});
    if (!r.imported.empty()) dialogs.ExpectDialog(fw::ui::DialogButton::Action);
    dialogs.ExpectMessageBox("Importation");
    // The result is true exactly when at least one item was added. Errors alone do not make it
    // true, nor do they turn a partial import into false.
    EXPECT_EQ(w->ImportSetFromLoginItems(), !r.imported.empty());
    // A failure here ends the whole test, so the rows after it do not run. The trace above names
    // the row.
    ASSERT_TRUE(dialogs.Verify());

    std::vector<std::pair<std::string, std::string>> imported;
    fw::List items = Items(*w, "Target");
    for (int64_t i = 0; i < items.Count(); ++i) {
      fw::Dictionary item = items.At(i).DictionaryValue();
      imported.push_back({item.Value("name").StringValue(), item.Value("path").StringValue()});
    }
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [name, native] : r.imported) expected.push_back({name, Escaped(native)});
    EXPECT_EQ(imported, expected);

    std::vector<std::string> summary = {"Importation terminée pour l'ensemble 'Target' :", "",
                                        "\u2705 " + std::to_string(r.imported.size()) + " élément(s) importé(s)"};
    // Uses the import count as the removal count too. That holds because no row has two entries
    // for the same application; a row with such a pair would need its own number, as in the 3 and
    // 4 of the first test.
    if (!r.imported.empty())
      summary.push_back("\U0001F5D1\uFE0F " + std::to_string(r.imported.size()) +
                        " élément(s) supprimé(s) des éléments d'ouverture de session");
    // Without errors the whole block is left out, heading and blank line included.
    if (!r.errors.empty()) {
      summary.push_back("\u274C " + std::to_string(r.errors.size()) + " erreur(s) rencontrée(s)");
      summary.push_back("");
      summary.push_back("Détails des erreurs :");
      for (const auto& e : r.errors) summary.push_back(e);
    }
    std::string text;
    for (const auto& l : summary) text += l + fw::EndOfLine();
    EXPECT_EQ(LastMessage(), text);
    // Imported entries are gone, while refused and skipped ones must still be there.
    EXPECT_EQ(EntryFiles(), r.left);
  }
  // With only the launcher's entry, there is nothing to import.
  fs::remove_all(autostart);
  dialogs.Clear();
  // Without X-Lumarel-Target, so the launcher is recognised from Exec alone.
  Entry("a-launch.desktop", "Name=Launch LMLauncher\nExec=\"" + launcher + "/LMLauncher\"\n");
  OpenWithSets({{"Target", {}}});
  dialogs.ExpectMessageBox();
  EXPECT_FALSE(w->ImportSetFromLoginItems());
  // The launcher's entry is left out before the check for an empty list, so the message is the one
  // for no login items, not a summary with a count of 0.
  EXPECT_EQ(LastMessage(), "Aucun élément d'ouverture trouvé dans la session.");
  EXPECT_EQ(EntryFiles(), std::vector<std::string>{"a-launch.desktop"});
}

}  // namespace
