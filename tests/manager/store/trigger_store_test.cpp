// Each set's trigger index and parameters in the model, and the trigger names of the logs.
#include "StoreTestSupport.h"

namespace {

// Checks how the window's trigger methods read and write one shared dictionary, mLoginSetsData,
// whose "loginSets" entry maps a set's name to a record with triggerIndex and triggerParams. The
// Save methods change a record and the GetStored readers look values up again. After such calls
// the tests compare the records, the captured log and app.SavedChange, which a stored index turns
// to false. The order of calls matters, because storing some indexes removes parameters saved
// earlier.
class TriggerStore : public StoreTest {
 protected:
  void SetUp() override {
    w = OpenWindow();
    // Lines written while the window opens must not count, since some tests compare the whole log
    // or expect it to be empty.
    log.Clear();
  }
  std::shared_ptr<class Window1> w;
};

TEST_F(TriggerStore, IndexOutsideOneToSixChangesNoSet) {
  w->mLoginSetsData = fw::Dictionary();
  // 0 and 7 lie just outside the accepted range of 1 to 6, and -1 covers negative values.
  for (int64_t index : {0, 7, -1}) {
    w->SaveTriggerIndexForSet("S", index);
    EXPECT_EQ(Sets(*w).KeyCount(), 0) << index;  // "loginSets" exists, no record
  }
  EXPECT_TRUE(LogCapture::Lines().empty());
  // A refused index is no change, so the flag must not drop to false as it does after a real
  // store.
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(TriggerStore, StoringAnIndexLogsRemovesParamsForTriggersWithoutThemAndMarksUnsaved) {
  struct Row {
    int64_t index;
    bool hadParams;
    bool paramsKept;
    std::string name;
  };
  const std::vector<Row> rows = {
      {1, true, false, "Aucun"},
      {2, true, true, "Connexion Wi-Fi"},
      {3, true, false, "Connexion Ethernet"},
      {4, true, true, "Position GPS"},
      {5, true, false, "Alimentation Secteur"},
      {6, false, false, "Alimentation Batterie"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    log.Clear();
    // Each round leaves the flag false, so without this reset the check at the end of the next
    // round would pass even if nothing was stored.
    app.SavedChange = true;
    std::string set = "Set " + std::to_string(r.index);
    // Coordinates are used even for the Wi-Fi trigger, index 2, and are kept there: what decides
    // is the index, not what the parameters hold.
    if (r.hadParams) w->SaveGPSCoords(set, "1", "2");
    w->SaveTriggerIndexForSet(set, r.index);
    fw::Dictionary record = Record(*w, set);
    EXPECT_EQ(record.Value("triggerIndex").Int64Value(), r.index);
    // Row 3 had parameters and loses them, so the key is gone and a removal line is expected. Row
    // 6 never had any, so the key is absent without that line.
    EXPECT_EQ(record.HasKey("triggerParams"), r.hadParams && r.paramsKept);
    std::vector<std::string> expected = {"✅ triggerIndex sauvé immédiatement: " + set + " -> " +
                                         std::to_string(r.index) + " (" + r.name + ")"};
    if (r.hadParams && !r.paramsKept) expected.push_back("🗑️ triggerParams supprimés pour " + set);
    // The comparison covers the whole log in order: the store line comes before the removal line,
    // and a successful SaveGPSCoords adds no line of its own.
    EXPECT_EQ(LogCapture::Lines(), expected);
    EXPECT_FALSE(app.SavedChange);
  }
  // The same index twice: the same record, two identical lines.
  log.Clear();
  w->SaveTriggerIndexForSet("Set 3", 3);
  w->SaveTriggerIndexForSet("Set 3", 3);
  EXPECT_EQ(log.Count("✅ triggerIndex sauvé immédiatement: Set 3 -> 3 (Connexion Ethernet)"), 2u);
  // Records keep their places: each new one went last.
  EXPECT_EQ(Sets(*w).Keys(), (std::vector<std::string>{"Set 1", "Set 2", "Set 3", "Set 4", "Set 5", "Set 6"}));
}

TEST_F(TriggerStore, StoringAnIndexReevaluatesTheSaveButton) {
  AddSetRow(*w, "A");
  AddItemRow(*w, "Mail");
  // Disabled by hand so that an enabled button can only result from the call below.
  w->Btn_SaveItems()->SetEnabled(false);
  w->SaveTriggerIndexForSet("A", 1);  // stored index counts where the row has no tag
  EXPECT_TRUE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(log.Has("UpdateSaveButtonState - Bouton activé : True"));
}

TEST_F(TriggerStore, NetworkNameFirstThenIndexBuildOneRecord) {
  // An earlier set makes the order visible: "Wi" must be added after it and stay there when its
  // index is stored later.
  w->SaveTriggerIndexForSet("Before", 1);
  Window1TestPeer::SaveWiFiSSID(*w, "Wi", "Maison");
  // Saving a network name creates the record if needed but gives it no triggerIndex.
  EXPECT_EQ(Record(*w, "Wi").Keys(), (std::vector<std::string>{"triggerParams"}));
  // Index 2 keeps the name saved before it; 1, 3 or 5 would remove triggerParams.
  w->SaveTriggerIndexForSet("Wi", 2);
  fw::Dictionary record = Record(*w, "Wi");
  EXPECT_EQ(record.Value("triggerParams").DictionaryValue().Value("ssid").StringValue(), "Maison");
  EXPECT_EQ(record.Value("triggerIndex").Int64Value(), 2);
  EXPECT_EQ(Sets(*w).Keys(), (std::vector<std::string>{"Before", "Wi"}));
  EXPECT_EQ(Window1TestPeer::GetStoredWiFiSSIDFromData(*w, "Wi"), "Maison");
  EXPECT_EQ(Window1TestPeer::GetWiFiSSIDForSet(*w, "Wi"), "Maison");

  // An empty name is stored as given and reads back as no name.
  Window1TestPeer::SaveWiFiSSID(*w, "Wi", "");
  // The reader gives "" both for a missing name and for an empty one, so only the key shows that
  // the empty name was stored.
  EXPECT_TRUE(Record(*w, "Wi").Value("triggerParams").DictionaryValue().HasKey("ssid"));
  EXPECT_EQ(Window1TestPeer::GetStoredWiFiSSIDFromData(*w, "Wi"), "");
}

TEST_F(TriggerStore, PositionIsStoredWhateverTheTriggerAndReadOnlyWhenComplete) {
  // The index must come first: storing 1 after the position would remove it again.
  w->SaveTriggerIndexForSet("G", 1);
  w->SaveGPSCoords("G", "48.8566", "2.3522");
  // The network name joins the coordinates in the same triggerParams, yet the reader below must
  // return only the two coordinate keys.
  Window1TestPeer::SaveWiFiSSID(*w, "G", "Net");
  auto coords = w->GetStoredGPSCoordsFromData("G");
  ASSERT_TRUE(coords);
  EXPECT_EQ(coords->Keys(), (std::vector<std::string>{"latitude", "longitude"}));
  EXPECT_EQ(coords->Value("latitude").StringValue(), "48.8566");
  // The copy is the caller's: changing it leaves the model alone.
  coords->SetValue("latitude", "0");
  EXPECT_EQ(w->GetStoredGPSCoordsFromData("G")->Value("latitude").StringValue(), "48.8566");
  EXPECT_TRUE(Window1TestPeer::GetGPSCoordsForSet(*w, "G").has_value());

  // Only one coordinate: none. A number from a file stays a number.
  fw::Dictionary params;
  params.SetValue("latitude", 48.5);
  fw::Dictionary record;
  record.SetValue("triggerParams", params);
  // Written straight into the model because SaveGPSCoords takes both coordinates at once and could
  // not leave one out.
  Sets(*w).SetValue("Half", record);
  EXPECT_FALSE(w->GetStoredGPSCoordsFromData("Half").has_value());
  // Dictionaries are shared by reference, so this completes the record already in the model
  // without storing it again.
  params.SetValue("longitude", int32_t{2});
  EXPECT_EQ(w->GetStoredGPSCoordsFromData("Half")->Value("latitude").kind(), fw::Variant::Kind::Double);
}

TEST_F(TriggerStore, ReadersOfAMissingModelOrSetCreateNothingAndLogNothing) {
  // First case: no model at all, which the readers must leave absent. The second case below has an
  // empty "loginSets" and must stay at zero records.
  w->mLoginSetsData.reset();
  EXPECT_EQ(Window1TestPeer::GetStoredWiFiSSIDFromData(*w, "X"), "");
  EXPECT_FALSE(w->GetStoredGPSCoordsFromData("X").has_value());
  EXPECT_FALSE(w->mLoginSetsData.has_value());
  w->mLoginSetsData = fw::Dictionary();
  w->mLoginSetsData->SetValue("loginSets", fw::Dictionary());
  EXPECT_EQ(Window1TestPeer::GetStoredWiFiSSIDFromData(*w, "X"), "");
  EXPECT_EQ(Sets(*w).KeyCount(), 0);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(TriggerStore, FailuresAreCaughtAndLogged) {
  fw::Dictionary sets;
  // A string where a record is expected makes each access below fail. Those errors must stay
  // inside the methods, or the test would end at the first call.
  sets.SetValue("Bad", "not a set");
  w->mLoginSetsData = fw::Dictionary();
  w->mLoginSetsData->SetValue("loginSets", sets);
  app.SavedChange = true;
  w->SaveTriggerIndexForSet("Bad", 2);
  w->SaveGPSCoords("Bad", "1", "2");
  Window1TestPeer::SaveWiFiSSID(*w, "Bad", "n");
  // After a failure the readers give the same results as for a missing set, so only the log tells
  // the two apart.
  EXPECT_EQ(Window1TestPeer::GetStoredWiFiSSIDFromData(*w, "Bad"), "");
  EXPECT_FALSE(w->GetStoredGPSCoordsFromData("Bad").has_value());
  EXPECT_TRUE(log.HasPrefix("Erreur SaveTriggerIndexForSet: "));
  EXPECT_TRUE(log.HasPrefix("Erreur SaveGPSCoords: "));
  EXPECT_TRUE(log.HasPrefix("Erreur SaveWiFiSSID: "));
  EXPECT_TRUE(log.Has("Erreur lors de la lecture du SSID WiFi pour Bad"));
  EXPECT_TRUE(log.Has("Erreur lors de la lecture des coordonnées GPS pour Bad"));
  // A failed save must not mark the model as changed.
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(TriggerStore, TriggerNamesAreFrenchWhateverTheLanguage) {
  app.LangFR = false;
  // Index 0 has a name although SaveTriggerIndexForSet stores nothing for it. Values with no name
  // of their own, here 9 and -1, give a text that contains the number.
  const std::vector<std::pair<int64_t, std::string>> rows = {
      {0, "Choisissez un déclencheur"},
      {1, "Aucun"},
      {2, "Connexion Wi-Fi"},
      {3, "Connexion Ethernet"},
      {4, "Position GPS"},
      {5, "Alimentation Secteur"},
      {6, "Alimentation Batterie"},
      {9, "Déclencheur inconnu (9)"},
      {-1, "Déclencheur inconnu (-1)"},
  };
  for (const auto& [index, name] : rows) EXPECT_EQ(Window1TestPeer::GetTriggerName(*w, index), name);
}

}  // namespace
