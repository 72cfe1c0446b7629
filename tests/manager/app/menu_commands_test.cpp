// The File menu's commands and the quit confirmation: loading a chosen file, saving, the
// copy-or-move question, and what quitting with unsaved edits asks and keeps.
#include <QWidget>
#include <filesystem>

#include "../store/StoreTestSupport.h"
#include "app/MainMenuBar.h"
#include "fw/Json.h"

namespace fs = std::filesystem;

namespace {

// Set A comes first, so it is the one shown when the window opens, and row 1 is B. Tests below
// rely on that: removing row 1 leaves only A, and row 0 of the item list is "a1". B's item has no
// "delay" key, A's has one.
const char* kTwoSets = R"({"loginSets": {
    "A": {"triggerIndex": 1, "items": [{"name": "a1", "path": "/x/a1.app", "delay": 1}]},
    "B": {"triggerIndex": 3, "items": [{"name": "b1", "path": "/x/b1.app"}]}}})";

// Each test starts with the default file holding A and B, loaded into an open window. Tests queue
// the dialogs they expect on `dialogs`, with the answer to give, before running the command that
// shows them, then check the lists, the flag, the log and the files on disk.
class MenuCommands : public StoreTest {
 protected:
  // The default argument gives TEST_F the constructor without parameters it needs, while a derived
  // fixture can still pass another locale. The messages matched below are French unless a test
  // says otherwise.
  explicit MenuCommands(const std::string& locale = "fr_FR.UTF-8") : StoreTest(locale) {}
  // The file has to be written before the window opens, because opening is what loads it. A failed
  // ASSERT here makes gtest skip the test body, so no test runs on a half-built fixture.
  void SetUp() override {
    WriteDefaultFile(kTwoSets);
    w = OpenWindow();
    ASSERT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
    // Drops what opening the window logged, so that later checks see lines from the test's own
    // actions.
    log.Clear();
  }
  // A file of the test's own beside the default one.
  fw::FolderItem OtherFile(const std::string& name, const std::string& text) {
    // Same folder as the default file, so the name has to differ from the default file's or the
    // two would be one file.
    fw::FolderItem f = DefaultFile().Parent().Child(name);
    WriteFile(f.NativePath(), text);
    return f;
  }
  // The item named `item` in the menu bar, chosen as the user would.
  static bool Choose(const std::string& item) { return MainMenuBar()->FindItem(item)->Invoke(); }
  // Adds a set "New" holding one item "n1", shows it and saves, answering the success message.
  void SaveOneNewSet() {
    // Callers have checked that no set is left, so the new set lands in row 0, the row selected
    // next. It must be selected before the item is added, since the item list shows the selected
    // set.
    AddSetRow(*w, "New", int64_t{1});
    w->lb_Sets()->SetSelectedRowIndex(0);
    AddItemRow(*w, "n1");
    // The flag reads the other way round from a "dirty" flag: false means there are unsaved edits,
    // true means there are none. A successful save sets it back to true.
    app.SavedChange = false;
    dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
    w->SaveConfiguration();
  }

  // The word `class` is needed because the accessor function Window1() has the same name as the
  // type.
  std::shared_ptr<class Window1> w;
};

// ---- Load ----

TEST_F(MenuCommands, LoadDialogAsksForAJsonFileInTheConfigurationFolder) {
  // Installs the menu handlers; Choose() goes through the menu bar and needs them. Tests that call
  // the app's _Action methods directly can do without.
  app.Configure();
  // No file stands for a dialog the user cancelled.
  dialogs.ExpectOpenFile(std::nullopt, "Charger un fichier de configuration");
  app.SavedChange = false;
  // The whole configuration as text, so that a change anywhere in it would show in the comparison
  // after the cancelled dialog.
  const std::string before = fw::GenerateJSON(*w->mLoginSetsData);
  EXPECT_TRUE(Choose("LoadSetItem"));

  ASSERT_EQ(dialogs.Shown().size(), 1u);  // cancelled: no message follows
  const fw::ui::OpenFileDialog& d = dialogs.Shown()[0].fileDialog;
  EXPECT_EQ(d.title, "Charger un fichier de configuration");
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(d.initialFolder.has_value());
  EXPECT_EQ(d.initialFolder->NativePath(), DefaultFile().Parent().NativePath());
  ASSERT_EQ(d.filter.size(), 1u);
  EXPECT_EQ(d.filter[0].extensions, (std::vector<std::string>{"json"}));
  // Cancelling changed nothing.
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"a1"}));
  EXPECT_EQ(fw::GenerateJSON(*w->mLoginSetsData), before);
  EXPECT_FALSE(app.SavedChange);
  // The save target is not public; the test peer gives access to it.
  EXPECT_EQ(Window1TestPeer::mCurrentConfigFile(*w)->NativePath(), DefaultFile().NativePath());
}

