// The configuration file through the main window: the round trip, where saves go, what a
// failed write leaves, and the loader's outcomes.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "StoreTestSupport.h"
#include "store/ConfigurationFile.h"

namespace fs = std::filesystem;

namespace {

// Exercises saving and loading the set model through real files, then checks the file text, the
// lists, the log, the SavedChange flag and the remembered target. A save goes to that target; with
// none it picks the default file and remembers it. A successful load replaces the target, while a
// failed one keeps it but empties the model and the lists. Each test gets a window opened before
// the test writes any file, so nothing is loaded until the test asks for it or opens another
// window.
class ConfigurationIO : public StoreTest {
 protected:
  void SetUp() override {
    w = OpenWindow();
    // The opening logs lines of its own, such as the one for a missing file. They must go, because
    // several tests compare the whole log or count its lines.
    log.Clear();
  }
  // Hands out a reference, so a test can also put a target in place that no load would give. It
  // has no value until a save or a load settles on a file.
  std::optional<fw::FolderItem>& Target() { return Window1TestPeer::mCurrentConfigFile(*w); }
  // The model as the file would hold it, to compare models whose integer kinds differ.
  std::string ModelText() { return store::GenerateConfigurationText(w->mLoginSetsData); }
  std::shared_ptr<class Window1> w;
};

TEST_F(ConfigurationIO, ModelBuiltByTheManagersOperationsRoundTripsThroughTheFile) {
  // In memory this path has one backslash before the blank. JSON doubles it, which is what the raw
  // string searched for in the file shows; reading back must give the single one again.
  const std::string chrome = "/Applications/Google\\ Chrome.app";
  // First set: Wi-Fi, chosen after its row was added and selected.
  AddSetRow(*w, "Maison");
  // Select before adding items: a selection change reloads the items list from the model and would
  // drop rows added earlier.
  w->lb_Sets()->SetSelectedRowIndex(0);
  Window1TestPeer::SaveWiFiSSID(*w, "Maison", "Box 5G");
  // The row was added without a trigger, so its tag is set by hand to the same index, 2, that the
  // next line stores in the model.
  w->lb_Sets()->SetCellTagAt(0, 1, int64_t{2});
  w->SaveTriggerIndexForSet("Maison", 2);
  AddItemRow(*w, "Google Chrome", "5", chrome, true);
  AddItemRow(*w, "backup", "0", "/Users/me/backup.sh", false, "Script Shell");
  // An empty name stands for the selected set, here "Maison". With no row selected the call would
  // store nothing.
  Window1TestPeer::SaveCurrentSetItems(*w, "");
  // Second set: GPS, with an accented name.
  AddSetRow(*w, "Été à l’école", int64_t{4});
  // Moving the selection stores "Maison" and empties the items list, so "Mail" below ends up in
  // the second set alone.
  w->lb_Sets()->SetSelectedRowIndex(1);
  w->SaveTriggerIndexForSet("Été à l’école", 4);
  w->SaveGPSCoords("Été à l’école", "48.8566", "2.3522");
  AddItemRow(*w, "Mail", "12");
  Window1TestPeer::SaveCurrentSetItems(*w, "");

  // Announced before the press, since the box is shown while the press is being handled.
  dialogs.ExpectMessageBox("Configuration sauvegardée avec succès.");
  w->Btn_SaveItems()->Press();
  dialogs.Verify();

  std::string text = ReadFile(DefaultFile().NativePath());
  EXPECT_NE(text.find(R"("path": "/Applications/Google\\ Chrome.app")"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Été à l’école\""), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  // The file is the generated text plus one final newline, nothing else.
  EXPECT_EQ(text, ModelText() + "\n");
  const std::string saved = ModelText();

  // Read back by the loader of a new window.
  CloseWindows();
  // Opening reads the default file that the save has just created; no explicit load is needed.
  w = OpenWindow();
  EXPECT_EQ(ModelText(), saved);
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Maison", "Été à l’école"}));
  // The loader selects the first row, which is why the items checked next are those of "Maison"
  // and not of the set edited last.
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"Google Chrome", "backup"}));
  EXPECT_EQ(w->ListBox1()->RowTagAt(0)->StringValue(), chrome);
  EXPECT_EQ(w->ListBox1()->CellTextAt(0, 2), "5");
  EXPECT_TRUE(w->ListBox1()->CellCheckBoxValueAt(0, 3));
  fw::Dictionary gps = Record(*w, "Été à l’école").Value("triggerParams").DictionaryValue();
  EXPECT_EQ(gps.Value("latitude").StringValue(), "48.8566");
  EXPECT_EQ(Record(*w, "Maison").Value("triggerParams").DictionaryValue().Value("ssid").StringValue(), "Box 5G");
}

