// The sets list and its buttons: the selection that stores the shown set and loads the
// next, renaming in place, the trigger icons, adding a set under a default name and
// removing one after its confirmation.
#include <QLineEdit>
#include <QTableView>

#include "EditorTestSupport.h"
#include "app/Pictures.h"
#include "fw/ui/Graphics.h"

using namespace editortest;

namespace {

// Each set covers a different case: A has two items, so one can be removed and one remain; B has
// one item and trigger parameters; C is empty. The triggers 1, 2 and 3 differ, so a mixed-up icon
// tag would show.
const char* const kThreeSets = R"({"loginSets": {
  "A": {"triggerIndex": 1, "items": [
    {"name": "a1", "path": "/x/a1.app", "type": "Application", "delay": 0, "hideWindow": false},
    {"name": "a2", "path": "/x/a2.app", "type": "Application", "delay": 3, "hideWindow": true}]},
  "B": {"triggerIndex": 2, "triggerParams": {"ssid": "Home"}, "items": [
    {"name": "b1", "path": "/x/b1.sh", "type": "Script Shell", "delay": 1, "hideWindow": false}]},
  "C": {"triggerIndex": 3, "items": []}}})";

class SetsList : public EditorTest {
 protected:
  // Opens the sets list's selected name with Return and types a new one.
  void RenameSelectedWithReturn(class Window1& w, const std::string& text) {
    QTableView* t = w.lb_Sets()->QtTable();
    // The key goes to the table itself, which must have the focus for Return to open the editor on
    // the selected row.
    t->setFocus();
    QTest::keyClick(t, Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(w.lb_Sets()->ActiveEditor());
    // In a helper, ASSERT leaves only the helper: the calling test goes on, and its own checks
    // then fail on the unchanged name.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromStdString(text));
    // An empty text sends no key at all, so the old name would stay selected and be committed
    // again. Backspace deletes the selection and leaves the field really empty.
    if (text.empty()) QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets work queued by the commit run before anything is checked, such as an editor reopened by
    // the same Return.
    QApplication::processEvents();
    EXPECT_FALSE(w.lb_Sets()->IsEditing());  // Return ended the edit and started no other
  }
};

TEST_F(SetsList, SelectingAnotherSetStoresTheShownOneWithItsUnsavedEditsFirst) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  ASSERT_EQ(ItemNames(*w), (std::vector<std::string>{"a1", "a2"}));
  // An edit that only changes the list: removing a1.
  Click(*w->ListBox1(), 0, 0);
  // Removes the row from the list only. The next check shows the model still holding both items,
  // so what is found stored later must come from the change of selection.
  w->BevelButton2()->Press();
  EXPECT_EQ(StoredItemNames(*w, "A"), (std::vector<std::string>{"a1", "a2"}));

  w->PopupMenuTrigger()->SetSelectedRowIndex(1);  // left on another row (A's own trigger)...
  Click(*w->lb_Sets(), 1, 0);                     // ...the user selects B
  // Choosing B first writes the list back to A, then loads B over it. In the other order a2 would
  // be lost and b1 could end up under A.
  EXPECT_EQ(StoredItemNames(*w, "A"), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"b1"}));
  EXPECT_TRUE(w->PopupMenuTrigger()->Enabled());
  // The menu goes back to its prompt row, although it stood on row 1 and B has trigger 2. The
  // set's trigger is read from the tag in column 1, checked below.
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "B");
  EXPECT_EQ(w->lb_Sets()->CellTagAt(1, 1)->Int64Value(), 2);  // the icon stays

  // No set selected: B is stored, the list empties and the menu is off.
  w->ListBox1()->RemoveRowAt(0);
  // Deselecting stores the shown set just as choosing another does; B was emptied one step
  // earlier, so its record must now be empty.
  w->lb_Sets()->SetSelectedRowIndex(-1);
  EXPECT_TRUE(StoredItemNames(*w, "B").empty());
  EXPECT_EQ(w->ListBox1()->RowCount(), 0);
  EXPECT_FALSE(w->PopupMenuTrigger()->Enabled());
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "");
  // The next selection stores nothing before it loads.
  w->lb_Sets()->SetSelectedRowIndex(2);
  EXPECT_TRUE(StoredItemNames(*w, "B").empty());
  EXPECT_TRUE(StoredItemNames(*w, "C").empty());
}