TEST_F(MenuCommands, LoadingAValidFileShowsItsSetsAndMakesItTheSaveTarget) {
  fw::FolderItem other = OtherFile("other.json", R"({"loginSets": {
      "Home": {"triggerIndex": 2, "triggerParams": {"ssid": "Box"}, "items": [{"name": "h1", "path": "/x/h1.app"}]},
      "Work": {"triggerIndex": 5, "items": []}}})");
  // Set to false so that the true checked below can only come from the load: what is shown now
  // matches a file, hence nothing is unsaved.
  app.SavedChange = false;
  // Two dialogs in the order they appear: the file choice, then the result message.
  dialogs.ExpectOpenFile(other).ExpectMessageBox("Configuration chargée avec succès");
  EXPECT_TRUE(app._LoadSetItem_Action());

  EXPECT_EQ(dialogs.Shown().back().message, "Configuration chargée avec succès");
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Home", "Work"}));
  // The first set of the new file is selected on its own, which is why the item list shows "h1".
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"h1"}));
  EXPECT_TRUE(w->ListBox1()->Enabled());
  EXPECT_TRUE(app.SavedChange);
  EXPECT_TRUE(log.Has("Configuration chargée avec succès depuis : " + other.NativePath()));

  // The next save writes the chosen file, not the default one.
  const std::string defaultBefore = ReadFile(DefaultFile().NativePath());
  // Part of a message is enough to match: the full text is "Configuration sauvegardée avec
  // succès."
  dialogs.ExpectMessageBox("sauvegardée");
  EXPECT_TRUE(app._SaveSetItem_Action());
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), defaultBefore);
  EXPECT_NE(ReadFile(other.NativePath()).find("\"Home\""), std::string::npos);
}

// A file that parses but has no "loginSets" key counts as a configuration with zero sets, not as
// an error. Compare the next test, where the text does not parse at all.
TEST_F(MenuCommands, LoadingValidJsonWithoutSetsSucceedsWithNoSets) {
  fw::FolderItem other = OtherFile("empty.json", R"({"somethingElse": 1})");
  dialogs.ExpectOpenFile(other).ExpectMessageBox("Configuration chargée avec succès");
  EXPECT_TRUE(app._LoadSetItem_Action());
  EXPECT_TRUE(SetNames(*w).empty());
  EXPECT_TRUE(ItemNames(*w).empty());
  // With no set there is nothing to add items to, so the item list is disabled.
  EXPECT_FALSE(w->ListBox1()->Enabled());
}

TEST_F(MenuCommands, AFileThatIsNotJsonShowsTheErrorAndLeavesBothListsEmpty) {
  fw::FolderItem other = OtherFile("broken.json", "{ not json");
  app.SavedChange = false;
  dialogs.ExpectOpenFile(other).ExpectMessageBox("Erreur lors du chargement de la configuration");
  // The command returns true for a failed load too; the failure shows in the message and the log,
  // not in the result.
  EXPECT_TRUE(app._LoadSetItem_Action());

  EXPECT_EQ(dialogs.Shown().back().message, "Erreur lors du chargement de la configuration");
  EXPECT_TRUE(log.Has("Erreur lors du chargement de la configuration depuis : " + other.NativePath()));
  // The lists follow the emptied configuration; the flag and the save target stay.
  EXPECT_TRUE(SetNames(*w).empty());
  EXPECT_TRUE(ItemNames(*w).empty());
  EXPECT_FALSE(w->ListBox1()->Enabled());
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_FALSE(app.SavedChange);
  // The target is still the default file, so a later save cannot overwrite the file that failed to
  // load.
  EXPECT_EQ(Window1TestPeer::mCurrentConfigFile(*w)->NativePath(), DefaultFile().NativePath());
  // The key is still present with an empty dictionary, so code reading "loginSets" finds one.
  EXPECT_EQ(w->mLoginSetsData->Value("loginSets").DictionaryValue().KeyCount(), 0);

  // A save now has nothing to write and says so; the default file keeps its sets.
  const std::string defaultBefore = ReadFile(DefaultFile().NativePath());
  // Saving an empty configuration stops at this message before writing. Otherwise a failed load
  // followed by a save would wipe the sets in the default file.
  dialogs.ExpectMessageBox("Aucun ensemble à sauvegarder.");
  app._SaveSetItem_Action();
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), defaultBefore);
}

