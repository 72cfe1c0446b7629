// The set model on its own, without a window: sets in order, a set's trigger index and
// parameters, its items both ways, removal, keeping the listed sets, and the rename that
// follows the sets list's order.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "store/ConfigurationFile.h"
#include "store/SetModel.h"

namespace {

using store::SetItem;
using store::SetModel;
using store::ShownItem;

// Captured log lines sit in a function-local static, so the sink installed by the fixture and the
// test bodies reach the same list. It outlives each fixture object, so it has to be emptied at the
// start of every test.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}

// Holds the configuration and the model working on it. Tests change the data directly as well as
// through the model, and each side sees the other's changes.
class SetModelTest : public ::testing::Test {
 protected:
  // The list is emptied before the sink is installed, so the counts of log lines below start from
  // zero even when earlier tests ran in the same process.
  SetModelTest() {
    LogLines().clear();
    fw::SetLogSink([](std::string_view line) { LogLines().emplace_back(line); });
  }
  // Detaches the sink so that logging after this test no longer adds to the shared list.
  ~SetModelTest() override { fw::SetLogSink(nullptr); }

  // A configuration holding the named sets in order, each with the given trigger index.
  void Hold(const std::vector<std::pair<std::string, int64_t>>& sets) {
    // Builds a fresh tree on every call, so nothing from an earlier call survives. Records start
    // with an empty items list and no trigger parameters; a test that needs parameters merges them
    // in afterwards.
    fw::Dictionary loginSets;
    for (const auto& [name, index] : sets) {
      fw::Dictionary record;
      record.SetValue(store::kTriggerIndex, index);
      record.SetValue(store::kItems, fw::List());
      loginSets.SetValue(name, record);
    }
    // Assigning a new dictionary replaces the whole configuration. The model was built earlier on
    // this same optional, so it sees the new content without being rebuilt.
    data = fw::Dictionary();
    data->SetValue(store::kLoginSets, loginSets);
  }
  // Needs the data to hold a value, as the optional is dereferenced unchecked. The result is a
  // handle to the stored dictionary rather than a copy, which the identity checks with SameObject
  // depend on.
  fw::Dictionary LoginSets() const { return data->Value(store::kLoginSets).DictionaryValue(); }