TEST_F(SetsList, APressRemembersTheNameAndTheColumn) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // A press in the name column records both the name and the column; the press in column 1 below
  // updates the column alone, so mOldSetName can lag behind the selection.
  Click(*w->lb_Sets(), 1, 0);
  EXPECT_EQ(Window1TestPeer::mOldSetName(*w), "B");
  EXPECT_EQ(Window1TestPeer::mLastClickedColumn(*w), 0);
  Click(*w->lb_Sets(), 2, 1);
  EXPECT_EQ(Window1TestPeer::mOldSetName(*w), "B");  // kept
  EXPECT_EQ(Window1TestPeer::mLastClickedColumn(*w), 1);
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 2);  // the press goes on as usual
}

TEST_F(SetsList, ReturnRenamesTheSelectedSetKeepingTheModelsOrder) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  Click(*w->lb_Sets(), 0, 0);  // remembers A...
  QTableView* t = w->lb_Sets()->QtTable();
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Down);  // ...but the user moves on to B
  ASSERT_EQ(w->lb_Sets()->SelectedRowIndex(), 1);
  // mOldSetName still says "A" here, since the arrow key does not update it. The rename has to go
  // by the selected row: relying on the remembered name would rename A's record and leave B's
  // untouched.
  RenameSelectedWithReturn(*w, "Bureau");
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "Bureau", "C"}));
  EXPECT_EQ(ModelNames(*w), (std::vector<std::string>{"A", "Bureau", "C"}));
  EXPECT_EQ(StoredItemNames(*w, "A"), (std::vector<std::string>{"a1", "a2"}));  // untouched
  EXPECT_EQ(StoredItemNames(*w, "Bureau"), (std::vector<std::string>{"b1"}));
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "Bureau");
  EXPECT_EQ(Window1TestPeer::mOldSetName(*w), "Bureau");
  // False means there are unsaved changes.
  EXPECT_FALSE(app.SavedChange);
  EXPECT_TRUE(log.Has("\u270F\uFE0F Changement de nom : 'B' \u2192 'Bureau'"));
  EXPECT_TRUE(log.Has("\u2705 Données renommées dans mLoginSetsData avec préservation de l'ordre"));
}

TEST_F(SetsList, TheModelTakesTheListsOrderOnRename) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // The list shows C, A, B while the model holds A, B, C.
  auto* sets = w->lb_Sets();
  // Deselecting first stores A and clears the shown set, so emptying and refilling the sets list
  // below happens with no set being edited.
  sets->SetSelectedRowIndex(-1);
  sets->RemoveAllRows();
  for (auto [name, tag] : {std::pair{"C", 3}, std::pair{"A", 1}, std::pair{"B", 2}}) {
    sets->AddRow(name);
    sets->SetCellTagAt(sets->LastAddedRowIndex(), 1, tag);
  }
  // Row 1 is A in the new order C, A, B. After the rename the model is expected as C, A2, B, so
  // the whole model follows the list and not just the renamed key.
  sets->SetSelectedRowIndex(1);
  RenameSelectedWithReturn(*w, "A2");
  EXPECT_EQ(ModelNames(*w), (std::vector<std::string>{"C", "A2", "B"}));
}

struct IgnoredRename {
  const char* title;
  const char* typed;
  bool duplicate;  // refused with the message
};