// TEST_F creates its fixture without arguments, so the English locale needs a class of its own.
class MenuCommandsEnglish : public MenuCommands {
 protected:
  MenuCommandsEnglish() : MenuCommands("en_US.UTF-8") {}
};

// The broken file goes first on purpose: it empties the lists, so finding A and B at the end
// proves that they came from good.json and are not left over from the fixture.
TEST_F(MenuCommandsEnglish, LoadTextsAreEnglish) {
  fw::FolderItem broken = OtherFile("broken.json", "[");
  fw::FolderItem good = OtherFile("good.json", kTwoSets);
  // The second argument is the title expected on the file dialog.
  dialogs.ExpectOpenFile(broken, "Load Configuration File").ExpectMessageBox("Error loading configuration");
  app._LoadSetItem_Action();
  EXPECT_TRUE(log.Has("Error loading configuration from: " + broken.NativePath()));
  dialogs.ExpectOpenFile(good, "Load Configuration File").ExpectMessageBox("Configuration loaded successfully");
  app._LoadSetItem_Action();
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
}

// ---- Save, import, copy or move ----

TEST_F(MenuCommands, SaveItemRunsTheSaveCommandWhateverTheButtonsState) {
  app.SavedChange = false;
  // The menu command does not look at the button: with it disabled, the save still runs and turns
  // the flag from false to true.
  w->Btn_SaveItems()->SetEnabled(false);
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  app.Configure();
  EXPECT_TRUE(Choose("SaveSetItem"));
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(MenuCommands, CopyOrMoveAsksInFrenchAndCancelTouchesNothing) {
  app.LangFR = false;  // the question is French in both languages
  // The first argument is the button the test presses on the dialog.
  dialogs.ExpectDialog(fw::ui::DialogButton::Cancel, "Action à effectuer");
  EXPECT_FALSE(app._ReplaceLoginSetItems_Action());
  const auto& d = dialogs.Shown()[0].dialog;
  EXPECT_EQ(d.icon, fw::ui::DialogIcon::Question);
  EXPECT_EQ(d.message, "Action à effectuer");
  EXPECT_EQ(d.explanation,
            "Voulez-vous copier ou déplacer cet ensemble vers les éléments d'ouverture de session ?\n\n"
            "Copier : Garde l'ensemble dans l'application\n"
            "Déplacer : Supprime l'ensemble de l'application");
  EXPECT_EQ(d.actionButton.caption, "Copier");
  EXPECT_TRUE(d.alternateActionButton.visible);
  // In the next test, DialogButton::Action therefore means copy and DialogButton::Alternate means
  // move.
  EXPECT_EQ(d.alternateActionButton.caption, "Déplacer");
  EXPECT_TRUE(d.cancelButton.visible);
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(env.loginItems.entries.empty());
  // Checked besides the empty list, because an item inserted and then removed again would leave
  // the list empty as well.
  EXPECT_EQ(env.loginItems.inserts, 0);
}

TEST_F(MenuCommands, TheLoginItemCommandsReachTheWindowsOperations) {
  // With no set selected each operation says so itself and reports that nothing was done.
  app.Configure();
  // Row -1 clears the selection that opening the window made.
  w->lb_Sets()->SetSelectedRowIndex(-1);
  // The question comes before the check for a selected set, so both dialogs appear, in this order.
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Action à effectuer")
      .ExpectMessageBox("Veuillez sélectionner un ensemble dans la liste de gauche.");
  EXPECT_FALSE(app._ReplaceLoginSetItems_Action());  // "Copier"
  dialogs.ExpectDialog(fw::ui::DialogButton::Alternate, "Action à effectuer")
      .ExpectMessageBox("Veuillez sélectionner un ensemble dans la liste de gauche.");
  EXPECT_FALSE(app._ReplaceLoginSetItems_Action());  // "Déplacer"
  // Import asks no question first, and its message differs from the one for copy and move.
  dialogs.ExpectMessageBox("Veuillez sélectionner un jeu dans la liste de gauche pour y importer");
  EXPECT_FALSE(Choose("ImportLoginSetItems"));
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(env.loginItems.inserts, 0);
}

// ---- Quit confirmation ----

TEST_F(MenuCommands, NothingUnsavedQuitsWithoutAQuestion) {
  app.SavedChange = true;
  // The result answers "cancel the closing?": false lets the application quit, true keeps it open.
  EXPECT_FALSE(app.Event_CancelClosing());
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(MenuCommands, TheQuestionAndItsTwoButtons) {
  struct Case {
    bool french;
    const char* yes;
    const char* no;
    const char* message;
    const char* explanation;
  };
  const Case cases[] = {
      {true, "Oui", "Non", "Voulez-vous enregistrer les modifications avant de quitter ?",
       "Si vous ne les enregistrez pas, vos modifications seront perdues."},
      {false, "Yes", "No", "Do you want to save changes before exiting?",
       "If you do not save them, your changes will be lost."},
  };
  // Both languages run in the same window: the texts are chosen from LangFR when the question is
  // built, so changing the flag between passes is enough.
  for (const Case& c : cases) {
    // Without this the second pass would find two dialogs where it expects one.
    dialogs.Clear();
    app.LangFR = c.french;
    app.SavedChange = false;
    // The Alternate button is "Non" / "No", which saves nothing, so no message follows the
    // question.
    dialogs.ExpectDialog(fw::ui::DialogButton::Alternate, c.message);
    EXPECT_FALSE(app.Event_CancelClosing());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const auto& d = dialogs.Shown()[0].dialog;
    EXPECT_EQ(d.icon, fw::ui::DialogIcon::Caution);
    // Comparing the full list also proves there is no third button: the French pass must give
    // exactly {"Oui", "Non"}.
    EXPECT_EQ(dialogs.Shown()[0].captions, (std::vector<std::string>{c.yes, c.no}));
    EXPECT_EQ(d.explanation, c.explanation);
  }
}

TEST_F(MenuCommands, NoQuitsWithoutWriting) {
  const std::string before = ReadFile(DefaultFile().NativePath());
  // Removes B, so there is a real edit whose loss can be seen: the file must still hold both sets
  // afterwards.
  w->lb_Sets()->RemoveRowAt(1);
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Alternate, "Voulez-vous enregistrer");
  EXPECT_FALSE(app.Event_CancelClosing());
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), before);
  // Still false, because declining to save does not mark the edits as saved.
  EXPECT_FALSE(app.SavedChange);
}

