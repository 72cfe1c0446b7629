// The set model and the items list: storing the shown set, showing a set, rebuilding a
// set's parameters, and the sets list's selection that moves sets between the two.
#include <algorithm>

#include "StoreTestSupport.h"
#include "store/ConfigurationFile.h"

namespace {

class ListSync : public StoreTest {
 protected:
  void SetUp() override {
    w = OpenWindow();
    log.Clear();
  }
  std::shared_ptr<class Window1> w;
};

// The delay text rule itself (store::DelayFromText) has its own table in configuration_file_test.
TEST_F(ListSync, RowsBecomeItemsOfTheNamedSetWithTheDelayTextRule) {
  const std::vector<std::string> delays = {"5.7", "-2.9", "7s", "", "abc", "99999999999999999999"};
  for (const std::string& text : delays) AddItemRow(*w, "App " + text, text);
  AddItemRow(*w, "", "1", "", true, "");  // empty name and type still give an item
  w->ListBox1()->ClearRowTagAt(w->ListBox1()->LastAddedRowIndex());

  Window1TestPeer::SaveCurrentSetItems(*w, "Jeu 0");

  fw::List items = Items(*w, "Jeu 0");
  ASSERT_EQ(items.Count(), static_cast<int64_t>(delays.size()) + 1);
  for (size_t i = 0; i < delays.size(); ++i) {
    fw::Dictionary item = items.At(static_cast<int64_t>(i)).DictionaryValue();
    EXPECT_EQ(item.Keys(), (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
    EXPECT_EQ(item.Value("delay").kind(), fw::Variant::Kind::Int64);
    EXPECT_EQ(item.Value("delay").Int64Value(), store::DelayFromText(delays[i])) << '"' << delays[i] << '"';
  }
  fw::Dictionary last = items.At(items.Count() - 1).DictionaryValue();
  EXPECT_EQ(last.Value("name").StringValue(), "");
  EXPECT_TRUE(last.Value("path").IsNil());
  EXPECT_TRUE(last.Value("hideWindow").BooleanValue());
  // Storing logs nothing and leaves the flag alone.
  EXPECT_TRUE(LogCapture::Lines().empty());
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(ListSync, EmptyOrBlankNameChangesNothing) {
  AddSetRow(*w, "A", int64_t{1});
  AddItemRow(*w, "Mail");
  Window1TestPeer::SaveCurrentSetItems(*w, "");  // no set selected
  Window1TestPeer::SaveCurrentSetItems(*w, "   ");
  EXPECT_FALSE(w->mLoginSetsData->HasKey("loginSets"));
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(ListSync, MissingLevelsAreCreatedAndAnEmptyListIsStored) {
  w->mLoginSetsData.reset();
  Window1TestPeer::SaveCurrentSetItems(*w, "Empty");
  ASSERT_TRUE(w->mLoginSetsData.has_value());
  EXPECT_EQ(Items(*w, "Empty").Count(), 0);
}

TEST_F(ListSync, NewRecordTakesItsTriggerFromItsOwnRow) {
  struct Row {
    std::optional<fw::Variant> tag;
    std::optional<int64_t> stored;
  };
  const std::vector<Row> rows = {
      {fw::Variant(int64_t{5}), 5},
      {fw::Variant(int32_t{6}), 6},
      {std::nullopt, std::nullopt},
      {fw::Variant(int64_t{0}), std::nullopt},
      {fw::Variant(int64_t{7}), std::nullopt},
      {fw::Variant("3"), std::nullopt},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = "Set " + std::to_string(i);
    AddSetRow(*w, name, rows[i].tag);
  }
  // Another row is selected: the named set's own row decides.
  AddSetRow(*w, "Selected", fw::Variant(int64_t{1}));
  w->lb_Sets()->SetSelectedRowIndex(w->lb_Sets()->RowCount() - 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = "Set " + std::to_string(i);
    Window1TestPeer::SaveCurrentSetItems(*w, fw::Lowercase(name));  // row found ignoring case
    fw::Dictionary record = Record(*w, fw::Lowercase(name));
    if (rows[i].stored)
      EXPECT_EQ(record.Value("triggerIndex").Int64Value(), *rows[i].stored) << name;
    else
      EXPECT_FALSE(record.HasKey("triggerIndex")) << name;
    EXPECT_FALSE(record.HasKey("triggerParams"));
  }
  // A set already stored keeps its index whatever its row shows.
  w->SaveTriggerIndexForSet("Kept", 3);
  AddSetRow(*w, "Kept", fw::Variant(int64_t{5}));
  Window1TestPeer::SaveCurrentSetItems(*w, "Kept");
  EXPECT_EQ(Record(*w, "Kept").Value("triggerIndex").Int64Value(), 3);
}

TEST_F(ListSync, ParametersAreRebuiltFromTheStoredTrigger) {
  struct Row {
    int64_t index;
    std::vector<std::pair<std::string, fw::Variant>> stored;
    std::vector<std::string> kept;  // empty: "triggerParams" removed
  };
  const std::vector<Row> rows = {
      {2, {{"ssid", "Maison"}, {"radius", int32_t{100}}, {"latitude", "1"}}, {"ssid"}},
      {2, {{"ssid", ""}}, {}},
      {4, {{"longitude", 2.35}, {"latitude", "48.85"}, {"ssid", "x"}}, {"latitude", "longitude"}},
      {4, {{"latitude", "48.85"}}, {}},
      {1, {{"ssid", "x"}}, {}},
      {0, {{"ssid", "x"}}, {}},
      {9, {{"latitude", "1"}, {"longitude", "2"}}, {}},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    std::string name = "S" + std::to_string(i);
    fw::Dictionary params;
    for (const auto& [k, v] : rows[i].stored) params.SetValue(k, v);
    fw::Dictionary record;
    record.SetValue("triggerIndex", rows[i].index);
    record.SetValue("triggerParams", params);
    if (!w->mLoginSetsData->HasKey("loginSets")) w->mLoginSetsData->SetValue("loginSets", fw::Dictionary());
    Sets(*w).SetValue(name, record);
    Window1TestPeer::SaveCurrentSetItems(*w, name);
    fw::Dictionary after = Record(*w, name);
    if (rows[i].kept.empty()) {
      EXPECT_FALSE(after.HasKey("triggerParams")) << name;
      continue;
    }
    fw::Dictionary got = after.Value("triggerParams").DictionaryValue();
    EXPECT_EQ(got.Keys(), rows[i].kept) << name;
  }
  // Values keep their kinds.
  EXPECT_EQ(Record(*w, "S2").Value("triggerParams").DictionaryValue().Value("longitude").kind(),
            fw::Variant::Kind::Double);
}

TEST_F(ListSync, LoadShowsItemsWithDefaultsAndIconsOfExistingFiles) {
  std::string dir = fw::GetSpecialFolder(fw::SpecialFolder::Applications).NativePath() + "/Two Words";
  fw::FolderItem(dir).CreateFolder();
  WriteFile(dir + "/My App.app", "x");
  const std::string escaped = fw::ReplaceAll(dir + "/My App.app", " ", "\\ ");
  WriteDefaultFile(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
      {"name": "Full", "path": ")" +
                   fw::ReplaceAll(escaped, "\\", "\\\\") +
                   R"(", "type": "Script Shell", "delay": 4, "hideWindow": true},
      {"path": "/no/name"},
      {"name": "Bare", "delay": 2.5, "hideWindow": 1},
      {"name": "Gone", "path": "/missing/file.app", "type": "AppleScript"}]}}})");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));

  auto* lb = w->ListBox1();
  // An item without a name in the file reads with the empty name and shows as a row.
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"Full", "", "Bare", "Gone"}));
  EXPECT_EQ(lb->CellTextAt(0, 1), "Script Shell");
  EXPECT_EQ(lb->CellTextAt(0, 2), "4");
  EXPECT_EQ(lb->CellTypeAt(0, 2), fw::ui::CellType::EditableText);
  EXPECT_EQ(lb->CellTypeAt(0, 3), fw::ui::CellType::CheckBox);
  EXPECT_TRUE(lb->CellCheckBoxValueAt(0, 3));
  EXPECT_EQ(lb->RowTagAt(0)->StringValue(), escaped);  // the tag keeps the escapes
  EXPECT_FALSE(lb->RowImageAt(0).IsNull());            // the icon of the file with blanks
  EXPECT_NE(std::find(icons.asked.begin(), icons.asked.end(), dir + "/My App.app"), icons.asked.end());
  EXPECT_EQ(lb->RowTagAt(1)->StringValue(), "/no/name");

  // "Bare": the file's defaults, its delay as its own text.
  EXPECT_EQ(lb->CellTextAt(2, 1), "Application");
  EXPECT_EQ(lb->CellTextAt(2, 2), "2.5");
  EXPECT_TRUE(lb->CellCheckBoxValueAt(2, 3));
  EXPECT_EQ(lb->RowTagAt(2)->StringValue(), "");
  EXPECT_TRUE(lb->RowImageAt(2).IsNull());
  // "Gone": a missing file gives no picture.
  EXPECT_TRUE(lb->RowImageAt(3).IsNull());
  EXPECT_EQ(lb->RowTagAt(3)->StringValue(), "/missing/file.app");

  // Stored again without edits: same items, the non-integer delay truncated.
  Window1TestPeer::SaveCurrentSetItems(*w, "S");
  fw::List items = Items(*w, "S");
  EXPECT_EQ(items.At(2).DictionaryValue().Value("delay").Int64Value(), 2);
  EXPECT_EQ(items.At(0).DictionaryValue().Value("path").StringValue(), escaped);
}