TEST_F(SetsList, IgnoredAndRefusedRenamesPutTheOldNameBack) {
  // Every case renames "A". "a" equals the old name when letter case is ignored, so it is dropped
  // silently; "b" equals the other set "B" in the same way, so it is refused with a message. Both
  // kinds of blank text are dropped silently.
  const IgnoredRename cases[] = {
      {"only the letter case", "a", false},
      {"blank", "", false},
      {"blanks only", "   ", false},
      {"another set's name in other letters", "b", true},
  };
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // Set to true beforehand so that a rename wrongly counted as a change would be seen as false
  // afterwards.
  app.SavedChange = true;
  for (const IgnoredRename& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case starts from the same row, which works because the case before it put "A" back.
    w->lb_Sets()->SetSelectedRowIndex(0);
    // The message quotes the name as typed, 'b', not the existing 'B'.
    if (c.duplicate) dialogs.ExpectMessageBox("Le nom 'b' existe déjà. Restauration de l'ancien nom.");
    RenameSelectedWithReturn(*w, c.typed);
    EXPECT_TRUE(dialogs.Verify());
    EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(ModelNames(*w), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Window1TestPeer::mOldSetName(*w), "A");
    EXPECT_TRUE(app.SavedChange);
    // The attempt is logged before it is judged, so even an ignored rename leaves this line, with
    // the typed text untrimmed: three blanks appear as three blanks.
    EXPECT_TRUE(log.Has("\u270F\uFE0F Changement de nom : 'A' \u2192 '" + std::string(c.typed) + "'"));
  }
}

TEST_F(SetsList, RenamingTheShownSetKeepsTheListsUnsavedEdits) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  Click(*w->ListBox1(), 0, 0);
  w->BevelButton2()->Press();  // a1 removed in the list only
  // The rename must change the key without reloading the list from the model, or the removed a1
  // would come back.
  RenameSelectedWithReturn(*w, "A2");
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"a2"}));
  // Moving to B makes the window store the list, which must now go to the record named A2. Writing
  // it under the old name would bring A back as a second set.
  w->lb_Sets()->SetSelectedRowIndex(1);
  EXPECT_EQ(StoredItemNames(*w, "A2"), (std::vector<std::string>{"a2"}));
  EXPECT_FALSE(Sets(*w).HasKey("A"));
  // Saved, the file has no set without its items.
  dialogs.ExpectMessageBox("sauvegardée");
  w->SaveConfiguration();
  std::string text = ReadFile(DefaultFile().NativePath());
  EXPECT_NE(text.find("\"A2\""), std::string::npos);
  EXPECT_EQ(text.find("\"a1\""), std::string::npos);
}