TEST_F(ConfigurationIO, SavesGoToTheDefaultFileThenToTheFileLoadedOrSaved) {
  fw::Dictionary sets;
  sets.SetValue("S", fw::Dictionary());
  w->mLoginSetsData->SetValue("loginSets", sets);
  // Lowered by hand, so that a true value after the save can only come from the save itself.
  app.SavedChange = false;
  const std::string path = DefaultFile().NativePath();
  ASSERT_FALSE(DefaultFile().Parent().Exists());

  ASSERT_TRUE(w->SaveConfigurationToJSON());  // creates the missing folder and the file
  // Compares the complete log: the chosen target is announced first, success comes second, and
  // creating the folder adds no line.
  EXPECT_EQ(LogCapture::Lines(), (std::vector<std::string>{"Sauvegarde dans le fichier par défaut : " + path,
                                                           "Configuration sauvegardée avec succès dans : " + path}));
  EXPECT_TRUE(app.SavedChange);
  EXPECT_EQ(ReadFile(path), "{\n  \"loginSets\": {\n    \"S\": {}\n  }\n}\n");

  log.Clear();
  // The first save made the default file the target, so this one logs the wording for a loaded
  // file although nothing was loaded.
  ASSERT_TRUE(w->SaveConfigurationToJSON());
  EXPECT_EQ(LogCapture::Lines().front(), "Sauvegarde dans le fichier chargé : " + path);

  // After loading another file, saves go there and the default file stays as it was.
  const std::string other = DefaultFile().Parent().Child("other.json").NativePath();
  WriteFile(other, R"({"loginSets": {"O": {"triggerIndex": 1}}})");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(fw::FolderItem(other)));
  // The default file still holds "S" while the model now holds "O", so a save to the wrong place
  // would change this text.
  std::string defaultBefore = ReadFile(path);
  log.Clear();
  ASSERT_TRUE(w->SaveConfigurationToJSON());
  EXPECT_EQ(LogCapture::Lines().front(), "Sauvegarde dans le fichier chargé : " + other);
  EXPECT_EQ(ReadFile(path), defaultBefore);
  EXPECT_NE(ReadFile(other).find("\"O\""), std::string::npos);
}

TEST_F(ConfigurationIO, AModelWithoutSetsIsWrittenAsAnEmptyRoot) {
  // Drops the whole dictionary, not just its "loginSets" key. The save must cope with an absent
  // model and still count as a success.
  w->mLoginSetsData.reset();
  ASSERT_TRUE(w->SaveConfigurationToJSON());
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), "{}\n");
  EXPECT_TRUE(app.SavedChange);
}

// Lowers the file-size limit of the process so that the next write stops half-way.
class ScopedFileSizeLimit {
 public:
  // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal ignored,
  // the write returns an error that the code under test can handle.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    old_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // Copying the current limits keeps the hard one. Only the soft limit is lowered, and a process
    // without privileges may raise that again up to the hard limit.
    rlimit lower = saved_;
    lower.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  // The limit goes back before the signal handling; in the other order a write in between could
  // still kill the process.
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_;
};