TEST_F(ListSync, LoadOfAnItemWithoutDelayTypeOrHideFlag) {
  fw::Dictionary item;
  item.SetValue("name", "Only");
  fw::List items;
  items.Add(item);
  items.Add(int32_t{3});  // not an item: skipped
  fw::Dictionary record;
  record.SetValue("items", items);
  fw::Dictionary sets;
  sets.SetValue("S", record);
  w->mLoginSetsData->SetValue("loginSets", sets);
  AddItemRow(*w, "Shown before");

  Window1TestPeer::LoadSetItems(*w, "S");
  auto* lb = w->ListBox1();
  ASSERT_EQ(lb->RowCount(), 1);
  EXPECT_EQ(lb->CellTextAt(0, 1), "");
  EXPECT_EQ(lb->CellTextAt(0, 2), "0");
  EXPECT_FALSE(lb->CellCheckBoxValueAt(0, 3));
  EXPECT_FALSE(lb->HasRowTagAt(0));

  // A name the model lacks, or a set without items, empties the list.
  Window1TestPeer::LoadSetItems(*w, "Unknown");
  EXPECT_EQ(lb->RowCount(), 0);
  EXPECT_TRUE(LogCapture::Lines().empty());
}

TEST_F(ListSync, AnOddHideFlagFromAFileKeepsTheItemsPathThroughAStore) {
  WriteDefaultFile(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
      {"name": "Yes", "path": "/a", "hideWindow": "yes"},
      {"name": "Upper", "path": "/b", "hideWindow": "TRUE"},
      {"name": "Object", "path": "/c", "hideWindow": {"x": 1}},
      {"name": "Null", "path": "/d", "hideWindow": null}]}}})");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));
  auto* lb = w->ListBox1();
  ASSERT_EQ(lb->RowCount(), 4);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"/a", false}, {"/b", true}, {"/c", false}, {"/d", false}};
  for (int64_t r = 0; r < 4; ++r) {
    ASSERT_TRUE(lb->HasRowTagAt(r)) << r;
    EXPECT_EQ(lb->RowTagAt(r)->StringValue(), expected[static_cast<size_t>(r)].first);
    EXPECT_EQ(lb->CellCheckBoxValueAt(r, 3), expected[static_cast<size_t>(r)].second) << r;
  }
  Window1TestPeer::SaveCurrentSetItems(*w, "S");
  fw::List items = Items(*w, "S");
  for (int64_t i = 0; i < items.Count(); ++i)
    EXPECT_EQ(items.At(i).DictionaryValue().Value("path").StringValue(), expected[static_cast<size_t>(i)].first);
}