TEST_F(SetsList, RenamingANewSetWithoutRecordLogsTheMissingKey) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // The added set has a row in the list but no record in the model yet, so the rename finds no
  // "Jeu 0" key to move. It is logged, the list still takes the new name, and the model keeps its
  // three sets.
  w->btn_AddNewLoginSet()->Press();
  RenameSelectedWithReturn(*w, "Travail");
  EXPECT_TRUE(log.Has("\u274C Ancienne clé non trouvée : Jeu 0"));
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B", "C", "Travail"}));
  EXPECT_EQ(Window1TestPeer::lastSelectedSet(*w), "Travail");
  EXPECT_EQ(ModelNames(*w), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(SetsList, ReturnWithNoSetSelectedIsConsumedAndOpensNothing) {
  auto w = OpenWindow();
  auto* sets = w->lb_Sets();
  // Adding a row directly does not select it, so Return has no name to edit.
  sets->AddRow("A");
  // True tells the list the key has been dealt with, even though nothing opened; the plain letter
  // below returns false and is left to the list.
  EXPECT_TRUE(w->lb_Sets_KeyDown(*sets, "\r"));
  EXPECT_FALSE(sets->IsEditing());
  EXPECT_FALSE(w->lb_Sets_KeyDown(*sets, "a"));
  sets->SetSelectedRowIndex(0);
  w->EditSelectedSetName();
  EXPECT_TRUE(sets->IsEditing());
}

TEST_F(SetsList, TriggerIconsAreDrawnSixteenPointsAtFourAndTwo) {
  // One plain colour per picture, so the drawn square can be found.
  SetBundlePictureLoaderForTesting([](const std::string& name) {
    if (name == "notrigger") return fw::ui::Picture::Filled(32, 32, 200, 0, 0);
    if (name == "wifi") return fw::ui::Picture::Filled(32, 32, 0, 200, 0);
    if (name == "rectangleconnectedtolinebelow") return fw::ui::Picture::Filled(32, 32, 0, 0, 200);
    if (name == "gpslocation") return fw::ui::Picture::Filled(32, 32, 200, 200, 0);
    if (name == "powercordfill") return fw::ui::Picture::Filled(32, 32, 0, 200, 200);
    if (name == "battery100percentbolt") return fw::ui::Picture::Filled(32, 32, 200, 0, 200);
    return fw::ui::Picture();
  });
  // Needed after the loader is installed and again after it is removed, so that no picture
  // obtained through one loader is drawn while the other is in force.
  ForgetBundlePicturesForTesting();
  auto w = OpenWindow();
  auto* sets = w->lb_Sets();
  // Tags 1 to 6 each have a picture. 0, 7 and no tag at all are the cases that must draw nothing.
  const std::vector<std::optional<int>> tags = {1, 2, 3, 4, 5, 6, 0, 7, std::nullopt};
  for (const auto& tag : tags) {
    sets->AddRow("S");
    if (tag) sets->SetCellTagAt(sets->LastAddedRowIndex(), 1, *tag);
  }
  // In tag order, so row r, which carries tag r + 1, expects colours[r].
  const QColor colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}, {0, 200, 200}, {200, 0, 200}};
  QTableView* t = sets->QtTable();
  QImage image = t->viewport()->grab().toImage();
  for (int r = 0; r < int(tags.size()); ++r) {
    SCOPED_TRACE(r);
    QRect cell = t->visualRect(t->model()->index(r, 1));
    // The offsets below assume this height: 2 points above, 16 for the icon and 2 below make 20.
    ASSERT_EQ(cell.height(), 20);
    // The first and last pixel of the icon: it starts at (4, 2) and, being 16 wide and high, ends
    // at (19, 17).
    QPoint inside[] = {cell.topLeft() + QPoint(4, 2), cell.topLeft() + QPoint(19, 17)};
    // One pixel beyond each edge: left at x 3, right at x 20, top at y 1, bottom at y 18. An icon
    // that is shifted or too large by one point colours one of them.
    QPoint outside[] = {cell.topLeft() + QPoint(3, 10), cell.topLeft() + QPoint(20, 10), cell.topLeft() + QPoint(10, 1),
                        cell.topLeft() + QPoint(10, 18)};
    // For the first six rows both corners must have the row's colour; for the rest neither may
    // show any of the six.
    for (QPoint p : inside) {
      if (r < 6)
        EXPECT_EQ(image.pixelColor(p), colours[r]);
      else
        for (const QColor& c : colours) EXPECT_NE(image.pixelColor(p), c);
    }
    for (QPoint p : outside)
      for (const QColor& c : colours) EXPECT_NE(image.pixelColor(p), c);
  }
  // The loader is global to the process, so it is put back for the tests that follow.
  SetBundlePictureLoaderForTesting(nullptr);
  ForgetBundlePicturesForTesting();
}