TEST_F(ConfigurationIO, AFailedWriteLeavesThePreviousFileAndTheFlag) {
  const std::string path = DefaultFile().NativePath();
  const std::string previous = "{\n  \"loginSets\": {\n    \"Old\": {}\n  }\n}\n";
  fw::Dictionary big;
  for (int i = 0; i < 50; ++i) big.SetValue("Set " + std::to_string(i), fw::Dictionary());

  struct Row {
    std::string what;
    std::function<void()> arrange;
    // Returns a guard that lives just as long as the save, or null when the row needs no limit.
    std::function<std::unique_ptr<ScopedFileSizeLimit>()> during;
  };
  const std::vector<Row> rows = {
      {"write stops half-way", [] {}, [] { return std::make_unique<ScopedFileSizeLimit>(40); }},
      {"target replaced by a folder",
       [&] {
         fs::remove(path);
         // The inner folder keeps the target from being empty, and finding it afterwards shows
         // that the save did not clear the folder away.
         fs::create_directories(fs::path(path) / "inside");
       },
       [] { return nullptr; }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // Removes a folder with content as well as a plain file, so the rows do not depend on their
    // order.
    fs::remove_all(path);
    WriteFile(path, previous);
    r.arrange();
    std::string before = fs::is_regular_file(path) ? ReadFile(path) : "";
    w->mLoginSetsData->SetValue("loginSets", big);
    app.SavedChange = false;
    log.Clear();
    bool ok;
    {
      // The inner scope lifts the limit before the checks, whose own output could otherwise run
      // into it.
      auto limit = r.during();
      ok = w->SaveConfigurationToJSON();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(app.SavedChange);
    EXPECT_TRUE(log.HasPrefix("Erreur SaveConfigurationToJSON: "));
    EXPECT_FALSE(log.HasPrefix("Configuration sauvegardée"));
    if (fs::is_regular_file(path))
      EXPECT_EQ(ReadFile(path), before);
    else
      EXPECT_TRUE(fs::is_directory(fs::path(path) / "inside"));
    // A failed save must leave no temporary file beside the target. Searching backwards from
    // position 0 matches only names that begin with the prefix.
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      EXPECT_EQ(e.path().filename().string().rfind(".Lumarel.json.", 0), std::string::npos) << e.path();
    // The target was chosen before the write.
    ASSERT_TRUE(Target().has_value());
    EXPECT_EQ(Target()->NativePath(), path);
  }
}

// A configuration that grew beyond what either program reads is not written: "saved" would
// be followed by empty lists and nothing at login.
TEST_F(ConfigurationIO, AConfigurationTooLargeToBeReadAgainIsNotWritten) {
  const std::string path = DefaultFile().NativePath();
  const std::string before = "{\n  \"loginSets\": {\n    \"Old\": {}\n  }\n}\n";
  WriteFile(path, before);
  AddSetRow(*w, "Big", int64_t{1});
  w->lb_Sets()->SetSelectedRowIndex(0);
  // The path alone is four characters longer than the largest file size: the slash and ".sh" come
  // on top of the run of letters. The text is therefore too long whatever surrounds it.
  AddItemRow(*w, "huge", "0", "/" + std::string(size_t(store::kMaxConfigurationFileSize), 'p') + ".sh");
  // Storing in the model accepts any length here; the refusal comes when the file is saved.
  Window1TestPeer::SaveCurrentSetItems(*w, "");
  app.SavedChange = false;
  log.Clear();
  EXPECT_FALSE(w->SaveConfigurationToJSON());
  EXPECT_FALSE(app.SavedChange);
  EXPECT_TRUE(log.HasPrefix("Erreur SaveConfigurationToJSON: "));
  EXPECT_FALSE(log.HasPrefix("Configuration sauvegardée"));
  EXPECT_EQ(ReadFile(path), before);
}

TEST_F(ConfigurationIO, FolderThatCannotBeCreatedIsLoggedAlone) {
  const std::string blocker = DefaultFile().Parent().Child("plain-file").NativePath();
  WriteFile(blocker, "x");
  // A folder cannot be created below a plain file, so making "sub" fails. The target is set
  // directly because no load could have chosen this path.
  Target() = fw::FolderItem(blocker + "/sub/Lumarel.json");
  app.SavedChange = false;
  EXPECT_FALSE(w->SaveConfigurationToJSON());
  // The first line announces the target and the second reports the folder. The general save error
  // must not follow, or one failure would be reported twice.
  ASSERT_EQ(LogCapture::Lines().size(), 2u);
  EXPECT_EQ(LogCapture::Lines()[1].rfind("Impossible de créer le dossier : ", 0), 0u) << LogCapture::Lines()[1];
  EXPECT_FALSE(app.SavedChange);
}

TEST_F(ConfigurationIO, AModelOfAnotherShapeWritesNothing) {
  WriteFile(DefaultFile().NativePath(), "{}\n");
  fw::Dictionary sets;
  // A number stands where a set's dictionary belongs, so the text cannot be generated.
  sets.SetValue("Broken", int32_t{3});
  w->mLoginSetsData->SetValue("loginSets", sets);
  app.SavedChange = false;
  EXPECT_FALSE(w->SaveConfigurationToJSON());
  ASSERT_EQ(LogCapture::Lines().size(), 1u);
  EXPECT_EQ(LogCapture::Lines()[0].rfind("Erreur SaveConfigurationToJSON: ", 0), 0u);
  // The text is generated before a target is picked, so this failure neither logs nor remembers
  // one. A failed write, by contrast, leaves the target set.
  EXPECT_FALSE(Target().has_value());
  EXPECT_EQ(ReadFile(DefaultFile().NativePath()), "{}\n");
  EXPECT_FALSE(app.SavedChange);
}

// ---- Loading ----

class Loading : public ConfigurationIO {
 protected:
  // The window shows a loaded set "Shown" with one item; the flags tell whether a load
  // touched them.
  void ShowASet() {
    const std::string first = DefaultFile().Parent().Child("first.json").NativePath();
    WriteFile(first, R"({"loginSets": {"Shown": {"triggerIndex": 1, "items": [{"name": "i"}]}}})");
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(w->LoadConfigurationFromJSON(fw::FolderItem(first)));
    previousTarget = first;
    app.SavedChange = false;
    // A successful load disables both buttons. Enabling them here lets a test tell a load that
    // succeeded from one that stopped early.
    w->Btn_SaveItems()->SetEnabled(true);
    w->SaveSetItem()->SetEnabled(true);
    log.Clear();
  }
  std::string previousTarget;
};

TEST_F(Loading, FailuresLeaveAnEmptyModelEmptyListsAndTheSameTarget) {
  const std::string bad = DefaultFile().Parent().Child("bad.json").NativePath();
  struct Row {
    std::string what;
    std::function<void()> make;
  };
  // The rows fail at different depths. In the fourth, "A" is valid and "B" is not, yet "A" must
  // not appear: a file is taken whole or not at all.
  const std::vector<Row> rows = {
      {"unreadable (a folder)", [&] { fs::create_directories(bad); }},
      {"invalid JSON", [&] { WriteFile(bad, "{\"loginSets\": {"); }},
      {"root is an array", [&] { WriteFile(bad, "[]"); }},
      {"second set is a number", [&] { WriteFile(bad, R"({"loginSets": {"A": {}, "B": 3}})"); }},
      {"loginSets is null", [&] { WriteFile(bad, R"({"loginSets": null})"); }},
      {"items hold text", [&] { WriteFile(bad, R"({"loginSets": {"A": {"items": ["x"]}}})"); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ShowASet();
    // The first row leaves a folder at this path, which has to go before the next row can write a
    // file there.
    fs::remove_all(bad);
    r.make();
    EXPECT_FALSE(w->LoadConfigurationFromJSON(fw::FolderItem(bad)));
    // The "loginSets" key stays, holding an empty dictionary; the set shown before the load is
    // gone too.
    EXPECT_EQ(w->mLoginSetsData->Keys(), (std::vector<std::string>{"loginSets"}));
    EXPECT_EQ(Sets(*w).KeyCount(), 0);
    EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
    EXPECT_EQ(w->ListBox1()->RowCount(), 0);
    EXPECT_FALSE(app.SavedChange);
    EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
    EXPECT_TRUE(w->SaveSetItem()->Enabled());
    ASSERT_TRUE(Target().has_value());
    EXPECT_EQ(Target()->NativePath(), previousTarget);
    EXPECT_TRUE(log.HasPrefix("Erreur lors du chargement de la configuration depuis " + bad + " : ")) << r.what;
  }
  // Without a file given, the line names no path.
  ShowASet();
  // With no file given the loader reads the default file, not the current target, which is
  // first.json at this point.
  WriteFile(DefaultFile().NativePath(), "nope");
  EXPECT_FALSE(w->LoadConfigurationFromJSON(std::nullopt));
  EXPECT_TRUE(log.HasPrefix("Erreur lors du chargement de la configuration : "));
}

TEST_F(Loading, MissingFileChangesNothing) {
  ShowASet();
  std::string modelBefore = ModelText();
  // A missing file is noticed before anything is cleared, so the model and lists survive, unlike
  // with a file that exists but cannot be used.
  EXPECT_FALSE(w->LoadConfigurationFromJSON(fw::FolderItem("/nonexistent/Lumarel.json")));
  EXPECT_EQ(LogCapture::Lines(), (std::vector<std::string>{"Fichier de configuration introuvable"}));
  EXPECT_EQ(ModelText(), modelBefore);
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Shown"}));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"i"}));
  EXPECT_FALSE(app.SavedChange);
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
  EXPECT_EQ(Target()->NativePath(), previousTarget);
}

TEST_F(Loading, EmptyDocumentsLoadAsAnEmptyConfiguration) {
  // An empty file and one of blanks alone count as "{}", not as invalid JSON.
  for (const std::string text : {"{}", "", " \n\t\n"}) {
    SCOPED_TRACE('"' + text + '"');
    ShowASet();
    WriteFile(DefaultFile().NativePath(), text);
    EXPECT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));
    EXPECT_EQ(Sets(*w).KeyCount(), 0);
    EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
    EXPECT_EQ(w->ListBox1()->RowCount(), 0);
    // An empty configuration is still a successful load: the flag goes up, both buttons go off and
    // the target moves to the default file.
    EXPECT_TRUE(app.SavedChange);
    EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
    EXPECT_FALSE(w->SaveSetItem()->Enabled());
    EXPECT_EQ(Target()->NativePath(), DefaultFile().NativePath());
    EXPECT_TRUE(log.Has("Configuration chargée avec succès"));
  }
}

TEST_F(Loading, SetsInFileOrderWithTheirTagsAndTheFirstShown) {
  ShowASet();
  const std::string file = DefaultFile().Parent().Child("three.json").NativePath();
  WriteFile(file, R"({"loginSets": {
      "Nine": {"triggerIndex": 9, "items": [{"name": "n"}]},
      "Shown": {"triggerIndex": -1, "items": [{"name": "from file"}]},
      "None": {"items": []},
      "Zero": {"triggerIndex": 0}}})");
  EXPECT_TRUE(w->LoadConfigurationFromJSON(fw::FolderItem(file)));
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Nine", "Shown", "None", "Zero"}));
  // "None" has no trigger index, so its row shows 0 just like "Zero". The record itself must not
  // gain the key, which is checked after the loop.
  const std::vector<int64_t> tags = {9, -1, 0, 0};
  for (int64_t r = 0; r < 4; ++r) {
    EXPECT_EQ(w->lb_Sets()->CellTagAt(r, 1)->Int64Value(), tags[static_cast<size_t>(r)]);
    EXPECT_EQ(w->lb_Sets()->RowTagAt(r)->Int64Value(), tags[static_cast<size_t>(r)]);
  }
  EXPECT_FALSE(Record(*w, "None").HasKey("triggerIndex"));
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"n"}));
  // The set shown before the load has the same name as one in the file: the file wins.
  EXPECT_EQ(Items(*w, "Shown").Count(), 1);
  // "i" here would mean that the rows shown before the load had been stored over the set from the
  // file.
  EXPECT_EQ(Items(*w, "Shown").At(0).DictionaryValue().Value("name").StringValue(), "from file");
  EXPECT_EQ(Target()->NativePath(), file);
  EXPECT_TRUE(log.Has("Configuration chargée avec succès depuis : " + file));
  EXPECT_TRUE(app.SavedChange);
}

}  // namespace