  std::optional<fw::Dictionary> data;
  // Declared after the data because members are initialised in declaration order and the model is
  // built from it.
  SetModel model{data};
};

// The data starts as an empty optional, so these calls meet a missing top level. The one call that
// creates the levels comes last, since it would spoil the checks before it.
TEST_F(SetModelTest, MissingLevelsReadAsNoSetsAndAreCreatedOnlyByChanges) {
  EXPECT_FALSE(model.HasSets());
  EXPECT_TRUE(model.Names().empty());
  EXPECT_FALSE(model.Has("A"));
  EXPECT_FALSE(model.Record("A"));
  EXPECT_FALSE(model.TriggerIndex("A"));
  EXPECT_TRUE(model.Items("A").empty());
  EXPECT_FALSE(model.Remove("A"));
  EXPECT_FALSE(model.ClearItems("A"));
  EXPECT_TRUE(model.KeepOnly({}).empty());
  EXPECT_FALSE(model.RenameInListOrder("A", {"B"}, 0));
  EXPECT_FALSE(data.has_value());  // reading and refused changes create nothing

  // An index out of range stores nothing, but the levels exist afterwards.
  EXPECT_FALSE(model.SetTriggerIndex("A", 7).stored);
  // Having sets means that the level exists, not that it holds a set: it is true here with zero
  // keys. The check is fatal because the next line dereferences the data.
  ASSERT_TRUE(model.HasSets());
  EXPECT_EQ(LoginSets().KeyCount(), 0);
}

TEST_F(SetModelTest, TriggerIndexKeepsParametersOnlyForWiFiAndGPS) {
  struct Case {
    int64_t index;
    bool stored;
    bool paramsKept;
  };
  // The values 0 and 7 lie just outside the accepted range of 1 to 6. A refused index leaves the
  // record alone, so its parameters count as kept. Index 3, for example, replaces the 2, and the
  // ssid is removed and reported as such.
  const Case cases[] = {{0, false, true}, {1, true, false}, {2, true, true},  {3, true, false},
                        {4, true, true},  {5, true, false}, {6, true, false}, {7, false, true}};
  for (const Case& c : cases) {
    // Each case starts again from index 2 with parameters, because an accepted index in the
    // previous case may have removed them.
    Hold({{"A", 2}});
    model.MergeTriggerParams("A", {{"ssid", "Maison"}});
    SetModel::TriggerIndexChange change = model.SetTriggerIndex("A", c.index);
    EXPECT_EQ(change.stored, c.stored) << c.index;
    EXPECT_EQ(change.paramsRemoved, c.stored && !c.paramsKept) << c.index;
    EXPECT_EQ(*model.TriggerIndex("A"), c.stored ? c.index : 2) << c.index;
    EXPECT_EQ(model.TriggerParams("A").has_value(), c.paramsKept) << c.index;
  }
  // A new set goes last.
  model.SetTriggerIndex("B", 3);
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(SetModelTest, ParametersAreMergedAndReadBack) {
  // No set was held beforehand: merging creates the missing levels and the record too.
  model.MergeTriggerParams("GPS", {{"longitude", "2.35"}, {"radius", int64_t{100}}});
  model.MergeTriggerParams("GPS", {{"latitude", "48.85"}, {"longitude", "2.36"}});
  fw::Dictionary params = *model.TriggerParams("GPS");
  // Longitude was overwritten where it stood, so it stays first, while latitude is new and goes
  // last. The radius survives the second merge, which does not mention it.
  EXPECT_EQ(params.Keys(), (std::vector<std::string>{"longitude", "radius", "latitude"}));
  fw::Dictionary coords = *model.StoredGPSCoords("GPS");
  // Coordinates come out latitude first, whatever the stored order, and without the radius.
  EXPECT_EQ(coords.Keys(), (std::vector<std::string>{"latitude", "longitude"}));
  EXPECT_EQ(coords.Value("longitude").StringValue(), "2.36");
  // The coordinates are a new dictionary, not the stored parameters.
  EXPECT_FALSE(coords.SameObject(params));

  // A missing ssid reads as an empty string, unlike missing coordinates, which give no value.
  EXPECT_EQ(model.StoredSSID("GPS"), "");
  model.MergeTriggerParams("Home", {{"ssid", "Maison"}});
  EXPECT_EQ(model.StoredSSID("Home"), "Maison");
  EXPECT_FALSE(model.StoredGPSCoords("Home"));
  model.MergeTriggerParams("Home", {{"latitude", "1"}});
  EXPECT_FALSE(model.StoredGPSCoords("Home"));  // both coordinates or none
}

TEST_F(SetModelTest, StoringItemsWritesFiveKeysAndRebuildsTheParameters) {
  Hold({{"Wifi", 2}});
  model.MergeTriggerParams("Wifi", {{"ssid", "old"}, {"radius", int64_t{5}}});
  fw::Dictionary before = *model.Record("Wifi");
  std::vector<int64_t> asked;
  // Stands in for the source of fresh parameters. It records each index it is asked about and
  // returns an ssid for index 2 only; the empty dictionary for other indexes exercises the removal
  // of parameters.
  auto params = [&](const fw::Variant& index) {
    asked.push_back(index.Int64Value());
    fw::Dictionary p;
    if (index.Int64Value() == 2) p.SetValue("ssid", "new");
    return p;
  };

  SetItem mail{"Mail", fw::Variant("/Applications/Mail.app"), "Application", 5, true};
  SetItem bare{"", fw::Variant(), "", -3, false};
  // The row index 4 differs from the stored 2 on purpose, so the checks can tell which one was
  // used.
  model.StoreItems("Wifi", {mail, bare}, int64_t{4}, params);

  fw::Dictionary record = *model.Record("Wifi");
  EXPECT_TRUE(record.SameObject(before));                   // changed in place
  EXPECT_EQ(record.Value("triggerIndex").Int64Value(), 2);  // the row's index is for new sets only
  // Parameters are replaced as a whole, not merged: the radius stored earlier is gone.
  EXPECT_EQ(record.Value("triggerParams").DictionaryValue().Keys(), std::vector<std::string>{"ssid"});
  fw::List items = record.Value("items").ListValue();
  ASSERT_EQ(items.Count(), 2);
  fw::Dictionary first = items.At(0).DictionaryValue();
  EXPECT_EQ(first.Keys(), (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
  EXPECT_EQ(first.Value("delay").kind(), fw::Variant::Kind::Int64);
  EXPECT_TRUE(first.Value("hideWindow").BooleanValue());
  EXPECT_TRUE(items.At(1).DictionaryValue().Value("path").IsNil());

  // New sets: the row's index when it is 1 to 6; empty parameters are removed.
  struct Case {
    std::optional<int64_t> row;
    std::optional<int64_t> stored;
  };
  const Case cases[] = {{std::nullopt, std::nullopt}, {0, std::nullopt}, {1, 1}, {6, 6}, {7, std::nullopt}};
  for (const Case& c : cases) {
    std::string name = "New " + (c.row ? fw::Str(*c.row) : std::string("none"));
    model.StoreItems(name, {}, c.row, params);
    EXPECT_EQ(model.TriggerIndex(name), c.stored) << name;
    EXPECT_FALSE(model.TriggerParams(name)) << name;
    EXPECT_EQ(model.Record(name)->Value("items").ListValue().Count(), 0) << name;
  }
  // The callback runs only when the set ends up with an index: 2 for the existing set, then 1 and
  // 6 for new ones. Rows with no index, 0 or 7 never reach it.
  EXPECT_EQ(asked, (std::vector<int64_t>{2, 1, 6}));
  // A set is created even when its row index is refused; it merely has no trigger index.
  EXPECT_EQ(model.Names().back(), "New 7");
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(SetModelTest, AFailureToRebuildTheParametersIsLoggedAndTheItemsAreStillStored) {
  Hold({{"A", 4}});
  model.MergeTriggerParams("A", {{"latitude", "1"}, {"longitude", "2"}});
  // The callback's exception does not leave the store: the old coordinates stay, the items are
  // written and one line is logged.
  model.StoreItems("A", {SetItem{"Mail", fw::Variant(), "Application", 0, false}}, std::nullopt,
                   [](const fw::Variant&) -> fw::Dictionary { throw std::runtime_error("no position"); });
  EXPECT_TRUE(model.StoredGPSCoords("A"));
  EXPECT_EQ(model.Items("A").size(), 1u);
  ASSERT_EQ(LogLines().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(LogLines()[0].rfind("Erreur lors de la récupération des paramètres de déclencheur: ", 0), 0u);

  // A stored index that cannot be read as a number fails the same way.
  model.Record("A")->SetValue("triggerIndex", fw::Dictionary());
  // This callback would succeed with an empty dictionary, which removes parameters when it is
  // used. The coordinates still being there shows that the failure left them alone.
  model.StoreItems("A", {}, std::nullopt, [](const fw::Variant&) { return fw::Dictionary(); });
  EXPECT_EQ(LogLines().size(), 2u);
  EXPECT_TRUE(model.StoredGPSCoords("A"));
}

TEST_F(SetModelTest, ItemsReadAsTheListShowsThemValuesKeptAsParsed) {
  // As read from a file: values keep the kinds the file gave them.
  data = fw::Dictionary();
  data->SetValue(store::kLoginSets, store::ReadLoginSets(R"({"loginSets": {"S": {"triggerIndex": 1, "items": [
      {"name": "Mail", "path": "/A\\ B/Mail.app", "type": "Application", "delay": 7, "hideWindow": "TRUE"},
      {"name": "Bare"},
      {"name": "Odd", "type": "Script", "delay": "5.5", "hideWindow": 1}
    ]}}})"));
  // Added by hand: elements the file reader never makes.
  fw::List items = model.Record("S")->Value("items").ListValue();
  items.Add("not a dictionary");
  items.Add(fw::Dictionary());  // no name
  fw::Dictionary stopped;
  stopped.SetValue("name", "Stopped");
  stopped.SetValue("type", fw::Dictionary());  // cannot be read as text
  // A readable delay placed after the unreadable type: it must still come out unset, because
  // reading an item stops at its first failure and keeps what was read before.
  stopped.SetValue("delay", int64_t{1});
  items.Add(stopped);
  fw::Dictionary noPath;
  noPath.SetValue("name", "NoPath");
  noPath.SetValue("hideWindow", 0.0);
  items.Add(noPath);

  std::vector<ShownItem> shown = model.Items("S");
  // Seven elements are stored, three from the text and four added by hand. The plain string and
  // the dictionary without a name are skipped, which leaves five.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].name, "Mail");
  EXPECT_EQ(shown[0].type, "Application");
  EXPECT_EQ(shown[0].delay, "7");
  EXPECT_EQ(shown[0].hideWindow, true);
  // Both literals stand for a single backslash: the JSON text escapes it once, and so does this
  // ordinary string.
  EXPECT_EQ(shown[0].path, "/A\\ B/Mail.app");  // kept escaped; the list unescapes for the picture
  EXPECT_EQ(shown[1].name, "Bare");
  EXPECT_EQ(shown[1].type, "Application");  // the reader's defaults
  EXPECT_EQ(shown[1].delay, "0");
  EXPECT_EQ(shown[1].hideWindow, false);
  EXPECT_EQ(shown[1].path, "");
  EXPECT_EQ(shown[2].delay, "5.5");
  EXPECT_EQ(shown[2].hideWindow, true);
  EXPECT_EQ(shown[3].name, "Stopped");
  EXPECT_FALSE(shown[3].type);
  EXPECT_FALSE(shown[3].delay);
  EXPECT_FALSE(shown[3].hideWindow);
  EXPECT_EQ(shown[4].name, "NoPath");
  EXPECT_EQ(shown[4].delay, "0");
  EXPECT_EQ(shown[4].hideWindow, false);
  // This item bypassed the file reader, so its missing path stays unset, whereas the reader gave
  // "Bare" an empty one. The delay of "0" above therefore comes from the model's own reading.
  EXPECT_FALSE(shown[4].path);
}

TEST_F(SetModelTest, AppendClearAndRemove) {
  Hold({{"A", 1}, {"B", 2}});
  model.AppendItems("A", {SetItem{"One", fw::Variant("/1"), "Application", 0, false}});
  model.AppendItems("A", {SetItem{"Two", fw::Variant("/2"), "Application", 3, false}});
  std::vector<ShownItem> shown = model.Items("A");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].name, "Two");
  // Appending to an unknown set creates it at the end, without a trigger index.
  model.AppendItems("C", {SetItem{"Three", fw::Variant(), "Application", 0, false}});
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(model.TriggerIndex("C"));

  // Clearing empties the items only; the set and its index remain.
  EXPECT_TRUE(model.ClearItems("A"));
  EXPECT_TRUE(model.Items("A").empty());
  EXPECT_EQ(*model.TriggerIndex("A"), 1);

  EXPECT_TRUE(model.Remove("B"));
  EXPECT_FALSE(model.Remove("B"));
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(SetModelTest, KeepOnlyMatchesListedNamesExactlyOrIgnoringCase) {
  Hold({{"Maison", 1}, {"bureau", 2}, {"Gone", 3}, {"Also gone", 4}});
  fw::Dictionary sets = LoginSets();
  // "MAISON" keeps the record "Maison" under its stored spelling, and "Other" has no record and
  // gets none. The removed names come back in the model's order.
  EXPECT_EQ(model.KeepOnly({"MAISON", "bureau", "Other"}), (std::vector<std::string>{"Gone", "Also gone"}));
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"Maison", "bureau"}));
  EXPECT_TRUE(LoginSets().SameObject(sets));  // removed in place
}