TEST_F(SetsList, TheRealPicturesAreDrawnForTriggers) {
  auto w = OpenWindow();
  auto* sets = w->lb_Sets();
  sets->AddRow("S");
  sets->SetCellTagAt(0, 1, 2);
  sets->AddRow("T");
  QTableView* t = sets->QtTable();
  QImage image = t->viewport()->grab().toImage();
  // Counts the pixels of the 16 by 16 icon square that differ from the cell's background, sampled
  // at (1, 1), which lies outside the square. Of 256 pixels a real picture must change more than
  // 10, a low bar that suits thin line drawings; the row without a tag must change none.
  auto drawn = [&](int row) {
    QRect cell = t->visualRect(t->model()->index(row, 1));
    QColor background = image.pixelColor(cell.topLeft() + QPoint(1, 1));
    int differing = 0;
    for (int x = 4; x < 20; ++x)
      for (int y = 2; y < 18; ++y) differing += image.pixelColor(cell.topLeft() + QPoint(x, y)) != background;
    return differing;
  };
  EXPECT_GT(drawn(0), 10);
  EXPECT_EQ(drawn(1), 0);
}

// ---- Adding sets ----

class SetButtons : public EditorTest {};
class SetButtonsEN : public EditorTestEN {};

TEST_F(SetButtons, AddingGivesTheFirstFreeNameSelectsItAndMarksUnsaved) {
  auto w = OpenWindow();
  w->btn_AddNewLoginSet()->Press();
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Jeu 0"}));
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
  // The new set has no tag at all, which is not the same as tag 0: a missing tag blocks the next
  // addition, while a loaded set with 0 does not.
  EXPECT_FALSE(w->lb_Sets()->HasCellTagAt(0, 1));
  EXPECT_FALSE(w->lb_Sets()->HasRowTagAt(0));
  // One past the number just used: "Jeu 0" leaves 1.
  EXPECT_EQ(w->jeuIndex, 1);
  EXPECT_FALSE(app.SavedChange);
  // Save stays off although there is an unsaved change, because the new set has no trigger yet.
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(w->PopupMenuTrigger()->Enabled());
  EXPECT_EQ(w->PopupMenuTrigger()->SelectedRowIndex(), 0);
  EXPECT_TRUE(w->btn_RmvLoginSet()->Enabled());
  EXPECT_FALSE(w->lb_Sets()->IsEditing());
  EXPECT_TRUE(log.Has("Nouvel ensemble créé : Jeu 0"));
  // No record until it is stored.
  EXPECT_TRUE(!w->mLoginSetsData->HasKey("loginSets") || !Sets(*w).HasKey("Jeu 0"));
}

TEST_F(SetButtonsEN, AddingInEnglishFillsTheGap) {
  auto w = OpenWindow();
  // Both rows get a tag, since a named set without one would block the addition. Of the numbers 0
  // and 2 in use, the first free one is 1.
  for (auto [name, tag] : {std::pair{"Set 0", 1}, std::pair{"Set 2", 3}}) {
    w->lb_Sets()->AddRow(name);
    w->lb_Sets()->SetCellTagAt(w->lb_Sets()->LastAddedRowIndex(), 1, tag);
  }
  w->btn_AddNewLoginSet()->Press();
  // The new set goes to the end of the list, not into the gap its number fills.
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Set 0", "Set 2", "Set 1"}));
  // Follows the number used, 1, even though "Set 2" already exists; the next addition still has to
  // look for a free name.
  EXPECT_EQ(w->jeuIndex, 2);
  EXPECT_TRUE(log.Has("New set created: Set 1"));
}

TEST_F(SetButtons, ANamedSetWithoutTriggerBlocksAdding) {
  auto w = OpenWindow();
  auto* sets = w->lb_Sets();
  sets->AddRow("Loaded");
  sets->SetCellTagAt(0, 1, 0);  // a loaded set without trigger blocks nothing
  sets->AddRow("   ");          // nor does a set without a name
  // The first row that has a real name and no tag. "Bureau" after it qualifies too, but only this
  // one is reported and then selected, at row 2. The message quotes the name with its surrounding
  // blanks.
  sets->AddRow(" Maison ");
  sets->AddRow("Bureau");
  app.SavedChange = true;
  dialogs.ExpectMessageBox(
      "Veuillez associer un déclencheur (trigger) à l'ensemble \" Maison \" avant de créer un nouvel ensemble.");
  w->btn_AddNewLoginSet()->Press();
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_TRUE(dialogs.Shown().back().message.find("Chaque ensemble doit avoir un déclencheur associé pour pouvoir "
                                                  "être utilisé.") != std::string::npos);
  // Nothing was added, and SavedChange stays true since moving the selection is not an edit.
  EXPECT_EQ(sets->RowCount(), 4);
  EXPECT_EQ(sets->SelectedRowIndex(), 2);
  EXPECT_TRUE(app.SavedChange);
}

