// The Save command: the walk over the sets, the empty check, the validation of the delays,
// the write and what the user is told, in French and in English.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>

#include "StoreTestSupport.h"
#include "fw/Json.h"
#include "store/ConfigurationFile.h"
#include "store/SetModel.h"

namespace fs = std::filesystem;

namespace {

class SaveCommand : public StoreTest {
 protected:
  explicit SaveCommand(const std::string& locale = "fr_FR.UTF-8") : StoreTest(locale) {}
  void SetUp() override {
    WriteDefaultFile(R"({"loginSets": {
        "A": {"triggerIndex": 1, "items": [{"name": "a1", "delay": 1}, {"name": "a2", "delay": 2}, {"name": "a3"}]},
        "B": {"triggerIndex": 3, "items": [{"name": "b1"}]},
        "C": {"triggerIndex": 5, "items": [{"name": "c1"}, {"name": "c2"}]}}})");
    w = OpenWindow();
    ASSERT_EQ(SetNames(*w).size(), 3u);
    before = ReadFile(DefaultFile().NativePath());
    log.Clear();
  }
  // The sets and their item names as the file holds them.
  std::vector<std::pair<std::string, std::vector<std::string>>> FileSets() {
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    fw::Dictionary sets =
        fw::ParseJSON(ReadFile(DefaultFile().NativePath())).DictionaryValue().Value("loginSets").DictionaryValue();
    for (const auto& name : sets.Keys()) {
      std::vector<std::string> items;
      fw::Dictionary set = sets.Value(name).DictionaryValue();
      if (set.HasKey("items")) {
        fw::List l = set.Value("items").ListValue();
        for (int64_t i = 0; i < l.Count(); ++i) items.push_back(l.At(i).DictionaryValue().Value("name").StringValue());
      }
      out.emplace_back(name, items);
    }
    return out;
  }
  void SetDelay(int64_t row, const std::string& text) { w->ListBox1()->SetCellTextAt(row, 2, text); }

  std::shared_ptr<class Window1> w;
  std::string before;
};

TEST_F(SaveCommand, UnsavedListEditsOfTheShownSetReachTheFileAndTheSelectionStays) {
  for (int64_t shown : {0, 2, -1}) {
    SCOPED_TRACE(shown);
    w->lb_Sets()->SetSelectedRowIndex(shown);
    if (shown >= 0) {
      // Remove the first item and move the last one to the top, in the list only.
      auto* lb = w->ListBox1();
      lb->RemoveRowAt(0);
      std::string last = lb->CellTextAt(lb->RowCount() - 1, 0);
      lb->RemoveRowAt(lb->RowCount() - 1);
      lb->AddRowAt(0, last);
      lb->SetCellTypeAt(0, 2, fw::ui::CellType::EditableText);
      lb->SetCellTextAt(0, 2, "0");
      lb->SetRowTagAt(0, "/x");
    }
    dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
    w->SaveConfiguration();
    dialogs.Verify();
    EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), shown);
    if (shown >= 0)
      EXPECT_EQ(ItemNames(*w), FileSets()[static_cast<size_t>(shown)].second);
    else
      EXPECT_EQ(w->ListBox1()->RowCount(), 0);
  }
  // Row 0 (A) lost a1 and got a3 first; row 2 (C) lost c1: c2 moved to the top alone.
  auto sets = FileSets();
  EXPECT_EQ(sets[0].second, (std::vector<std::string>{"a3", "a2"}));
  EXPECT_EQ(sets[1].second, (std::vector<std::string>{"b1"}));
  EXPECT_EQ(sets[2].second, (std::vector<std::string>{"c2"}));
}

TEST_F(SaveCommand, RecordsOfUnlistedSetsAreDroppedWithTheirLogLine) {
  fw::Dictionary orphan;
  orphan.SetValue("triggerIndex", int64_t{1});
  Sets(*w).SetValue("Orphan", orphan);
  Sets(*w).SetValue("b", fw::Dictionary());  // differs from the listed "B" only in case
  dialogs.ExpectMessageBox("Configuration sauvegardée");
  w->SaveConfiguration();
  EXPECT_TRUE(log.Has("🗑️ Suppression de : Orphan"));
  EXPECT_FALSE(log.Has("🗑️ Suppression de : b"));
  EXPECT_FALSE(Sets(*w).HasKey("Orphan"));
  EXPECT_TRUE(Sets(*w).HasKey("b"));
  auto sets = FileSets();
  for (const auto& s : sets) EXPECT_NE(s.first, "Orphan");
}

