// The main window's opening: texts by language, the launcher registration question before
// the configuration is read, the default configuration, and the items list's enabling.
#include <filesystem>

#include "../store/StoreTestSupport.h"
#include "app/MainMenuBar.h"
#include "platform/LoginItems.h"

namespace fs = std::filesystem;

namespace {

// Both constants below fill this by position, so a field added or moved here must be matched in
// both. The digit in a name is the list column it stands for, and trigger holds the menu's rows
// from the top down.
struct Texts {
  std::string sets0, sets1, items0, items1, items2, items3;
  std::vector<std::string> trigger;
  std::string sysPrefs, save, label1, label2, addSet, removeSet, addItem, removeItem;
};

// Compared byte for byte: the label texts use the typographic apostrophe (’), while the dialog
// texts tested further down use the plain one ('). Retyping a string with the other kind makes the
// comparison fail.
const Texts kFrench = {"Jeux",
                       "Déclen.",
                       "Élément",
                       "Type",
                       "Délai (sec.)",
                       "Masquer",
                       {"Choisissez un déclencheur", "Aucun", "Connexion Wi-Fi", "Connexion Ethernet", "Position GPS",
                        "Alimentation Secteur", "Alimentation Batterie"},
                       "Ouvrir le dossier de démarrage",
                       "Enregistrer la configuration",
                       "< Ajoutez un Jeu, puis associez-lui un déclencheur à l’aide de la liste ci-contre.",
                       "Les éléments déposés ci-dessus s’ouvriront automatiquement à l’ouverture de session.\n"
                       "Maintenez la touche Alt enfoncée pour les réorganiser.",
                       "Ajouter un jeu",
                       "Supprimer le jeu",
                       "Ajouter un élément",
                       "Supprimer un élément"};

const Texts kEnglish = {"Sets",
                        "Trigger",
                        "Item",
                        "Type",
                        "Delay (sec.)",
                        "Hide",
                        {"Choose a trigger", "None", "Wi-Fi Connection", "Ethernet Connection", "GPS Position",
                         "AC Power", "Battery Power"},
                        "Open Startup Folder",
                        "Save Configuration",
                        "< Add a set, then assign a trigger to it using the list on the left.",
                        "The items dropped above will open automatically at login.\n"
                        "Hold down the Alt key to rearrange them.",
                        "Add a set",
                        "Remove a set",
                        "Add an item",
                        "Remove an item"};

// Uses EXPECT throughout, so one run reports every text that differs instead of stopping at the
// first. The column counts are checked as well, since comparing headers alone would not notice an
// extra column.
void ExpectTexts(class Window1& w, const Texts& t) {
  EXPECT_EQ(w.Title(), "Lumarel Manager");
  EXPECT_EQ(w.lb_Sets()->ColumnCount(), 2);
  EXPECT_EQ(w.lb_Sets()->HeaderAt(0), t.sets0);
  EXPECT_EQ(w.lb_Sets()->HeaderAt(1), t.sets1);
  EXPECT_EQ(w.ListBox1()->ColumnCount(), 4);
  EXPECT_EQ(w.ListBox1()->HeaderAt(0), t.items0);
  EXPECT_EQ(w.ListBox1()->HeaderAt(1), t.items1);
  EXPECT_EQ(w.ListBox1()->HeaderAt(2), t.items2);
  EXPECT_EQ(w.ListBox1()->HeaderAt(3), t.items3);
  std::vector<std::string> rows;
  // Collecting the rows first lets one comparison cover their texts, their order and their number;
  // a missing or surplus row fails too.
  for (int64_t i = 0; i < w.PopupMenuTrigger()->RowCount(); ++i) rows.push_back(w.PopupMenuTrigger()->RowTextAt(i));
  EXPECT_EQ(rows, t.trigger);
  EXPECT_EQ(w.Btn_OpenSysPrefs()->Caption(), t.sysPrefs);
  EXPECT_EQ(w.Btn_SaveItems()->Caption(), t.save);
  EXPECT_EQ(w.Label1()->Text(), t.label1);
  EXPECT_EQ(w.Label2()->Text(), t.label2);
  EXPECT_EQ(w.btn_AddNewLoginSet()->Tooltip(), t.addSet);
  EXPECT_EQ(w.btn_RmvLoginSet()->Tooltip(), t.removeSet);
  EXPECT_EQ(w.BevelButton1()->Tooltip(), t.addItem);
  EXPECT_EQ(w.BevelButton2()->Tooltip(), t.removeItem);
}

// Finds the items by name, not by position, and dereferences each result directly, so every name
// listed must exist in the menu bar. The French test calls this before and after the opening to
// show that nothing changed; the English one compares the result with fixed texts.
std::vector<std::string> MenuTexts() {
  std::vector<std::string> out;
  for (const char* name :
       {"LoadSetItem", "SaveSetItem", "ImportLoginSetItems", "ReplaceLoginSetItems", "mnuAbout", "mnuCheckUpdate"})
    out.push_back(MainMenuBar()->FindItem(name)->Text());
  return out;
}

// Records, at the moment the registration question is shown, what the window holds then.
class QuestionWitness : public fw::ui::TestPresenter {
 public:
  // Takes its snapshot first and only then passes the call to the base presenter, which gives the
  // scripted answer. The fields therefore show the window as it was while the question was still
  // open.
  fw::ui::DialogButton ShowMessageDialog(const fw::ui::MessageDialog& d, fw::ui::Window* parent) override {
    // Without a current window the fields keep their initial values, and the expectations on them
    // fail.
    auto w = fw::ui::ImplicitInstance<class Window1>::Current();
    if (w) {
      setsShown = w->lb_Sets()->RowCount();
      saveCaption = w->Btn_SaveItems()->Caption();
      // Tells a model without "loginSets" (-1) from one that has it but holds no set (0). The
      // existence checks come first because Value is only reached when the key is there.
      modelSets = w->mLoginSetsData && w->mLoginSetsData->HasKey("loginSets")
                      ? w->mLoginSetsData->Value("loginSets").DictionaryValue().KeyCount()
                      : -1;
      // Cleared only once the question is really shown, then set again if a logged line starts
      // with the loading message. rfind with position 0 is a prefix test.
      loadedBefore = false;
      for (const auto& l : LogCapture::Lines()) loadedBefore |= l.rfind("Configuration chargée", 0) == 0;
    }
    return fw::ui::TestPresenter::ShowMessageDialog(d, parent);
  }
  // The starting values differ from what the test expects (0 sets, 0 in the model, false), so a
  // question that never appears cannot pass unnoticed.
  int64_t setsShown = -1;
  std::string saveCaption;
  int64_t modelSets = -2;  // -1: no "loginSets"
  bool loadedBefore = true;
};

const char* kTwoSets = R"({"loginSets": {
    "Bureau": {"triggerIndex": 2, "triggerParams": {"ssid": "Bureau-5G"},
               "items": [{"name": "Google Chrome", "path": "/Applications/Google\\ Chrome.app", "delay": 3}]},
    "Maison": {"triggerIndex": 1, "items": []}}})";