// ---- Removing sets ----

struct RemoveCase {
  // Used as the suffix of the generated test name, where GoogleTest accepts only letters, digits
  // and underscores.
  const char* title;
  bool french;
  fw::ui::DialogButton answer;
};

class RemovingASet : public EditorTest, public ::testing::WithParamInterface<RemoveCase> {
 protected:
  // The language is fixed when the fixture is built, so it is taken from the parameter here;
  // GoogleTest makes GetParam available before the constructor runs.
  RemovingASet() : EditorTest(GetParam().french ? "fr_FR.UTF-8" : "en_US.UTF-8") {}
};

TEST_P(RemovingASet, AsksInTheUsersLanguageAndDoesWhatTheAnswerSays) {
  const RemoveCase& c = GetParam();
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // B is in the middle, so both neighbours exist and the choice between them can be checked.
  w->lb_Sets()->SetSelectedRowIndex(1);
  app.SavedChange = true;
  dialogs.ExpectDialog(c.answer, "");
  w->btn_RmvLoginSet()->Press();
  ASSERT_TRUE(dialogs.Verify());
  // The answer is scripted by role, Action or Cancel, so the captions can be compared separately
  // for each language.
  const auto& shown = dialogs.Shown().back();
  if (c.french) {
    EXPECT_EQ(shown.message, "Confirmer la suppression");
    EXPECT_EQ(shown.explanation,
              "Êtes-vous sûr de vouloir supprimer l'ensemble \"B\" ?\n\n"
              "Cette action supprimera également tous les éléments associés à cet ensemble.\n\n"
              "Cette action est irréversible.");
    EXPECT_EQ(shown.captions, (std::vector<std::string>{"Supprimer", "Annuler"}));
  } else {
    EXPECT_EQ(shown.message, "Confirm deletion");
    EXPECT_EQ(shown.explanation,
              "Are you sure you want to delete the set \"B\"?\n\n"
              "This action will also delete all items associated with this set.\n\n"
              "This action is irreversible.");
    EXPECT_EQ(shown.captions, (std::vector<std::string>{"Delete", "Cancel"}));
  }
  // Cancelling must leave the list, the model, the shown items and the saved flag all as they
  // were.
  if (c.answer == fw::ui::DialogButton::Cancel) {
    EXPECT_EQ(EditorTest::SetNames(*w), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(EditorTest::ModelNames(*w), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(EditorTest::ItemNames(*w), (std::vector<std::string>{"b1"}));
    EXPECT_TRUE(app.SavedChange);
  } else {
    EXPECT_EQ(EditorTest::SetNames(*w), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(EditorTest::ModelNames(*w), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 1);  // the set that followed
    EXPECT_FALSE(app.SavedChange);
    // Selecting around never brings the removed set back.
    w->lb_Sets()->SetSelectedRowIndex(0);
    // Each change of selection stores the set that was shown before, so a remembered "B" would be
    // written back into the model here.
    w->lb_Sets()->SetSelectedRowIndex(1);
    EXPECT_FALSE(EditorTest::Sets(*w).HasKey("B"));
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, RemovingASet,
                         ::testing::Values(RemoveCase{"FrenchDelete", true, fw::ui::DialogButton::Action},
                                           RemoveCase{"FrenchCancel", true, fw::ui::DialogButton::Cancel},
                                           RemoveCase{"EnglishDelete", false, fw::ui::DialogButton::Action},
                                           RemoveCase{"EnglishCancel", false, fw::ui::DialogButton::Cancel}),
                         [](const ::testing::TestParamInfo<RemoveCase>& info) { return info.param.title; });

TEST_F(SetButtons, RemovingSelectsTheNeighbourAndTheLastRemovalEmptiesEverything) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  // The last row, so no set follows it and the selection has to fall back to the one before, row
  // 1, whose items are then shown.
  w->lb_Sets()->SetSelectedRowIndex(2);
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "\"C\"");
  w->btn_RmvLoginSet()->Press();
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), 1);  // the new last set
  EXPECT_EQ(ItemNames(*w), (std::vector<std::string>{"b1"}));

  // B is selected after C's removal, and A after B's, so each press removes the next set without
  // any selection by the test. The quoted names prove which set is being asked about.
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "\"B\"");
  w->btn_RmvLoginSet()->Press();
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "\"A\"");
  w->btn_RmvLoginSet()->Press();
  ASSERT_TRUE(dialogs.Verify());
  EXPECT_EQ(w->lb_Sets()->RowCount(), 0);
  // With no set left, the selection is -1 and everything that acts on a set is switched off.
  EXPECT_EQ(w->lb_Sets()->SelectedRowIndex(), -1);
  EXPECT_EQ(w->ListBox1()->RowCount(), 0);
  EXPECT_FALSE(w->btn_RmvLoginSet()->Enabled());
  EXPECT_FALSE(w->PopupMenuTrigger()->Enabled());
  EXPECT_FALSE(w->Btn_SaveItems()->Enabled());
  EXPECT_TRUE(ModelNames(*w).empty());
  // The file keeps the sets until the next Save.
  EXPECT_NE(ReadFile(DefaultFile().NativePath()).find("\"C\""), std::string::npos);

  // Adding brings the buttons back.
  w->btn_AddNewLoginSet()->Press();
  EXPECT_TRUE(w->btn_RmvLoginSet()->Enabled());
  EXPECT_TRUE(w->PopupMenuTrigger()->Enabled());
}