TEST_F(SaveCommand, NoListedSetShowsAMessageAndWritesNothing) {
  w->lb_Sets()->RemoveAllRows();
  dialogs.ExpectMessageBox();
  w->SaveConfiguration();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].message, "Aucun ensemble à sauvegarder.");
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(log.Has(std::string("🗑️ Suppression de : ") + name));
  EXPECT_EQ(Sets(*w).KeyCount(), 0);
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), before);
  EXPECT_EQ(w->ListBox1()->RowCount(), 0);
}

TEST_F(SaveCommand, SuccessWritesSetsTheFlagAndDisablesTheSaveButton) {
  app.SavedChange = false;
  w->Btn_SaveItems()->SetEnabled(true);
  w->SaveSetItem()->SetEnabled(true);
  dialogs.ExpectMessageBox();
  w->Btn_SaveItems()->Press();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].message, "Configuration sauvegardée avec succès.");
  EXPECT_TRUE(app.SavedChange);
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->SaveSetItem()->Enabled());
  EXPECT_TRUE(log.Has("Configuration sauvegardée avec succès dans : " + DefaultFile().NativePath()));
}

TEST_F(SaveCommand, AFailedWriteShowsTheFailureDialogAndKeepsTheFlag) {
  // The target is a folder: the file cannot be put in its place.
  Window1TestPeer::mCurrentConfigFile(*w) = DefaultFile().Parent().Child("a-folder");
  fs::create_directories(DefaultFile().Parent().Child("a-folder").Child("x").NativePath());
  app.SavedChange = false;
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Erreur de sauvegarde");
  w->SaveConfiguration();
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const auto& d = dialogs.Shown()[0];
  EXPECT_EQ(d.explanation, "Échec de la sauvegarde de la configuration.");
  EXPECT_EQ(d.captions, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(d.dialog.icon, fw::ui::DialogIcon::Stop);
  EXPECT_TRUE(d.attached);
  EXPECT_FALSE(app.SavedChange);
}

// Under a file size limit smaller than the configuration, Save fails as a write error: the
// Manager goes on (its start-up makes such a write fail instead of the signal ending it),
// shows the failure, leaves the file as it was and keeps the edits in the window, unsaved. In
// a child process, as the limit and the signal's handling are the process's.
TEST_F(SaveCommand, UnderAFileSizeLimitTheFailureIsShownAndTheEditsStay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int argc = 0;
        app.PrepareFramework(argc, nullptr);
        AddItemRow(*w, "a4");
        const std::vector<std::string> edited = ItemNames(*w);
        app.SavedChange = false;
        w->Btn_SaveItems()->SetEnabled(true);
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Erreur de sauvegarde");
        w->Btn_SaveItems()->Press();
        bool shown = dialogs.Shown().size() == 1 &&
                     dialogs.Shown()[0].explanation == "Échec de la sauvegarde de la configuration.";
        bool kept = !app.SavedChange && ReadFile(DefaultFile().NativePath()) == before &&
                    ItemNames(*w) == edited && edited.back() == "a4";
        std::_Exit((shown ? 0 : 1) | (kept ? 0 : 2));
      },
      testing::ExitedWithCode(0), "");
}

// A presenter whose message boxes fail, as a failing success message would.
class ThrowingBoxes : public fw::ui::TestPresenter {
 public:
  void ShowMessageBox(const std::string&) override { throw std::runtime_error("boîte indisponible"); }
};

TEST_F(SaveCommand, AnExceptionAfterTheWriteShowsTheExceptionDialog) {
  ThrowingBoxes boxes;
  boxes.OnFailure([](const std::string& m) { ADD_FAILURE() << m; });
  fw::ui::ScopedPresenter scoped(boxes);
  boxes.ExpectDialog(fw::ui::DialogButton::Action, "Erreur de sauvegarde");
  app.SavedChange = false;
  w->SaveConfiguration();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].explanation,
            std::string("Une erreur s'est produite lors de la sauvegarde :") + "\n\n" + "boîte indisponible");
  EXPECT_TRUE(app.SavedChange);  // the file was written
}

TEST_F(SaveCommand, DelaysThatPassTheValidation) {
  w->lb_Sets()->SetSelectedRowIndex(0);
  SetDelay(0, "0");
  SetDelay(1, "-0.5");
  SetDelay(2, "  ");
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  dialogs.Verify();
}