class Opening : public StoreTest {
 protected:
  explicit Opening(const std::string& locale = "fr_FR.UTF-8") : StoreTest(locale) {}
  // Only names the place; the folder exists once a test calls CreateFolder on it. Its presence is
  // one of the two conditions for the registration question.
  fw::FolderItem Bundle() { return fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child("LMLauncher.app"); }
};

TEST_F(Opening, FrenchTextsAndMenuTextsLeftAlone) {
  // Read before the window opens: in French the opening must leave the menu texts as they were, so
  // the reference has to be taken earlier.
  std::vector<std::string> menus = MenuTexts();
  auto w = OpenWindow();
  ExpectTexts(*w, kFrench);
  EXPECT_EQ(MenuTexts(), menus);
}

class OpeningEnglish : public Opening {
 protected:
  OpeningEnglish() : Opening("en_US.UTF-8") {}
};

TEST_F(OpeningEnglish, EveryTextIsEnglishWithTheSixMenuTexts) {
  // With the bundle present and no login item for it, the opening asks its question, which lets
  // this test check the dialog's English texts along with the window's.
  Bundle().CreateFolder();
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "LMLauncher.app is not configured");
  dialogs.ExpectMessageBox("LMLauncher.app has been successfully added to login items.");
  auto w = OpenWindow();
  dialogs.Verify();
  ExpectTexts(*w, kEnglish);
  EXPECT_EQ(MenuTexts(), (std::vector<std::string>{
                             "Load configuration from…", "Save configuration…", " Import startup items into the set…",
                             "Move set items to startup items…", "About Lumarel", "Check for updates…"}));
  // Index 0 is the question; the success message box came after it.
  const auto& q = dialogs.Shown()[0];
  EXPECT_EQ(q.title, "Login Items");
  EXPECT_EQ(q.message,
            "LMLauncher.app is not configured to launch automatically at startup.\n\n"
            "Would you like to add it to login items?");
  EXPECT_EQ(q.captions, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_TRUE(log.Has("No configuration found, starting with empty configuration"));
}