TEST_F(ListSync, FailuresWhileStoringAreLoggedAndTheRestGoesOn) {
  // A trigger index that cannot be read as a number: the parameters stay, the items are stored.
  fw::Dictionary params;
  params.SetValue("ssid", "Maison");
  fw::Dictionary odd;
  odd.SetValue("triggerIndex", fw::List());
  odd.SetValue("triggerParams", params);
  fw::Dictionary sets;
  sets.SetValue("Odd", odd);
  sets.SetValue("Broken", "not a set");
  w->mLoginSetsData->SetValue("loginSets", sets);
  AddItemRow(*w, "Mail");

  Window1TestPeer::SaveCurrentSetItems(*w, "Odd");
  EXPECT_EQ(LogCapture::Lines().size(), 1u);
  EXPECT_TRUE(log.HasPrefix("Erreur lors de la récupération des paramètres de déclencheur: "));
  EXPECT_EQ(Items(*w, "Odd").Count(), 1);
  EXPECT_TRUE(Record(*w, "Odd").Value("triggerParams").DictionaryValue().Equals(params));

  // A record of another kind: logged, and the model keeps it as it was.
  log.Clear();
  Window1TestPeer::SaveCurrentSetItems(*w, "Broken");
  EXPECT_EQ(LogCapture::Lines().size(), 1u);
  EXPECT_TRUE(log.HasPrefix("Erreur SaveCurrentSetItems: "));
  EXPECT_EQ(Sets(*w).Value("Broken").StringValue(), "not a set");
}

