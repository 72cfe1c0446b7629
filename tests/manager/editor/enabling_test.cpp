// The enabling rules of the items list, the remove-item button and the Save button.
#include "../store/StoreTestSupport.h"

namespace {

// Each test fills the window's lists directly, calls one update method and reads whether the
// control ended up enabled. The items list depends on the rows of the sets list alone. The Save
// button also looks at the stored trigger indexes, the rows of the items list and app.SavedChange,
// where true means that nothing is unsaved. One window serves all rows of a table, so each row has
// to rebuild the state it depends on.
class Enabling : public StoreTest {
 protected:
  void SetUp() override {
    w = OpenWindow();
    // Drops what opening the window logged.
    log.Clear();
  }
  struct SetRow {
    std::string name;
    // Empty means a row without a tag, a different case from a tag of 0.
    std::optional<fw::Variant> tag;
  };
  void MakeSets(const std::vector<SetRow>& rows) {
    w->lb_Sets()->RemoveAllRows();
    for (const auto& r : rows) AddSetRow(*w, r.name, r.tag);
  }
  // The word "class" is needed because the function Window1() hides the type of the same name.
  std::shared_ptr<class Window1> w;
};

// One qualifying set is enough: in the last row C enables the list although A and B have no
// trigger. Its tag is an int32_t where the others are int64_t, so both widths must be read.
TEST_F(Enabling, ItemsListNeedsANamedSetWithATriggerFromOneToSix) {
  using V = fw::Variant;
  struct Row {
    std::string what;
    std::vector<SetRow> sets;
    bool enabled;
  };
  const std::vector<Row> rows = {
      {"no sets", {}, false},
      {"battery power", {{"A", V(int64_t{6})}}, true},
      {"tag 0 from a set without trigger", {{"A", V(int64_t{0})}}, false},
      {"no tag", {{"A", std::nullopt}}, false},
      {"tag 7", {{"A", V(int64_t{7})}}, false},
      {"blank name with a trigger", {{"  ", V(int64_t{1})}}, false},
      {"one of several", {{"A", std::nullopt}, {"B", V(int64_t{0})}, {"C", V(int32_t{3})}}, true},
  };
  for (const auto& r : rows) {
    MakeSets(r.sets);
    // Starts from the opposite of the expected state, so a call that changes nothing fails the
    // row.
    w->ListBox1()->SetEnabled(!r.enabled);
    w->CheckAndActivateListBox1();
    EXPECT_EQ(w->ListBox1()->Enabled(), r.enabled) << r.what;
  }
  // The rule reads the list only: a stored index does not count.
  MakeSets({{"A", std::nullopt}});
  w->SaveTriggerIndexForSet("A", 2);
  w->CheckAndActivateListBox1();
  EXPECT_FALSE(w->ListBox1()->Enabled());
}

TEST_F(Enabling, SaveButtonNeedsEverySetTriggeredItemsShownAndSomethingUnsaved) {
  using V = fw::Variant;
  struct Row {
    std::string what;
    std::vector<SetRow> sets;
    // Pairs of set name and index; a set not listed here gets no record in the model.
    std::vector<std::pair<std::string, int64_t>> stored;  // stored "triggerIndex"
    int items;
    bool savedChange;
    bool enabled;
  };
  // Unlike the items list, Save needs a trigger on every set and takes any tag but 0 in these
  // rows, even 7. Without a tag the stored index decides: A with no tag but a stored 2 enables the
  // button, while a stored 0 does not.
  const std::vector<Row> rows = {
      {"no sets", {}, {}, 1, false, false},
      {"all triggered", {{"A", V(int64_t{1})}, {"B", V(int64_t{6})}}, {}, 1, false, true},
      {"tag 7 counts", {{"A", V(int64_t{7})}}, {}, 1, false, true},
      {"no tag but stored 2", {{"A", std::nullopt}}, {{"A", 2}}, 1, false, true},
      {"tag 0 and stored 0", {{"A", V(int64_t{0})}}, {{"A", 0}}, 1, false, false},
      {"one set without trigger", {{"A", V(int64_t{1})}, {"B", std::nullopt}}, {}, 1, false, false},
      {"blank name still counts", {{"A", V(int64_t{1})}, {" ", std::nullopt}}, {}, 1, false, false},
      {"shown set has no items", {{"A", V(int64_t{1})}}, {}, 0, false, false},
      {"nothing unsaved", {{"A", V(int64_t{1})}}, {}, 1, true, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    MakeSets(r.sets);
    fw::Dictionary sets;
    for (const auto& [name, index] : r.stored) {
      fw::Dictionary record;
      record.SetValue("triggerIndex", index);
      sets.SetValue(name, record);
    }
    // A fresh model keeps an index stored by an earlier row from counting in this one.
    w->mLoginSetsData = fw::Dictionary();
    w->mLoginSetsData->SetValue("loginSets", sets);
    w->ListBox1()->RemoveAllRows();
    for (int i = 0; i < r.items; ++i) AddItemRow(*w, "i" + std::to_string(i));
    app.SavedChange = r.savedChange;
    w->Btn_SaveItems()->SetEnabled(!r.enabled);
    // Cleared right before the call, so the lines compared below come from UpdateSaveButtonState
    // alone.
    log.Clear();
    w->UpdateSaveButtonState();
    EXPECT_EQ(w->Btn_SaveItems()->Enabled(), r.enabled);
    // One line per enabling call; none when disabled.
    EXPECT_EQ(LogCapture::Lines(), r.enabled ? std::vector<std::string>{"UpdateSaveButtonState - Bouton activé : True"}
                                             : std::vector<std::string>{});
  }
}

TEST_F(Enabling, SaveButtonLeavesTheMenuItemAlone) {
  MakeSets({});
  // Enabled beforehand, so that a method switching both controls off together would be caught.
  w->SaveSetItem()->SetEnabled(true);
  w->UpdateSaveButtonState();
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->SaveSetItem()->Enabled());
}

TEST_F(Enabling, RemoveItemButtonNeedsASelectedItem) {
  auto* button = w->BevelButton2();
  w->UpdateBevelButton2State();
  EXPECT_FALSE(button->Enabled());
  AddItemRow(*w, "a");
  AddItemRow(*w, "b");
  w->UpdateBevelButton2State();
  EXPECT_FALSE(button->Enabled());  // rows, none selected
  w->ListBox1()->SetSelectedRowIndex(1);
  w->UpdateBevelButton2State();
  EXPECT_TRUE(button->Enabled());
  // Emptying the list must also end the selection of row 1, or the button would stay enabled with
  // nothing to remove.
  w->ListBox1()->RemoveAllRows();
  w->UpdateBevelButton2State();
  EXPECT_FALSE(button->Enabled());
}

}  // namespace