TEST_F(MenuCommands, YesWithAValidConfigurationWritesAndQuits) {
  w->lb_Sets()->RemoveRowAt(1);
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectMessageBox("Configuration sauvegardée avec succès.");
  EXPECT_FALSE(app.Event_CancelClosing());
  EXPECT_TRUE(app.SavedChange);
  // Reads the file back from disk. Only "A" may be left, since B was removed in the window before
  // the save.
  fw::Dictionary sets =
      fw::ParseJSON(ReadFile(DefaultFile().NativePath())).DictionaryValue().Value("loginSets").DictionaryValue();
  EXPECT_EQ(sets.Keys(), (std::vector<std::string>{"A"}));
}

TEST_F(MenuCommands, YesWithANegativeDelayShowsTheValidationAndKeepsTheManagerOpen) {
  const std::string before = ReadFile(DefaultFile().NativePath());
  w->lb_Sets()->SetSelectedRowIndex(0);
  // Column 2 holds the delay; row 0 is a1, whose loaded delay was 1.
  w->ListBox1()->SetCellTextAt(0, 2, "-4");
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectDialog(fw::ui::DialogButton::Action, "Le délai ne peut pas être négatif.");
  // True: a save refused by the validation cancels the quit, so the edits are not lost.
  EXPECT_TRUE(app.Event_CancelClosing());
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), before);
  EXPECT_FALSE(app.SavedChange);
  EXPECT_FALSE(w->IsClosed());
  // The edit is still there to correct.
  w->lb_Sets()->SetSelectedRowIndex(0);
  EXPECT_EQ(w->ListBox1()->CellTextAt(0, 2), "-4");
}