TEST_F(ListSync, SelectionStoresTheShownSetThenShowsTheSelectedOne) {
  WriteDefaultFile(R"({"loginSets": {"A": {"triggerIndex": 1, "items": [{"name": "a1"}, {"name": "a2"}]},
                                     "B": {"triggerIndex": 2, "items": [{"name": "b1"}]}}})");
  ASSERT_TRUE(w->LoadConfigurationFromJSON(std::nullopt));
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "A");
  EXPECT_TRUE(w->PopupMenuTrigger()->Enabled());
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);

  // An unsaved edit of A: removing a1.
  w->ListBox1()->RemoveRowAt(0);
  w->PopupMenuTrigger()->SetSelectedRowIndex(3);
  w->lb_Sets()->SetSelectedRowIndex(1);
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"b1"}));
  EXPECT_EQ(Items(*w, "A").Count(), 1);
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "B");
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);  // back on row 0, whatever B's trigger

  // Clearing the selection stores B, empties the list, disables the menu.
  AddItemRow(*w, "b2");
  w->lb_Sets()->SetSelectedRowIndex(-1);
  EXPECT_EQ(Items(*w, "B").Count(), 2);
  EXPECT_EQ(w->ListBox1()->RowCount(), 0);
  EXPECT_FALSE(w->PopupMenuTrigger()->Enabled());
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "");
  // The next selection stores nothing before it loads.
  AddItemRow(*w, "stray");
  w->lb_Sets()->SetSelectedRowIndex(0);
  EXPECT_EQ(Items(*w, "A").Count(), 1);
  EXPECT_EQ(Items(*w, "B").Count(), 2);
}

}  // namespace