TEST_F(Opening, QuestionComesAfterTheTextsAndBeforeTheConfigurationIsRead) {
  WriteDefaultFile(kTwoSets);
  Bundle().CreateFolder();
  // Declared before the ScopedPresenter that refers to it, so it is destroyed after it. It
  // replaces the fixture's presenter for this test, which is why the expectation is set on the
  // witness and not on dialogs.
  QuestionWitness witness;
  witness.OnFailure([](const std::string& m) { ADD_FAILURE() << m; });
  fw::ui::ScopedPresenter scoped(witness);
  witness.ExpectDialog(fw::ui::DialogButton::Cancel, "Le lanceur LMLauncher n'est pas configuré");

  auto w = OpenWindow();
  witness.Verify();
  const auto& q = witness.Shown()[0];
  // The question is expected to stand alone, not attached to the window that is still opening.
  EXPECT_FALSE(q.attached);
  EXPECT_EQ(q.title, "Éléments d'ouverture");
  EXPECT_EQ(q.message,
            "Le lanceur LMLauncher n'est pas configuré pour se lancer automatiquement au démarrage.\n\n"
            "Voulez-vous l'ajouter aux éléments d'ouverture de session ?");
  EXPECT_EQ(q.captions, (std::vector<std::string>{"Oui", "Non"}));
  EXPECT_EQ(witness.saveCaption, "Enregistrer la configuration");
  // The file on disk already holds two sets, so an empty list at this moment shows that reading
  // had not begun.
  EXPECT_EQ(witness.setsShown, 0);
  EXPECT_EQ(witness.modelSets, 0);  // the items list's opening started an empty model
  EXPECT_FALSE(witness.loadedBefore);
  // "Non": nothing added; the configuration is loaded and the items list enabled after.
  EXPECT_TRUE(env.loginItems.entries.empty());
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Bureau", "Maison"}));
  EXPECT_TRUE(w->ListBox1()->Enabled());
}

TEST_F(Opening, QuestionOnlyWhenTheBundleIsThereAndNoLoginItemNamesIt) {
  struct Row {
    bool bundle;
    std::vector<std::string> loginItems;
    bool asked;
  };
  // A login item counts when its name contains "lmlauncher" in any letter case: "LAUNCH
  // LMLAUNCHER" does, so nothing is asked, while "Launcher" lacks the "LM" and the question comes.
  // Without the bundle there is no question whatever the login items.
  const std::vector<Row> rows = {
      {false, {}, false},
      {true, {}, true},
      {true, {"Other", "lmlauncher.APP"}, false},
      {true, {"LAUNCH LMLAUNCHER"}, false},
      {true, {"LMLauncher"}, false},
      {true, {"Launcher"}, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.loginItems) + (r.bundle ? " with bundle" : " without bundle"));
    // Each row needs a fresh opening, so the previous window goes first, then the bundle, the
    // login items and the dialog record are reset. A leftover from one row would decide the next
    // one's result.
    CloseWindows();
    fs::remove_all(Bundle().NativePath());
    if (r.bundle) Bundle().CreateFolder();
    env.loginItems.entries.clear();
    for (const auto& n : r.loginItems) env.loginItems.Add(n);
    dialogs.Clear();
    // Answered with Cancel so that the opening adds no login item itself.
    if (r.asked) dialogs.ExpectDialog(fw::ui::DialogButton::Cancel, "LMLauncher");
    OpenWindow();
    EXPECT_TRUE(dialogs.Verify());
    EXPECT_EQ(dialogs.Shown().size(), r.asked ? 1u : 0u);
  }
}

TEST_F(Opening, ConsentThatFailsShowsTheFailureMessage) {
  Bundle().CreateFolder();
  // Makes the insertion fail after the user has agreed, which leads to the second dialog.
  env.loginItems.insertError = 1;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "LMLauncher");
  // No text is given here because the whole message is compared below.
  dialogs.ExpectMessageBox();
  OpenWindow();
  // An ASSERT, because the next check reads index 1 and must not run if only one dialog was shown.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_EQ(dialogs.Shown()[1].message,
            "Erreur lors de l'ajout de LMLauncher.app aux éléments d'ouverture.\n"
            "Vérifiez la présence du module LMLauncher.app dans le dossier Applications");
}