TEST_F(SetModelTest, RenameFollowsTheListOrderAndMovesTheRecords) {
  Hold({{"A", 1}, {"B", 2}, {"C", 3}, {"Unlisted", 4}});
  fw::Dictionary a = *model.Record("A");
  fw::Dictionary c = *model.Record("C");

  // The list already shows the new name, and row 1 says where it is. The record of "A" goes under
  // "A2" and the others follow the list, giving C, A2, B. "New" has no record and is passed over;
  // "Unlisted" is not in the list and is dropped.
  EXPECT_TRUE(model.RenameInListOrder("A", {"C", "A2", "B", "New"}, 1));
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"C", "A2", "B"}));
  EXPECT_TRUE(model.Record("A2")->SameObject(a));
  EXPECT_TRUE(model.Record("C")->SameObject(c));

  // The set under the old name must exist; the model is then left as it was.
  fw::Dictionary sets = LoginSets();
  EXPECT_FALSE(model.RenameInListOrder("Nope", {"B", "X"}, 1));
  EXPECT_TRUE(LoginSets().SameObject(sets));
  EXPECT_EQ(model.Names(), (std::vector<std::string>{"C", "A2", "B"}));
}

TEST_F(SetModelTest, ResetClearAndReplace) {
  Hold({{"A", 1}});
  // A second handle to the top dictionary, kept to tell emptying in place from replacement.
  fw::Dictionary held = *data;
  model.Clear();
  EXPECT_TRUE(data->SameObject(held));  // emptied in place
  EXPECT_FALSE(model.HasSets());
  fw::Dictionary sets;
  sets.SetValue("B", fw::Dictionary());
  model.ReplaceSets(sets);
  // The dictionary handed in becomes the stored one, so later changes through either handle are
  // shared.
  EXPECT_TRUE(LoginSets().SameObject(sets));
  model.Reset();
  // Unlike clearing, a reset installs a new, empty dictionary, so handles taken earlier no longer
  // refer to the model's data.
  EXPECT_FALSE(data->SameObject(held));
  EXPECT_EQ(data->KeyCount(), 0);
}

}  // namespace