// The walk stores and checks every set without showing each in the items list: only the set
// shown at the end has its items' files looked at, once each; a new set's trigger still
// comes from its own row, found whatever the letter case of the names before it.
TEST_F(SaveCommand, TheWalkLooksAtTheShownSetsFilesOnceAndKeepsEachRowsTrigger) {
  fs::path folder = fs::path(DefaultFile().Parent().NativePath()) / "apps";
  fs::create_directories(folder);
  for (const char* name : {"x1", "x2"}) WriteFile((folder / name).string(), "");
  CloseWindows();
  WriteDefaultFile(R"({"loginSets": {
      "A": {"triggerIndex": 1, "items": [{"name": "a1", "path": "/nowhere/a1"}]},
      "B": {"triggerIndex": 3, "items": [{"name": "x1", "path": ")" + (folder / "x1").string() + R"("},
                                         {"name": "x2", "path": ")" + (folder / "x2").string() + R"("}]}}})");
  w = OpenWindow();
  AddSetRow(*w, "nouveau", int64_t{5});
  AddSetRow(*w, "Nouveau", int64_t{6});  // differs only in case: its own row's tag is not used
  w->lb_Sets()->SetSelectedRowIndex(1);
  icons.asked.clear();
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  dialogs.Verify();
  EXPECT_EQ(icons.asked, (std::vector<std::string>{(folder / "x1").string(), (folder / "x2").string()}));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"x1", "x2"}));
  EXPECT_EQ(Record(*w, "nouveau").Value("triggerIndex").Int64Value(), 5);
  EXPECT_EQ(Record(*w, "Nouveau").Value("triggerIndex").Int64Value(), 5);
}

// Each store of a set whose stored trigger index cannot be read writes its line, as many
// times as the walk and the validation store it: here once while walking to it, once when
// the selection goes back to the first set, and once more when the validation leaves it.
TEST_F(SaveCommand, EveryStoreOfASetWithAnUnreadableIndexWritesItsLine) {
  w->lb_Sets()->SetSelectedRowIndex(0);
  Record(*w, "C").SetValue("triggerIndex", fw::Dictionary());
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->SaveConfiguration();
  size_t lines = 0;
  for (const std::string& line : log.Lines())
    lines += line.rfind("Erreur lors de la récupération des paramètres de déclencheur: ", 0) == 0;
  EXPECT_EQ(lines, 3u);
}

// The walk on copies of the lists ends as the lists' own walk does: selecting every set in
// turn (the selection handler stores the set shown and shows the new one), storing it by
// name, dropping the records of unlisted sets and selecting the first set again. Items read
// only in part, odd values, an unreadable trigger index, new rows and a name that differs
// only in case all end in the same model, items list and log.
TEST_F(SaveCommand, TheWalkOnCopiesEndsAsTheListsOwnWalk) {
  struct Result {
    std::string text;
    std::vector<std::string> items;
    std::vector<std::string> lines;
  };
  auto run = [&](bool onCopies) {
    CloseWindows();
    WriteDefaultFile(R"({"loginSets": {
        "A": {"triggerIndex": 1, "items": [
              {"name": "a1", "path": "/x/a\\ 1", "type": "Application", "delay": "3", "hideWindow": "TRUE"},
              {"name": "a2", "type": 5, "path": "/x/a2"},
              {"name": "a3", "path": 7, "delay": 2, "hideWindow": 1}]},
        "b": {"triggerIndex": 2, "triggerParams": {"ssid": "Maison"}, "items": [{"name": "b1", "delay": -1}]},
        "G": {"triggerIndex": 4, "triggerParams": {"latitude": "48.8", "longitude": "2.3"}, "items": []},
        "Odd": {"triggerIndex": 3, "triggerParams": {"ssid": "x"}, "items": [{"name": "o1"}]},
        "Gone": {"triggerIndex": 3}}})");
    w = OpenWindow();
    EXPECT_EQ(SetNames(*w).size(), 5u) << fw::Join(log.Lines(), "\n");
    Record(*w, "Odd").SetValue("triggerIndex", fw::Dictionary());  // an index that reads as no number
    w->lb_Sets()->RemoveRowAt(4);              // "Gone" is no longer listed
    AddSetRow(*w, "B", int64_t{5});            // "b" again, but for the letter case
    AddSetRow(*w, "Nouveau", int64_t{6});
    w->ListBox1()->RemoveRowAt(1);             // an unsaved edit of the shown set
    AddItemRow(*w, "z", "-2", "/x/z");
    log.Clear();
    if (onCopies) {
      w->SaveAllSetsToMemory();
    } else {
      const std::vector<std::string> names = SetNames(*w);
      const int64_t remembered = w->lb_Sets()->SelectedRowIndex();
      for (size_t r = 0; r < names.size(); ++r) {
        w->lb_Sets()->SetSelectedRowIndex(int64_t(r));
        Window1TestPeer::SaveCurrentSetItems(*w, names[r]);
      }
      for (const std::string& name : w->Sets().KeepOnly(names)) fw::SystemLog("🗑️ Suppression de : " + name);
      w->lb_Sets()->SetSelectedRowIndex(remembered);
      Window1TestPeer::LoadSetItems(*w, names[size_t(remembered)]);
    }
    return Result{store::GenerateConfigurationText(w->mLoginSetsData), ItemNames(*w), log.Lines()};
  };
  Result lists = run(false);
  Result copies = run(true);
  EXPECT_EQ(copies.text, lists.text);
  EXPECT_EQ(copies.items, lists.items);
  EXPECT_EQ(copies.lines, lists.lines);
  EXPECT_NE(lists.text.find("\"z\""), std::string::npos);
  EXPECT_EQ(lists.text.find("Gone"), std::string::npos);
}