TEST_F(Opening, ConsentCreatesTheAutostartEntryOnce) {
  // The real login items: XDG autostart entries under the temporary configuration folder,
  // for a bundle whose executable the entry starts.
  std::unique_ptr<platform::LoginItemsService> xdg = platform::CreateLinux<platform::LoginItemsService>();
  // Puts the real service in place of the fake one until the test ends. It refers to xdg, so xdg
  // must be declared first and outlive it.
  platform::ScopedService<platform::LoginItemsService> real(*xdg);
  Bundle().CreateFolder();
  std::string executable = Bundle().Child("LMLauncher").NativePath();
  // The temporary stream closes at the end of this statement, so the file exists and is complete
  // before its permissions are changed to make it executable.
  std::ofstream(executable) << "#!/bin/sh\n";
  fs::permissions(executable, fs::perms::owner_all);
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Le lanceur LMLauncher");
  dialogs.ExpectMessageBox("LMLauncher.app a été ajouté avec succès aux éléments d'ouverture.");
  OpenWindow();
  dialogs.Verify();
  auto list = xdg->OpenSessionLoginItems();
  auto entries = list->Snapshot();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].displayName, "Launch LMLauncher");
  // The entry starts the executable, yet resolving it must lead back to the bundle folder.
  EXPECT_EQ(list->Resolve(entries[0])->NativePath(), Bundle().NativePath());
  EXPECT_TRUE(fs::exists(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("autostart").NativePath()));

  // The next opening finds it and asks nothing.
  CloseWindows();
  // Empties the record of the first opening, so the check below sees only what the second one
  // shows, and no expectation is set.
  dialogs.Clear();
  OpenWindow();
  EXPECT_TRUE(dialogs.Shown().empty());
}

TEST_F(Opening, HandWrittenConfigurationShowsBothSetsAndTheFirstSetsItem) {
  WriteDefaultFile(kTwoSets);
  auto w = OpenWindow();
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Bureau", "Maison"}));
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Google Chrome"}));
  // One backslash remains after JSON decoding: the stored path keeps its shell escaping instead of
  // being turned into a plain path.
  EXPECT_EQ(w->ListBox1()->RowTagAt(0)->StringValue(), "/Applications/Google\\ Chrome.app");
  EXPECT_TRUE(w->ListBox1()->Enabled());
  EXPECT_TRUE(w->PopupMenuTrigger()->Enabled());
  // Bureau has trigger 2, but the menu rests on row 0, the "Choisissez un déclencheur" prompt; it
  // does not show the set's trigger.
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);
  // Nothing has been edited since the load, so there is nothing to save.
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(log.Has("Configuration chargée avec succès"));
  EXPECT_FALSE(log.HasPrefix("Aucune configuration trouvée"));
}

TEST_F(Opening, MissingFileLogsTheLoadersLineThenTheOpeningsLine) {
  auto w = OpenWindow();
  std::vector<std::string> relevant;
  // Keeps the two kinds of line that matter, in the order they were logged, so other log output
  // cannot disturb the comparison while a swapped order still fails it.
  for (const auto& l : LogCapture::Lines())
    if (l.rfind("Fichier", 0) == 0 || l.rfind("Aucune", 0) == 0) relevant.push_back(l);
  EXPECT_EQ(relevant,
            (std::vector<std::string>{"Fichier de configuration introuvable",
                                      "Aucune configuration trouvée, démarrage avec une configuration vide"}));
  // The model exists even without a file; it is an empty dictionary, without so much as a
  // "loginSets" key.
  ASSERT_TRUE(w->mLoginSetsData.has_value());
  EXPECT_EQ(w->mLoginSetsData->KeyCount(), 0);
  EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
  EXPECT_FALSE(w->ListBox1()->Enabled());
  EXPECT_FALSE(w->PopupMenuTrigger()->Enabled());
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), -1);
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());  // untouched when nothing was loaded
}

TEST_F(Opening, ADocumentWithoutSetsCountsAsLoaded) {
  // Valid JSON without "loginSets". The opening must tell this from a file that is missing or
  // cannot be read, so its "Aucune configuration trouvée" line must stay out of the log.
  WriteDefaultFile(R"({"version": 2})");
  auto w = OpenWindow();
  EXPECT_FALSE(log.HasPrefix("Aucune configuration trouvée"));
  EXPECT_EQ(Sets(*w).KeyCount(), 0);
  EXPECT_FALSE(w->ListBox1()->Enabled());
}

TEST_F(Opening, AnUnreadableFileLogsTheErrorThenTheOpeningsLine) {
  WriteDefaultFile("{broken");
  auto w = OpenWindow();
  // Only the prefix is checked, because the parser's own description of the error follows it.
  EXPECT_TRUE(log.HasPrefix("Erreur lors du chargement de la configuration : "));
  EXPECT_TRUE(log.Has("Aucune configuration trouvée, démarrage avec une configuration vide"));
  EXPECT_EQ(Sets(*w).KeyCount(), 0);
  // Starting empty after a failed read is not an edit, so the flag stays true, meaning no unsaved
  // change.
  EXPECT_TRUE(app.SavedChange);
}

}  // namespace