TEST_F(MenuCommands, YesWithAFailedWriteKeepsTheManagerOpen) {
  // Redirects the next save to a path where the following line creates a folder with something in
  // it, so writing a file there must fail.
  Window1TestPeer::mCurrentConfigFile(*w) = DefaultFile().Parent().Child("a-folder");
  fs::create_directories(DefaultFile().Parent().Child("a-folder").Child("x").NativePath());
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectDialog(fw::ui::DialogButton::Action, "Erreur de sauvegarde");
  EXPECT_TRUE(app.Event_CancelClosing());
  EXPECT_FALSE(app.SavedChange);
}

// Having nothing to save is not a failure: no file is written, yet the quit goes on, unlike after
// a validation or write error.
TEST_F(MenuCommands, YesWithNoSetLeftQuitsAfterTheNoSetsMessage) {
  w->lb_Sets()->RemoveAllRows();
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectMessageBox("Aucun ensemble à sauvegarder.");
  EXPECT_FALSE(app.Event_CancelClosing());
}

TEST_F(MenuCommands, ClosingTheMainWindowAsksTheSameQuestionAndYesSavesItsEdits) {
  // An edit seen only in this window: "Oui" must save it, not a freshly loaded window.
  w->lb_Sets()->RemoveRowAt(1);
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectMessageBox("Configuration sauvegardée avec succès.");
  // Closing through the Qt widget takes the path a user's click takes, so the question must come
  // from the window's close handling and not from a direct call to Event_CancelClosing().
  EXPECT_TRUE(w->QtWidget()->close());  // the window's close button
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(app.QuitRequested());
  fw::Dictionary sets =
      fw::ParseJSON(ReadFile(DefaultFile().NativePath())).DictionaryValue().Value("loginSets").DictionaryValue();
  EXPECT_EQ(sets.Keys(), (std::vector<std::string>{"A"}));
}

TEST_F(MenuCommands, ClosingTheMainWindowWithAFailedSaveKeepsItOpen) {
  w->lb_Sets()->SetSelectedRowIndex(0);
  // A negative delay makes the save fail its validation, which is the simplest way to have "Oui"
  // not succeed.
  w->ListBox1()->SetCellTextAt(0, 2, "-1");
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer")
      .ExpectDialog(fw::ui::DialogButton::Action, "Erreurs de validation");
  w->QtWidget()->close();
  EXPECT_FALSE(w->IsClosed());
  EXPECT_FALSE(app.QuitRequested());
  // The accessor must still give this same window, not a new one opened in its place.
  EXPECT_EQ(Window1(), w);
}

TEST_F(MenuCommands, ClosingTheMainWindowWithNothingUnsavedQuitsWithoutAQuestion) {
  app.SavedChange = true;
  w->QtWidget()->close();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(dialogs.Shown().empty());
}

// ---- A configuration file that exists but cannot be loaded ----

TEST_F(MenuCommands, AnUnloadableFileIsKeptAsABackupBeforeTheFirstSaveReplacesIt) {
  // The fixture's window has already loaded the good file. It has to be closed and reopened after
  // the file is broken, because the failure must happen at opening.
  CloseWindows();
  WriteDefaultFile("{ \"loginSets\": broken");
  fw::FolderItem backup = DefaultFile().Parent().Child("Lumarel.json.bak");
  // A backup from earlier must be overwritten, not kept in preference to the newer unreadable
  // file.
  WriteFile(backup.NativePath(), "an earlier backup");
  w = OpenWindow();
  ASSERT_TRUE(SetNames(*w).empty());

  SaveOneNewSet();
  // The backup is the broken text character for character, so the user can still repair it by
  // hand.
  EXPECT_EQ(ReadFile(backup.NativePath()), "{ \"loginSets\": broken");
  EXPECT_TRUE(log.Has("Fichier de configuration illisible conservé sous : " + backup.NativePath()));
  EXPECT_NE(ReadFile(DefaultFile().NativePath()).find("\"New\""), std::string::npos);

  // Only the file that failed is kept: the next save replaces the good file as usual.
  log.Clear();
  // Marks the configuration as edited again; the second save must leave the backup as it is, or
  // the good file would replace the only copy of the broken one.
  app.SavedChange = false;
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  EXPECT_EQ(ReadFile(backup.NativePath()), "{ \"loginSets\": broken");
  EXPECT_FALSE(log.HasPrefix("Fichier de configuration illisible"));
}