// A record of another kind than a set ends the walk with its failure, which reaches the
// caller; the items list keeps the shown set's unsaved rows and still stands for that set.
TEST_F(SaveCommand, AFailureHalfWayKeepsTheShownSetAndItsRows) {
  w->lb_Sets()->SetSelectedRowIndex(0);
  w->ListBox1()->RemoveRowAt(0);  // unsaved: a2, a3 left
  Sets(*w).SetValue("C", int64_t{5});  // the walk has shown B by then
  EXPECT_ANY_THROW(w->SaveConfiguration());
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "A");
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"a2", "a3"}));
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), before);
}

struct ValidationCase {
  std::string locale;
  std::string message;
  std::string explanation;
};

class Validation : public SaveCommand, public ::testing::WithParamInterface<ValidationCase> {
 protected:
  Validation() : SaveCommand(GetParam().locale) {}
};

TEST_P(Validation, OneDialogListsEveryNegativeDelayAndNothingIsWritten) {
  // A: second item -5 (shown, unsaved); C: first -1 and second twenty nines.
  w->lb_Sets()->SetSelectedRowIndex(2);
  SetDelay(0, "-1");
  SetDelay(1, "99999999999999999999");
  w->lb_Sets()->SetSelectedRowIndex(0);
  SetDelay(1, "-5");
  app.SavedChange = false;

  for (int attempt = 0; attempt < 2; ++attempt) {  // saving again without a change: the same
    dialogs.Clear();
    dialogs.ExpectDialog(fw::ui::DialogButton::Action, GetParam().message);
    w->SaveConfiguration();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const auto& d = dialogs.Shown()[0];
    EXPECT_EQ(d.message, GetParam().message);
    EXPECT_EQ(d.explanation, GetParam().explanation);
    EXPECT_EQ(d.captions, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(ReadFile(DefaultFile().NativePath()), before);
    EXPECT_FALSE(app.SavedChange);
    EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothLanguages, Validation,
    ::testing::Values(ValidationCase{"fr_FR.UTF-8", "Erreurs de validation",
                                     "Veuillez corriger les erreurs suivantes avant de sauvegarder :\n\n"
                                     "• Ensemble 'A', ligne 2 : Le délai ne peut pas être négatif.\n"
                                     "• Ensemble 'C', ligne 1 : Le délai ne peut pas être négatif.\n"
                                     "• Ensemble 'C', ligne 2 : Le délai ne peut pas être négatif.\n"},
                      ValidationCase{"en_US.UTF-8", "Validation Errors",
                                     "Please correct the following errors before saving:\n\n"
                                     "• Set 'A', row 2 : Delay cannot be negative.\n"
                                     "• Set 'C', row 1 : Delay cannot be negative.\n"
                                     "• Set 'C', row 2 : Delay cannot be negative.\n"}),
    [](const auto& info) { return info.param.locale.substr(0, 2); });

class SaveCommandEnglish : public SaveCommand {
 protected:
  SaveCommandEnglish() : SaveCommand("en_US.UTF-8") {}
};

TEST_F(SaveCommandEnglish, MessagesAreEnglish) {
  dialogs.ExpectMessageBox();
  w->SaveConfiguration();
  EXPECT_EQ(dialogs.Shown().back().message, "Configuration saved successfully.");

  Window1TestPeer::mCurrentConfigFile(*w) = DefaultFile().Parent().Child("a-folder");
  fs::create_directories(DefaultFile().Parent().Child("a-folder").Child("x").NativePath());
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "Save Error");
  w->SaveConfiguration();
  EXPECT_EQ(dialogs.Shown().back().explanation, "Failed to save configuration.");

  w->lb_Sets()->RemoveAllRows();
  dialogs.ExpectMessageBox();
  w->SaveConfiguration();
  EXPECT_EQ(dialogs.Shown().back().message, "No sets to save.");
}

}  // namespace