TEST_F(SetButtonsEN, RemovingWithoutSelectionOnlySaysSo) {
  WriteDefaultFile(kThreeSets);
  auto w = OpenWindow();
  w->lb_Sets()->SetSelectedRowIndex(-1);
  app.SavedChange = true;
  // Only a message is shown, without a question, and the saved flag is left alone.
  dialogs.ExpectMessageBox("Please select a set to delete.");
  w->btn_RmvLoginSet()->Press();
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(SetNames(*w).size(), 3u);
  EXPECT_TRUE(app.SavedChange);
}

TEST_F(SetButtonsEN, ASetNamedWithBlanksOnlyIsShownAsUnnamedAndRemovesItsOwnRecord) {
  // A real set bears the very text shown in place of a blank name. Removing by the displayed name
  // would delete that set, so the blank key itself must be used.
  WriteDefaultFile(R"({"loginSets": {"   ": {"triggerIndex": 1, "items": []},
                                     "Unnamed set": {"triggerIndex": 3, "items": [
      {"name": "keep", "path": "/x/keep.app", "type": "Application", "delay": 0, "hideWindow": false}]}}})");
  auto w = OpenWindow();
  w->lb_Sets()->SetSelectedRowIndex(0);
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "the set \"Unnamed set\"?");
  w->btn_RmvLoginSet()->Press();
  ASSERT_TRUE(dialogs.Verify());
  // The blank-named record is gone, while the real "Unnamed set" remains with its item.
  EXPECT_EQ(ModelNames(*w), (std::vector<std::string>{"Unnamed set"}));
  EXPECT_EQ(StoredItemNames(*w, "Unnamed set"), (std::vector<std::string>{"keep"}));
}

}  // namespace