// A failed load empties the lists while the save target keeps the sets loaded before: the
// first save afterwards keeps the target's content beside it before replacing it.
TEST_F(MenuCommands, AFailedLoadKeepsTheTargetAsABackupBeforeTheNextSave) {
  // Taken before the failed load, as the backup must hold the target's sets and not the text of
  // bad.json.
  const std::string good = ReadFile(DefaultFile().NativePath());
  fw::FolderItem backup = DefaultFile().Parent().Child("Lumarel.json.bak");
  // A link in the backup's place is replaced, never written through.
  fw::FolderItem outside = DefaultFile().Parent().Parent().Child("outside.txt");
  WriteFile(outside.NativePath(), "not a backup");
  fs::create_symlink(outside.NativePath(), backup.NativePath());

  fw::FolderItem bad = OtherFile("bad.json", "{ \"loginSets\": broken");
  dialogs.ExpectOpenFile(bad).ExpectMessageBox("Erreur lors du chargement de la configuration");
  app._LoadSetItem_Action();
  ASSERT_TRUE(SetNames(*w).empty());
  SaveOneNewSet();

  EXPECT_FALSE(fs::is_symlink(backup.NativePath()));
  EXPECT_EQ(ReadFile(backup.NativePath()), good);
  EXPECT_EQ(ReadFile(outside.NativePath()), "not a backup");
  // The wording differs from the unreadable-file case: here the file kept is a good one that the
  // save is about to replace.
  EXPECT_TRUE(log.Has("Configuration précédente conservée sous : " + backup.NativePath()));
  EXPECT_EQ(ReadFile(bad.NativePath()), "{ \"loginSets\": broken");
  fw::Dictionary sets =
      fw::ParseJSON(ReadFile(DefaultFile().NativePath())).DictionaryValue().Value("loginSets").DictionaryValue();
  EXPECT_EQ(sets.Keys(), (std::vector<std::string>{"New"}));

  // Only the first save: the next one replaces the file as usual.
  log.Clear();
  app.SavedChange = false;
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  EXPECT_EQ(ReadFile(backup.NativePath()), good);
  // Looks for the prefix alone, so a backup line with any path would be caught.
  EXPECT_FALSE(log.HasPrefix("Configuration précédente"));
}

// The backup is a precaution: a folder in its place skips it, with a log line, and the save
// goes on instead of failing every time.
TEST_F(MenuCommands, ABackupNameTakenByAFolderSkipsTheBackupAndTheSaveGoesOn) {
  CloseWindows();
  WriteDefaultFile("{ \"loginSets\": broken");
  fw::FolderItem backup = DefaultFile().Parent().Child("Lumarel.json.bak");
  // Writing a file below the backup's name turns that name into a folder that is not empty.
  WriteFile(backup.Child("kept.txt").NativePath(), "mine");
  w = OpenWindow();
  ASSERT_TRUE(SetNames(*w).empty());

  SaveOneNewSet();
  // Stops here if the expected dialogs did not come out as queued; the log and file checks below
  // would say little then.
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_TRUE(log.HasPrefix("Copie de sauvegarde ignorée : "));
  EXPECT_TRUE(log.HasPrefix("Configuration sauvegardée avec succès dans : "));
  EXPECT_TRUE(backup.IsFolder());
  EXPECT_EQ(ReadFile(backup.Child("kept.txt").NativePath()), "mine");
  EXPECT_NE(ReadFile(DefaultFile().NativePath()).find("\"New\""), std::string::npos);
  // Looks for temporary files left by the skipped backup. The folder "Lumarel.json.bak" itself
  // does not match, because nothing follows ".bak" in its name, whereas a name such as
  // "Lumarel.json.bak.x" would.
  for (const auto& entry : fs::directory_iterator(DefaultFile().Parent().NativePath()))
    EXPECT_EQ(entry.path().filename().string().find(".bak."), std::string::npos) << entry.path();  // no leftover
}

// The counterpart of the three tests above: after a clean load the first save makes no backup.
TEST_F(MenuCommands, AFileThatLoadsNeedsNoBackup) {
  app.SavedChange = false;
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  EXPECT_FALSE(DefaultFile().Parent().Child("Lumarel.json.bak").Exists());
}

}  // namespace
