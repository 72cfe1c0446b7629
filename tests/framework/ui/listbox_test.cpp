/*
 * Drives a list box from two sides, by its own methods and by Qt mouse, key and drag events sent
 * to its table as a user would cause them, and checks which events each side raises. A selection
 * set by code raises its event inside the call, and cell changes by code raise none; a user's
 * check box toggle is reported later, from the event loop. The fixture's handlers record into
 * vectors that tests clear or replace before the step they examine. Clicks, edits and measurements
 * need the window shown first, and results that arrive later need the event loop pumped before
 * they are read.
 */
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RawMimeData.h"
#include "TestSupport.h"
#include "fw/Variant.h"
#include "fw/ui/Keyboard.h"
#include "fw/ui/ListBox.h"

using fw::ui::CellType;
using fw::ui::ListBox;

namespace {

// Gives each test a new list of 300 by 200 with four columns and a header, in a window that stays
// hidden until ShowWindow.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<fwtest::PlainWindow>();
    lb = window->AddControl<ListBox>("List");
    lb->SetBounds(10, 10, 300, 200);
    lb->SetColumnCount(4);
    lb->SetHasHeader(true);
    lb->SelectionChanged = [this] {
      ++selectionEvents;
      // Read inside the handler, so the vector holds what a handler can see at that moment and not
      // the state after the call.
      seenSelection.push_back(lb->SelectedRowIndex());
    };
    lb->CellAction = [this](int64_t r, int64_t c) { cellActions.push_back({r, c}); };
    lb->CellTextChanged = [this](int64_t r, int64_t c) { textChanges.push_back({r, c}); };
  }
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) lb->AddRow("row " + std::to_string(i));
  }
  // The view's index of a cell.
  QModelIndex Index(int row, int column) const { return lb->QtTable()->model()->index(row, column); }
  // Cell rectangles and clicks depend on a view that has been laid out. If the wait fails, the
  // test is marked as failed but only this helper is left; the caller goes on.
  void ShowWindow() {
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->QtWidget()));
  }

  // Declared before the window, so it exists when SetUp makes the window and, as members are
  // destroyed in reverse order, is still there when the window goes.
  fwtest::RecordingApp app;
  std::shared_ptr<fwtest::PlainWindow> window;
  ListBox* lb = nullptr;
  int selectionEvents = 0;
  std::vector<int64_t> seenSelection;
  std::vector<std::pair<int64_t, int64_t>> cellActions, textChanges;
};

TEST_F(ListBoxTest, SettingTheSelectedRowByCodeRaisesOnceAndTheHandlerSeesTheNewState) {
  AddRows(3);
  lb->SetSelectedRowIndex(1);
  EXPECT_EQ(selectionEvents, 1);
  ASSERT_EQ(seenSelection.size(), 1u);
  EXPECT_EQ(seenSelection[0], 1);  // the event ran before the call returned, with the new state
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  // The table's current row has to follow as well, since arrow keys start from it.
  EXPECT_EQ(lb->QtTable()->currentIndex().row(), 1);
}

TEST_F(ListBoxTest, SettingTheRowAlreadySelectedRaisesNothing) {
  AddRows(3);
  lb->SetSelectedRowIndex(2);
  lb->SetSelectedRowIndex(2);
  EXPECT_EQ(selectionEvents, 1);
  // Going from row 2 to no row is one change; asking for no row a second time is none. The count
  // therefore ends at 2.
  lb->SetSelectedRowIndex(-1);
  lb->SetSelectedRowIndex(-1);
  EXPECT_EQ(selectionEvents, 2);
  EXPECT_EQ(lb->SelectedRowIndex(), -1);
}

TEST_F(ListBoxTest, AddingRowsRaisesNothingAndKeepsTheSelectedRow) {
  AddRows(2);
  lb->SetSelectedRowIndex(0);
  // Selecting row 0 has raised an event of its own, which must not count against the additions.
  selectionEvents = 0;
  lb->AddRow("end");
  // With three rows, index 3 equals the count and is still valid: it appends.
  lb->AddRowAt(3, "appended at the count");
  EXPECT_EQ(lb->RowCount(), 4);
  EXPECT_EQ(lb->CellTextAt(3, 0), "appended at the count");
  EXPECT_EQ(lb->LastAddedRowIndex(), 3);
  // The index goes from 0 to 1, but the row selected is the same one, so there is nothing to
  // report.
  lb->AddRowAt(0, "first");  // above the selection: the same row stays selected
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  EXPECT_EQ(lb->CellTextAt(1, 0), "row 0");
  EXPECT_EQ(lb->LastAddedRowIndex(), 0);
  EXPECT_EQ(selectionEvents, 0);
  // There are five rows by now. Index 5 would append; 6 would leave a gap.
  EXPECT_THROW(lb->AddRowAt(6, "too far"), fw::OutOfBounds);
}

TEST_F(ListBoxTest, RemovingTheSelectedRowClearsTheSelectionWithAnEvent) {
  AddRows(3);
  lb->SetSelectedRowIndex(1);
  selectionEvents = 0;
  seenSelection.clear();
  // Two rows remain, yet neither takes over the selection: the handler finds -1.
  lb->RemoveRowAt(1);
  EXPECT_EQ(selectionEvents, 1);
  ASSERT_EQ(seenSelection.size(), 1u);
  EXPECT_EQ(seenSelection[0], -1);
  EXPECT_EQ(lb->SelectedRowIndex(), -1);
  EXPECT_TRUE(lb->QtTable()->selectionModel()->selectedRows().isEmpty());  // Qt moved nothing
}

TEST_F(ListBoxTest, RemovingARowAboveTheSelectedOneKeepsThatRowWithoutAnEvent) {
  AddRows(4);
  lb->SetSelectedRowIndex(2);
  selectionEvents = 0;
  // "row 2" moves from index 2 to 1 and stays selected. Code that stores a row index must expect
  // this shift, because no event announces it.
  lb->RemoveRowAt(0);
  EXPECT_EQ(selectionEvents, 0);
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  EXPECT_EQ(lb->CellTextAt(1, 0), "row 2");
  lb->RemoveRowAt(2);  // below the selection
  EXPECT_EQ(selectionEvents, 0);
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
}

TEST_F(ListBoxTest, RemovingAllRowsRaisesOnlyWhenARowWasSelected) {
  AddRows(3);
  // The list is emptied, but the selection was -1 before and is -1 after, so no event is due.
  lb->RemoveAllRows();
  EXPECT_EQ(selectionEvents, 0);
  AddRows(3);
  lb->SetSelectedRowIndex(0);
  selectionEvents = 0;
  seenSelection.clear();
  lb->RemoveAllRows();
  EXPECT_EQ(selectionEvents, 1);
  EXPECT_EQ(seenSelection.at(0), -1);
  EXPECT_EQ(lb->RowCount(), 0);
  // The last added row is gone too, so its index goes back to -1.
  EXPECT_EQ(lb->LastAddedRowIndex(), -1);
}

TEST_F(ListBoxTest, AHandlerThatChangesTheListSeesItsOwnChangesAndRunsNested) {
  AddRows(3);
  int depth = 0, maxDepth = 0;
  lb->SelectionChanged = [&] {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    // Setting row 2 calls the handler, which sets row 0, which calls the handler again at depth 2;
    // that call sees 0 and stops. A queued second event would leave maxDepth at 1.
    if (lb->SelectedRowIndex() == 2) lb->SetSelectedRowIndex(0);
    --depth;
  };
  lb->SetSelectedRowIndex(2);
  EXPECT_EQ(lb->SelectedRowIndex(), 0);
  EXPECT_EQ(maxDepth, 2);
}

TEST_F(ListBoxTest, AnExceptionFromACodeTriggeredEventReachesTheCaller) {
  AddRows(2);
  lb->SelectionChanged = [] { throw std::runtime_error("from handler"); };
  // The handler runs inside the call, so its exception passes through to the caller and not to
  // UnhandledException. The selection is not rolled back: row 1 stays selected.
  EXPECT_THROW(lb->SetSelectedRowIndex(1), std::runtime_error);
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  EXPECT_TRUE(app.unhandled.empty());
}

TEST_F(ListBoxTest, SelectingOutsideTheRowsThrows) {
  AddRows(2);
  // With two rows the valid values are -1, 0 and 1, where -1 means no row. A rejected value raises
  // no event.
  EXPECT_THROW(lb->SetSelectedRowIndex(2), fw::OutOfBounds);
  EXPECT_THROW(lb->SetSelectedRowIndex(-2), fw::OutOfBounds);
  EXPECT_EQ(selectionEvents, 0);
}

TEST_F(ListBoxTest, AUserClickRaisesSelectionChangedOnceInsideTheGuard) {
  AddRows(3);
  ShowWindow();
  QTableView* t = lb->QtTable();
  // visualRect answers in the viewport's coordinates, which is why the clicks go to the viewport
  // and not to the table.
  QRect r = t->visualRect(Index(2, 0));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(lb->SelectedRowIndex(), 2);
  EXPECT_EQ(selectionEvents, 1);
  // Clicking the same row again is no change.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(selectionEvents, 1);
  // An exception in the handler of a user change goes to UnhandledException.
  lb->SelectionChanged = [] { throw std::runtime_error("user boom"); };
  QRect r0 = t->visualRect(Index(0, 0));
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r0.center());
  // The new selection stands although the handler threw.
  EXPECT_EQ(lb->SelectedRowIndex(), 0);
  ASSERT_EQ(app.unhandled.size(), 1u);
  EXPECT_EQ(app.unhandled[0], "user boom");
}

TEST_F(ListBoxTest, ArrowKeysChangeTheSelectionAsTheUser) {
  AddRows(3);
  ShowWindow();
  lb->SetSelectedRowIndex(0);
  // The starting row was set by code and has raised one event; only the key's event is to be
  // counted.
  selectionEvents = 0;
  lb->QtTable()->setFocus();
  QTest::keyClick(lb->QtTable(), Qt::Key_Down);
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  EXPECT_EQ(selectionEvents, 1);
}

TEST_F(ListBoxTest, TagsDistinguishNoTagFromZero) {
  AddRows(2);
  // An empty optional means that no tag was set. A stored 0 must come back as a value, so a caller
  // cannot test for a tag by comparing with zero.
  EXPECT_FALSE(lb->CellTagAt(0, 1).has_value());
  EXPECT_FALSE(lb->HasRowTagAt(0));
  lb->SetCellTagAt(0, 1, fw::Variant(int64_t(0)));
  ASSERT_TRUE(lb->CellTagAt(0, 1).has_value());
  EXPECT_EQ(lb->CellTagAt(0, 1)->Int64Value(), 0);
  EXPECT_FALSE(lb->HasCellTagAt(1, 1));
  lb->SetRowTagAt(1, fw::Variant("/Applications/My\\ Tool.app"));
  EXPECT_EQ(lb->RowTagAt(1)->StringValue(), "/Applications/My\\ Tool.app");
  lb->SetRowTagAt(0, fw::Variant());  // nil is a tag too
  EXPECT_TRUE(lb->HasRowTagAt(0));
  lb->ClearRowTagAt(0);
  lb->ClearCellTagAt(0, 1);
  EXPECT_FALSE(lb->HasRowTagAt(0));
  EXPECT_FALSE(lb->HasCellTagAt(0, 1));
  // Tags move with their rows.
  lb->SetCellTagAt(1, 1, fw::Variant(int64_t(4)));
  // The tag 4 was set on row 1, which becomes row 0 when the row above it goes.
  lb->RemoveRowAt(0);
  EXPECT_EQ(lb->CellTagAt(0, 1)->Int64Value(), 4);
}

TEST_F(ListBoxTest, ReadingAMissingRowOrCellThrows) {
  AddRows(1);
  EXPECT_THROW(lb->CellTextAt(1, 0), fw::OutOfBounds);
  EXPECT_THROW(lb->CellTextAt(-1, 0), fw::OutOfBounds);
  EXPECT_THROW(lb->CellTextAt(0, 4), fw::OutOfBounds);
  EXPECT_THROW(lb->CellTagAt(3, 0), fw::OutOfBounds);
  EXPECT_THROW(lb->RowTagAt(1), fw::OutOfBounds);
  EXPECT_THROW(lb->CellCheckBoxValueAt(0, 9), fw::OutOfBounds);
  EXPECT_THROW(lb->RemoveRowAt(1), fw::OutOfBounds);
  EXPECT_THROW(lb->SetCellTextAt(2, 0, "x"), fw::OutOfBounds);
  EXPECT_THROW(lb->RowImageAt(1), fw::OutOfBounds);
  // Column 3 exists although the row was given only one text, so reading it is allowed. Only
  // positions outside the rows and the four columns throw.
  EXPECT_NO_THROW(lb->CellTextAt(0, 3));
}

TEST_F(ListBoxTest, CellsHoldTextTypeAndCheckState) {
  lb->AddRow(std::vector<std::string>{"a", "b", "c"});
  EXPECT_EQ(lb->CellTextAt(0, 1), "b");
  // Three texts were given for four columns; the cell left over reads as empty.
  EXPECT_EQ(lb->CellTextAt(0, 3), "");
  lb->SetCellTypeAt(0, 2, CellType::EditableText);
  lb->SetCellTypeAt(0, 3, CellType::CheckBox);
  lb->SetCellCheckBoxValueAt(0, 3, true);
  EXPECT_EQ(lb->CellTypeAt(0, 2), CellType::EditableText);
  EXPECT_EQ(lb->CellTypeAt(0, 0), CellType::Plain);
  EXPECT_TRUE(lb->CellCheckBoxValueAt(0, 3));
  // The view acts on Qt's roles and item flags, so type and check state must be visible there and
  // not only through the list's own methods.
  EXPECT_EQ(Index(0, 3).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_TRUE(Index(0, 2).flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(Index(0, 0).flags() & Qt::ItemIsEditable);
}

TEST_F(ListBoxTest, ChangesByCodeRaiseNoCellEvents) {
  AddRows(2);
  lb->SetCellTypeAt(0, 2, CellType::EditableText);
  lb->SetCellTypeAt(0, 3, CellType::CheckBox);
  lb->SetCellTextAt(0, 2, "5");
  lb->SetCellCheckBoxValueAt(0, 3, true);
  lb->SetCellCheckBoxValueAt(0, 3, false);
  // A cell event may be waiting in the event loop, so the loop is pumped before concluding that
  // none was raised.
  fwtest::Pump();
  EXPECT_TRUE(cellActions.empty());
  EXPECT_TRUE(textChanges.empty());
}

TEST_F(ListBoxTest, TheUserTogglingACheckBoxRaisesCellAction) {
  AddRows(2);
  lb->SetCellTypeAt(1, 3, CellType::CheckBox);
  ShowWindow();
  // As the user's click does: the view sets the item's check state.
  lb->QtTable()->model()->setData(Index(1, 3), Qt::Checked, Qt::CheckStateRole);
  // CellAction comes from the event loop, not from within setData, so it has not arrived before
  // this.
  fwtest::Pump();
  EXPECT_TRUE(lb->CellCheckBoxValueAt(1, 3));
  ASSERT_EQ(cellActions.size(), 1u);
  EXPECT_EQ(cellActions[0], std::make_pair(int64_t(1), int64_t(3)));
  EXPECT_TRUE(textChanges.empty());
}

TEST_F(ListBoxTest, ACheckBoxToggleNamesTheRowWhereItIsWhenTheEventArrives) {
  // The event comes from the event loop: rows removed before it arrives must not make it
  // name a row that no longer exists, or another row.
  AddRows(3);
  for (int64_t r = 0; r < 3; ++r) lb->SetCellTypeAt(r, 3, CellType::CheckBox);
  // As a real handler does, it reads the cell named.
  lb->CellAction = [this](int64_t r, int64_t c) {
    // Reading the check box of a row that no longer exists would throw. The exception would be
    // recorded in app.unhandled, which the end of the test requires to be empty.
    if (lb->CellCheckBoxValueAt(r, c)) cellActions.push_back({r, c});
  };
  ShowWindow();
  lb->QtTable()->model()->setData(Index(2, 3), Qt::Checked, Qt::CheckStateRole);
  // The toggled row 2 becomes row 1 before its event is delivered. The event has to follow the row
  // and report 1.
  lb->RemoveRowAt(0);
  fwtest::Pump();
  ASSERT_EQ(cellActions.size(), 1u);
  EXPECT_EQ(cellActions[0], std::make_pair(int64_t(1), int64_t(3)));

  cellActions.clear();
  lb->QtTable()->model()->setData(Index(1, 3), Qt::Unchecked, Qt::CheckStateRole);
  // Here the toggled row itself disappears, so its pending event must be dropped.
  lb->RemoveAllRows();
  fwtest::Pump();
  EXPECT_TRUE(cellActions.empty());
  EXPECT_TRUE(app.unhandled.empty());
}

TEST_F(ListBoxTest, ARealClickOnTheCheckBoxRaisesCellAction) {
  AddRows(1);
  lb->SetCellTypeAt(0, 1, CellType::CheckBox);
  ShowWindow();
  QTableView* t = lb->QtTable();
  QRect cell = t->visualRect(Index(0, 1));
  // Find the indicator by probing along the cell's left part.
  for (int dx = 2; dx < 30 && cellActions.empty(); dx += 3) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + dx, cell.center().y()));
    fwtest::Pump();
    // The pause keeps two probes from counting as a double click. The loop ends at the first
    // action recorded, so no further click switches the box off again.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  }
  ASSERT_EQ(cellActions.size(), 1u);
  EXPECT_TRUE(lb->CellCheckBoxValueAt(0, 1));
}

TEST_F(ListBoxTest, AUserEditRaisesCellActionThenCellTextChanged) {
  AddRows(2);
  lb->SetCellTypeAt(1, 2, CellType::EditableText);
  lb->SetCellTextAt(1, 2, "0");
  ShowWindow();
  QTableView* t = lb->QtTable();
  t->setFocus();
  t->setCurrentIndex(Index(1, 2));  // the user moves to the cell...
  QTest::keyClick(t, Qt::Key_F2);   // ...and starts editing
  ASSERT_TRUE(lb->IsEditing());
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  // Selects the old "0" so that the typed "12" replaces it and is not added to it.
  editor->selectAll();
  QTest::keyClicks(editor, "12");
  EXPECT_TRUE(textChanges.empty());  // reported when the edit is committed
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(lb->CellTextAt(1, 2), "12");
  // Only the number of events and their cells are checked here; their order is checked in the
  // EditCellAt test.
  ASSERT_EQ(textChanges.size(), 1u);
  EXPECT_EQ(textChanges[0], std::make_pair(int64_t(1), int64_t(2)));
  ASSERT_EQ(cellActions.size(), 1u);
  EXPECT_EQ(cellActions[0], std::make_pair(int64_t(1), int64_t(2)));
}

TEST_F(ListBoxTest, EditCellAtOpensAPlainCellAndCommitsWithEvents) {
  AddRows(2);
  ShowWindow();
  std::vector<std::string> order;
  // Reads the cell from within the handler, which shows that the new text is already stored when
  // the event is raised.
  lb->CellTextChanged = [&](int64_t r, int64_t c) { order.push_back("text " + lb->CellTextAt(r, c)); };
  lb->CellAction = [&](int64_t, int64_t) { order.push_back("action"); };
  // The cell is of the plain type, which the user could not edit. The call opens it for this one
  // edit, and the flag check at the end makes sure that it does not stay editable.
  lb->EditCellAt(0, 0);
  ASSERT_TRUE(lb->IsEditing());
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text().toStdString(), "row 0");
  editor->setText("Renamed");
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(lb->CellTextAt(0, 0), "Renamed");
  // The order is part of the contract: the text change's handler has the last word.
  EXPECT_EQ(order, (std::vector<std::string>{"action", "text Renamed"}));
  EXPECT_FALSE(Index(0, 0).flags() & Qt::ItemIsEditable);  // plain again
}

// A command that reads the list first ends the open edit as Return would: the typed text
// stays and the handlers see it; with no edit open nothing happens.
TEST_F(ListBoxTest, CommittingTheOpenEditKeepsTheTypedTextWithItsEvents) {
  AddRows(2);
  lb->SetCellTypeAt(1, 2, CellType::EditableText);
  ShowWindow();
  std::vector<std::string> order;
  lb->CellAction = [&](int64_t, int64_t) { order.push_back("action"); };
  lb->CellTextChanged = [&](int64_t r, int64_t c) { order.push_back("text " + lb->CellTextAt(r, c)); };
  window->CommitOpenEdits();  // nothing open
  EXPECT_TRUE(order.empty());

  lb->EditCellAt(1, 2);
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("42");
  // Both events come within this call: the order is checked before the event loop is pumped.
  window->CommitOpenEdits();
  EXPECT_FALSE(lb->IsEditing());
  EXPECT_EQ(lb->CellTextAt(1, 2), "42");
  EXPECT_EQ(order, (std::vector<std::string>{"action", "text 42"}));
  fwtest::Pump();  // the closed editor raises nothing later
  EXPECT_EQ(order.size(), 2u);
}

// A list filled while its repaints are suspended is drawn once at the end; rows, cells and
// the selection change meanwhile as usual, and the view shows the selection afterwards.
TEST_F(ListBoxTest, SuspendedRepaintsResumeWithTheSelectionShown) {
  ShowWindow();
  lb->SuspendRepaint();
  lb->SuspendRepaint();  // nested
  AddRows(3);
  lb->SetSelectedRowIndex(2);
  EXPECT_EQ(selectionEvents, 1);
  EXPECT_FALSE(lb->QtTable()->updatesEnabled());
  // Suspensions nest, so two of them need two resumes and the first leaves updates off. A surplus
  // resume must not spoil the state.
  lb->ResumeRepaint();
  EXPECT_FALSE(lb->QtTable()->updatesEnabled());
  lb->ResumeRepaint();
  lb->ResumeRepaint();  // one too many: ignored
  EXPECT_TRUE(lb->QtTable()->updatesEnabled());
  auto selected = lb->QtTable()->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 2);
  EXPECT_EQ(lb->CellTextAt(2, 0), "row 2");
}

TEST_F(ListBoxTest, ReturnInTheEditorEndsTheEditAndIsNoKeyOfTheList) {
  AddRows(2);
  ShowWindow();
  lb->SetSelectedRowIndex(1);
  std::vector<std::string> downs;
  // A handler that starts an edit on Return, as a rename does.
  lb->KeyDown = [&](const std::string& k) {
    downs.push_back(k);
    // Returning false leaves any other key to the list's usual handling.
    if (k != "\r") return false;
    lb->EditCellAt(lb->SelectedRowIndex(), 0);
    return true;
  };
  QTableView* t = lb->QtTable();
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Return);
  ASSERT_TRUE(lb->IsEditing());
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("Renamed");
  // This Return belongs to the editor. If it also reached the list, the handler would open a new
  // edit and downs would hold "\r" twice.
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(downs, std::vector<std::string>{"\r"});
  EXPECT_FALSE(lb->IsEditing());
  EXPECT_EQ(lb->CellTextAt(1, 0), "Renamed");
  int shown = 0;
  // Adds 1 for each editor still visible, so one left on screen after the edit is noticed even
  // though IsEditing is false.
  for (auto* e : t->viewport()->findChildren<QLineEdit*>()) shown += e->isVisible();
  EXPECT_EQ(shown, 0);
  ASSERT_EQ(textChanges.size(), 1u);
}

TEST_F(ListBoxTest, TheSelectedRowStaysWhollySelectedAfterAnEdit) {
  AddRows(2);
  ShowWindow();
  lb->SetSelectedRowIndex(1);
  QTableView* t = lb->QtTable();
  t->setFocus();
  // Editing works on a single cell and could narrow the selection to it, hence the check of all
  // four columns afterwards.
  lb->EditCellAt(1, 0);
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("Renamed");
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(t->selectionModel()->isSelected(Index(1, c))) << c;
}

TEST_F(ListBoxTest, EscapeCancelsAnEditWithoutEvents) {
  AddRows(1);
  ShowWindow();
  lb->EditCellAt(0, 0);
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("nope");
  // Escape drops the typed "nope": the cell keeps its text, and as nothing was committed neither
  // event is raised.
  QTest::keyClick(editor, Qt::Key_Escape);
  fwtest::Pump();
  EXPECT_EQ(lb->CellTextAt(0, 0), "row 0");
  EXPECT_TRUE(textChanges.empty());
  EXPECT_TRUE(cellActions.empty());
}

TEST_F(ListBoxTest, AHandlerMayRewriteTheCommittedCell) {
  AddRows(1);
  ShowWindow();
  // Text set by code raises no CellTextChanged, so the handler can write to the cell it was called
  // for without calling itself again.
  lb->CellTextChanged = [&](int64_t r, int64_t c) { lb->SetCellTextAt(r, c, "restored"); };
  lb->EditCellAt(0, 0);
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("dup");
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(lb->CellTextAt(0, 0), "restored");
  // The model must agree with the list: the commit may not write "dup" over what the handler has
  // put there.
  EXPECT_EQ(Index(0, 0).data().toString().toStdString(), "restored");
}

TEST_F(ListBoxTest, ColumnWidthsInPercentLeaveTheRestToTheLastColumn) {
  lb->SetColumnWidths("40%, 30%, 20%");
  ShowWindow();
  // Read after the window is shown, as the viewport has its real width only then.
  int avail = lb->QtTable()->viewport()->width();
  // Each share is rounded down and the last column takes what is left. With a viewport of 298 the
  // widths would be 119, 89 and 59, leaving 31.
  EXPECT_EQ(lb->ColumnWidthAt(0), avail * 40 / 100);
  EXPECT_EQ(lb->ColumnWidthAt(1), avail * 30 / 100);
  EXPECT_EQ(lb->ColumnWidthAt(2), avail * 20 / 100);
  EXPECT_EQ(lb->ColumnWidthAt(0) + lb->ColumnWidthAt(1) + lb->ColumnWidthAt(2) + lb->ColumnWidthAt(3), avail);
  // The window is already shown, so the new column count and widths must take effect without
  // another layout from outside.
  lb->SetColumnCount(2);
  lb->SetColumnWidths("70%");
  EXPECT_EQ(lb->ColumnWidthAt(0), avail * 70 / 100);
  EXPECT_EQ(lb->ColumnWidthAt(0) + lb->ColumnWidthAt(1), avail);
}

TEST_F(ListBoxTest, HeadersSetAllAtOnceOrOneByOne) {
  lb->SetHeaders({"Élément", "Type", "Délai (sec.)", "Masquer"});
  EXPECT_EQ(lb->HeaderAt(2), "Délai (sec.)");
  lb->SetHeaderAt(3, "Hide");
  EXPECT_EQ(lb->HeaderAt(3), "Hide");
  EXPECT_EQ(lb->QtTable()->model()->headerData(3, Qt::Horizontal).toString().toStdString(), "Hide");
  EXPECT_THROW(lb->HeaderAt(4), fw::OutOfBounds);
  // isVisibleTo asks whether the header would show if the window did, so this test need not show
  // the window.
  EXPECT_TRUE(lb->QtTable()->horizontalHeader()->isVisibleTo(window->QtWidget()));
}

TEST_F(ListBoxTest, RowHeightAndRowFromXY) {
  lb->SetDefaultRowHeight(20);
  EXPECT_EQ(lb->RowHeight(), 20);
  AddRows(3);
  ShowWindow();
  QTableView* t = lb->QtTable();
  QRect r1 = t->visualRect(Index(1, 0));
  // RowFromXY counts from the corner of the whole control, header included, while visualRect
  // counts from the viewport. Adding the viewport's position turns one into the other.
  QPoint inControl = r1.center() + t->viewport()->geometry().topLeft();
  EXPECT_EQ(lb->RowFromXY(inControl.x(), inControl.y()), 1);
  EXPECT_EQ(lb->RowFromXY(5, 2), -1);                // the header
  EXPECT_EQ(lb->RowFromXY(inControl.x(), 190), -1);  // below the last row
  // -1 brings back the default height. Its value depends on the style, so the test only asks that
  // it is above zero.
  lb->SetDefaultRowHeight(-1);
  EXPECT_GT(lb->RowHeight(), 0);
}

TEST_F(ListBoxTest, MouseDownClaimsThePressThenGetsDragAndUp) {
  AddRows(3);
  ShowWindow();
  std::vector<std::string> events;
  lb->MouseDown = [&](int64_t x, int64_t y) {
    events.push_back("down " + std::to_string(lb->RowFromXY(x, y)));
    // Returning true claims the press: the list then sends the drag and the release here, does not
    // call CellPressed and selects nothing.
    return true;
  };
  lb->MouseDrag = [&](int64_t x, int64_t y) { events.push_back("drag " + std::to_string(lb->RowFromXY(x, y))); };
  lb->MouseUp = [&](int64_t x, int64_t y) { events.push_back("up " + std::to_string(lb->RowFromXY(x, y))); };
  lb->CellPressed = [&](int64_t, int64_t, int64_t, int64_t) {
    events.push_back("cell");
    return false;
  };
  QTableView* t = lb->QtTable();
  QPoint p0 = t->visualRect(Index(0, 0)).center();
  QPoint p2 = t->visualRect(Index(2, 0)).center();
  QTest::mousePress(t->viewport(), Qt::LeftButton, Qt::NoModifier, p0);
  QTest::mouseMove(t->viewport(), p2);
  QTest::mouseRelease(t->viewport(), Qt::LeftButton, Qt::NoModifier, p2);
  // How many drag events lie between is left open; only the first and the last event are fixed.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), "down 0");
  EXPECT_EQ(events.back(), "up 2");
  EXPECT_EQ(std::count(events.begin(), events.end(), "cell"), 0);
  EXPECT_EQ(lb->SelectedRowIndex(), -1);  // a claimed press selects nothing
}

TEST_F(ListBoxTest, CellPressedGetsCellCoordinatesAndCanConsumeThePress) {
  AddRows(2);
  ShowWindow();
  // -9 is no position the handler would report here, so a value that was not filled in shows up.
  int64_t pr = -9, pc = -9, px = -9, py = -9;
  bool consume = true;
  lb->CellPressed = [&](int64_t r, int64_t c, int64_t x, int64_t y) {
    pr = r, pc = c, px = x, py = y;
    return consume;
  };
  QTableView* t = lb->QtTable();
  QRect cell = t->visualRect(Index(1, 1));
  // The click lies 5 right of and 4 below the cell's corner, and the handler must get exactly
  // these offsets and not viewport coordinates.
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.topLeft() + QPoint(5, 4));
  EXPECT_EQ(pr, 1);
  EXPECT_EQ(pc, 1);
  EXPECT_EQ(px, 5);
  EXPECT_EQ(py, 4);
  EXPECT_EQ(lb->SelectedRowIndex(), -1);
  // When the handler returns false, the press goes on to the list and selects the row as usual.
  consume = false;
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(lb->SelectedRowIndex(), 1);
}

TEST_F(ListBoxTest, DoublePressAndKeys) {
  AddRows(2);
  ShowWindow();
  int doubles = 0;
  std::vector<std::string> downs, ups;
  lb->DoublePressed = [&] { ++doubles; };
  lb->KeyDown = [&](const std::string& k) {
    downs.push_back(k);
    // Claims Return and leaves other keys alone. KeyUp is raised for both, so claiming the press
    // does not swallow the release.
    return k == "\r";
  };
  lb->KeyUp = [&](const std::string& k) { ups.push_back(k); };
  QTableView* t = lb->QtTable();
  QPoint p = t->visualRect(Index(0, 0)).center();
  QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(doubles, 1);
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Return);
  QTest::keyClick(t, Qt::Key_A);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0], "\r");
  EXPECT_EQ(downs[1], "a");
  EXPECT_EQ(ups.size(), 2u);
}

TEST_F(ListBoxTest, PaintEventsDrawTheBackgroundAndCanSuppressText) {
  AddRows(2);
  lb->PaintCellBackground = [](fw::ui::Graphics& g, int64_t row, int64_t) {
    g.SetDrawingColor(row % 2 == 0 ? fw::ui::Color::RGB(0xEE, 0xF7, 0xFF) : fw::ui::Color::White());
    g.FillRectangle(0, 0, g.Width(), g.Height());
    return false;
  };
  std::vector<std::pair<int64_t, int64_t>> textCalls;
  lb->PaintCellText = [&](fw::ui::Graphics& g, int64_t row, int64_t col, int64_t, int64_t) {
    textCalls.push_back({row, col});
    // Returning false leaves the cell's text to the list. For column 1 the handler draws a square
    // itself and returns true, so that no text is drawn over it.
    if (col != 1) return false;
    g.SetDrawingColor(fw::ui::Color::RGB(255, 0, 0));
    g.FillRectangle(4, (g.Height() - 16) / 2, 16, 16);
    return true;
  };
  ShowWindow();
  QTableView* t = lb->QtTable();
  // Grabbing paints the viewport into an image at once, which calls both paint handlers.
  QImage img = t->viewport()->grab().toImage();
  QRect c02 = t->visualRect(Index(0, 2));  // not the current cell (no focus frame)
  QRect c12 = t->visualRect(Index(1, 2));
  QRect c01 = t->visualRect(Index(0, 1));
  // AddRow filled only column 0, so the middle of a cell in column 2 shows the background colour
  // and no letters.
  EXPECT_EQ(img.pixelColor(c02.center()), QColor(0xEE, 0xF7, 0xFF));
  EXPECT_EQ(img.pixelColor(c12.center()), QColor(255, 255, 255));
  // The square starts 4 from the left and is 16 wide, so 4 + 8 is its middle; it is centred
  // vertically as well.
  QColor icon = img.pixelColor(c01.left() + 4 + 8, c01.center().y());
  EXPECT_EQ(icon, QColor(255, 0, 0));
  EXPECT_FALSE(textCalls.empty());
}

TEST_F(ListBoxTest, RowPicturesAreKeptAndShown) {
  AddRows(1);
  auto pic = fw::ui::Picture::Filled(16, 16, 0, 128, 0);
  lb->SetRowImageAt(0, pic);
  EXPECT_TRUE(lb->RowImageAt(0).SameImage(pic));
  EXPECT_FALSE(Index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
  // Setting a null picture is the way to take a row's picture away.
  lb->SetRowImageAt(0, fw::ui::Picture());
  EXPECT_TRUE(lb->RowImageAt(0).IsNull());
}

TEST_F(ListBoxTest, FileDropsOfAcceptedTypes) {
  lb->AcceptFileDrop(fw::ui::FileType("Applications", "app;sh;scpt"));
  std::vector<std::string> dropped;
  bool refuse = false;
  // The handler's answer is a refusal: true keeps the drop out, false lets it in.
  lb->DragEnter = [&](const fw::ui::DragItem&, fw::ui::DragAction) { return refuse; };
  lb->DropObject = [&](const fw::ui::DragItem& item, fw::ui::DragAction) {
    for (auto& t : item.things) dropped.push_back(t.folderItem ? t.folderItem->Name() : "?");
  };
  EXPECT_FALSE(lb->SimulateFileDrop({"/tmp/notes.txt"}));
  // One file of an accepted type is enough to let the drop in, and the other file then arrives
  // with it. The ending is matched without regard to case: "APP" counts as "app".
  EXPECT_TRUE(lb->SimulateFileDrop({"/tmp/notes.txt", "/Applications/Tool.APP"}));
  EXPECT_EQ(dropped, (std::vector<std::string>{"notes.txt", "Tool.APP"}));
  refuse = true;
  EXPECT_FALSE(lb->SimulateFileDrop({"/tmp/run.sh"}));
}

TEST_F(ListBoxTest, ColumnCountChangesKeepCellsThatFit) {
  lb->AddRow(std::vector<std::string>{"a", "b", "c", "d"});
  lb->SetColumnCount(2);
  EXPECT_EQ(lb->CellTextAt(0, 1), "b");
  EXPECT_THROW(lb->CellTextAt(0, 2), fw::OutOfBounds);
  // Widening brings back an empty column. The "c" was discarded when the count fell to 2.
  lb->SetColumnCount(3);
  EXPECT_EQ(lb->CellTextAt(0, 2), "");
}

TEST_F(ListBoxTest, EnabledAndTooltip) {
  lb->SetEnabled(false);
  EXPECT_FALSE(lb->Enabled());
  EXPECT_FALSE(lb->QtTable()->isEnabled());
  lb->SetTooltip("tip");
  EXPECT_EQ(lb->QtTable()->toolTip().toStdString(), "tip");
  lb->SetMouseCursor(fw::ui::MouseCursor::FingerPointer);
  EXPECT_EQ(lb->QtTable()->cursor().shape(), Qt::PointingHandCursor);
}

}  // namespace

namespace {

TEST_F(ListBoxTest, ColumnWidthsFollowTheViewportWhenTheScrollBarAppears) {
  lb->SetColumnWidths("40%, 30%, 20%");
  ShowWindow();
  // Forty rows do not fit the list's height, so a scroll bar appears and narrows the viewport. The
  // columns must be fitted again, or their sum would exceed the new width.
  for (int i = 0; i < 40; ++i) lb->AddRow("r");
  fwtest::Pump();
  int avail = lb->QtTable()->viewport()->width();
  int sum = 0;
  for (int c = 0; c < 4; ++c) sum += int(lb->ColumnWidthAt(c));
  EXPECT_EQ(sum, avail);
}

TEST_F(ListBoxTest, RemovingAllRowsWhileTheUserEditsIsSafe) {
  AddRows(3);
  ShowWindow();
  lb->EditCellAt(1, 0);
  ASSERT_TRUE(lb->IsEditing());
  // Removes the row whose editor is open. The edit must end without an event, since its cell no
  // longer exists.
  lb->RemoveAllRows();
  fwtest::Pump();
  EXPECT_EQ(lb->RowCount(), 0);
  EXPECT_TRUE(cellActions.empty());
  AddRows(1);
  // A second edit must work from start to commit, which shows that nothing of the interrupted one
  // is left behind.
  lb->EditCellAt(0, 0);
  auto* editor = qobject_cast<QLineEdit*>(lb->ActiveEditor());
  ASSERT_NE(editor, nullptr);
  editor->setText("x");
  QTest::keyClick(editor, Qt::Key_Return);
  fwtest::Pump();
  EXPECT_EQ(lb->CellTextAt(0, 0), "x");
}

TEST_F(ListBoxTest, ACheckBoxHandlerMayRebuildTheList) {
  AddRows(2);
  lb->SetCellTypeAt(0, 3, CellType::CheckBox);
  ShowWindow();
  lb->CellAction = [this](int64_t, int64_t) {
    // Removes the very row whose toggle is being reported, so the list may not rely on that row
    // once the handler has returned.
    lb->RemoveAllRows();
    lb->AddRow("rebuilt");
  };
  lb->QtTable()->model()->setData(Index(0, 3), Qt::Checked, Qt::CheckStateRole);
  fwtest::Pump();
  EXPECT_EQ(lb->RowCount(), 1);
  EXPECT_EQ(lb->CellTextAt(0, 0), "rebuilt");
}

}  // namespace

namespace {

// A drop from a file manager: the files as a text/uri-list, sent to the list's viewport
// as the window system would deliver the drag's enter, move and drop.
bool DropUriList(ListBox* lb, const QByteArray& uriList) {
  RawMimeData mime("text/uri-list", uriList);
  QWidget* vp = lb->QtTable()->viewport();
  QPoint at = vp->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &enter);
  // A target that refuses the enter gets no drop, so the move and the drop are not sent. The
  // result is true only when both the enter and the drop were accepted.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &drop);
  return drop.isAccepted();
}

TEST_F(ListBoxTest, AFileManagerDropOfSeveralFilesArrivesInOrder) {
  lb->AcceptFileDrop(fw::ui::FileType("Applications", "app;sh;scpt"));
  ShowWindow();
  std::vector<std::string> dropped;
  bool refuse = false;
  int enters = 0;
  lb->DragEnter = [&](const fw::ui::DragItem&, fw::ui::DragAction) {
    ++enters;
    return refuse;
  };
  lb->DropObject = [&](const fw::ui::DragItem& item, fw::ui::DragAction) {
    // A thing without a folderItem is recorded with its text, so an address that failed to decode
    // would be seen in the comparison.
    for (auto& t : item.things) dropped.push_back(t.folderItem ? t.folderItem->NativePath() : "text:" + t.text);
  };
  // Blanks come percent-encoded; a folder (a bundle) may come with a closing slash.
  EXPECT_TRUE(DropUriList(lb, "file:///home/me/My%20Scripts/run%20it.sh\r\nfile:///opt/Tool.app/\r\n"));
  EXPECT_EQ(dropped, (std::vector<std::string>{"/home/me/My Scripts/run it.sh", "/opt/Tool.app"}));
  // Nothing of an accepted kind: the list does not even ask.
  dropped.clear();
  EXPECT_FALSE(DropUriList(lb, "file:///tmp/notes.txt\r\n"));
  // Still 1 from the first drop: the text file was turned away by its type before the handler was
  // called.
  EXPECT_EQ(enters, 1);
  // A refusing DragEnter keeps the drop out.
  refuse = true;
  EXPECT_FALSE(DropUriList(lb, "file:///tmp/run.sh\r\n"));
  EXPECT_TRUE(dropped.empty());
}

// A dropped URI names the file its escapes decode to, or none: a bad escape, an escaped "/",
// a path that is not UTF-8 or another host name no file of ours.
TEST(DroppedURIs, DecodeToTheirLocalPathOrToNone) {
  struct Case {
    const char* uri;
    // No value means that the URI names no local file. Escapes are decoded once only: "%252F"
    // becomes "%2F", which stays part of the name and does not become a slash.
    std::optional<std::string> path;
  } cases[] = {
      {"file:///home/me/run%20it.sh", "/home/me/run it.sh"},
      {"file:///home/me/run it.sh", "/home/me/run it.sh"},  // as the toolkit shows it
      {"FILE://localhost/a/%C3%A9t%C3%A9.sh", "/a/\xC3\xA9t\xC3\xA9.sh"},
      {"file:/a/b.app/", "/a/b.app"},
      {"file:///a/100%25.sh", "/a/100%.sh"},
      {"file:///a/bad%FFscript.sh", std::nullopt},
      {"file:///a/bad%C3.sh", std::nullopt},
      {"file:///a/bad%zz.sh", std::nullopt},
      {"file:///a/cut%2", std::nullopt},
      {"file:///a/nul%00.sh", std::nullopt},
      // An escaped "/" belongs to a name: as a separator it would name another file.
      {"file:///a%2Fb.sh", std::nullopt},
      {"file:///home/me/..%2f..%2fetc/passwd", std::nullopt},
      {"file:///a/b%252F.sh", "/a/b%2F.sh"},
      {"file://server/a/b.sh", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file:///a/b.sh?x#y", "/a/b.sh"},
      {"https://example.org/b.sh", std::nullopt},
      {"/a/b.sh", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fw::ui::LocalPathOfFileURI(c.uri), c.path) << c.uri;
}

// A dropped URI names a file only when it decodes exactly to a local path: no host or
// "localhost", valid escapes, a UTF-8 path without NUL. Any other comes without a file, as
// it was dragged; a list that takes any file takes it too, to say why it refuses it.
TEST_F(ListBoxTest, ADroppedURINamesAFileOnlyWhenItDecodesExactly) {
  ShowWindow();
  std::vector<std::string> dropped;
  lb->DropObject = [&](const fw::ui::DragItem& item, fw::ui::DragAction) {
    for (auto& t : item.things) dropped.push_back(t.folderItem ? t.folderItem->NativePath() : "none: " + t.text);
  };
  lb->AcceptFileDrop(fw::ui::FileType("Applications", "app;sh;scpt"));
  // The drop is let in because it holds files of accepted types, and the addresses that name no
  // file come along as text. The "#" line is skipped, a line may end in "\n" alone, and the order
  // is kept, which gives nine things.
  EXPECT_TRUE(DropUriList(lb,
                          "# a comment line\r\nfile://localhost/x/a.sh\r\nFILE://LocalHost/x/b%20c.sh\r\n"
                          "file:/x/d.sh\r\nfile:///x/e%C3%A9.sh\nfile://server/x/f.sh\r\nfile:///x/g%zz.sh\r\n"
                          "file:///x/h%FF.sh\r\nfile:///x/i%00.sh\r\nhttps://example.org/j.sh\r\n"));
  EXPECT_EQ(dropped, (std::vector<std::string>{"/x/a.sh", "/x/b c.sh", "/x/d.sh", "/x/e\xC3\xA9.sh",
                                               "none: file://server/x/f.sh", "none: file:///x/g%zz.sh",
                                               "none: file:///x/h%FF.sh", "none: file:///x/i%00.sh",
                                               "none: https://example.org/j.sh"}));
  // Only things that name no file: a list of kinds does not take them.
  dropped.clear();
  EXPECT_FALSE(DropUriList(lb, "file://server/x/f.sh\r\nfile:///x/h%FF.sh\r\n"));
  EXPECT_TRUE(dropped.empty());
}

TEST_F(ListBoxTest, ADropWhoseDataIsGoneBringsTheThingsThatEntered) {
  lb->AcceptFileDrop(fw::ui::FileType("Applications", "app;sh;scpt"));
  ShowWindow();
  std::vector<std::string> dropped;
  lb->DropObject = [&](const fw::ui::DragItem& item, fw::ui::DragAction) {
    for (auto& t : item.things) dropped.push_back(t.folderItem ? t.folderItem->NativePath() : "?");
  };
  // The second object stays empty: it stands for a source that offers its files on entering and
  // has nothing left when the drop comes.
  QMimeData entering, dropping;  // the source no longer answers at the drop
  entering.setData("text/uri-list", "file:///x/a.sh\r\nfile:///x/b.sh\r\n");
  QWidget* vp = lb->QtTable()->viewport();
  QPoint at = vp->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &entering, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &dropping, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &drop);
  // The list has to remember what entered, as the drop itself carried no data.
  EXPECT_EQ(dropped, (std::vector<std::string>{"/x/a.sh", "/x/b.sh"}));
  // A drag that left brings nothing to a later empty drop.
  dropped.clear();
  // Entering again makes the list remember the files anew. The empty result at the end is then due
  // to the leave event, not to the first drop having used them up.
  QDragEnterEvent again(at, Qt::CopyAction, &entering, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &again);
  QDragLeaveEvent leave;
  QApplication::sendEvent(vp, &leave);
  QDropEvent empty(at, Qt::CopyAction, &dropping, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &empty);
  EXPECT_TRUE(dropped.empty());
}

TEST_F(ListBoxTest, ReleasingAltArrivesAsCharacter18) {
  AddRows(1);
  ShowWindow();
  std::vector<std::string> ups;
  lb->KeyUp = [&](const std::string& k) { ups.push_back(k); };
  QTableView* t = lb->QtTable();
  t->setFocus();
  QTest::keyPress(t, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(t, Qt::Key_Alt);
  ASSERT_EQ(ups.size(), 1u);
  // Hexadecimal 12 is 18. Alt types no character, so the handler gets this control character in
  // place of text.
  EXPECT_EQ(ups[0], "\x12");
}

TEST_F(ListBoxTest, AnAltPressClaimedByMouseDownNeitherSelectsNorEdits) {
  AddRows(3);
  lb->SetCellTypeAt(0, 2, CellType::EditableText);
  ShowWindow();
  bool pressedCell = false;
  // Claims the press only while the Alt key is reported as down, which the override below arranges
  // without a real keyboard.
  lb->MouseDown = [&](int64_t, int64_t) { return fw::ui::OptionKeyDown(); };
  lb->CellPressed = [&](int64_t, int64_t, int64_t, int64_t) {
    pressedCell = true;
    return false;
  };
  fw::ui::SetOptionKeyOverride(true);
  QTableView* t = lb->QtTable();
  QPoint p = t->visualRect(Index(0, 2)).center();
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::AltModifier, p);
  // With the pause, the second press is a separate click and not a double click. It is there
  // because a further click on an editable cell could start an edit, which a claimed press must
  // prevent.
  QTest::qWait(QApplication::doubleClickInterval() + 20);
  QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::AltModifier, p);
  // Ends the override, which is not tied to this list, so that later tests read the real key
  // again.
  fw::ui::SetOptionKeyOverride(std::nullopt);
  EXPECT_FALSE(pressedCell);
  EXPECT_EQ(lb->SelectedRowIndex(), -1);
  EXPECT_FALSE(lb->IsEditing());
  EXPECT_EQ(selectionEvents, 0);
}

}  // namespace

namespace {

// The list's frame drawn at a device pixel ratio: whether its right and bottom lines show,
// halfway along, in the colour of the left line (the outermost device pixel), within the
// outermost device pixels of a line (one at 1 or 1.5, two at 2, as the style draws them).
struct FrameEdges {
  bool right, bottom;
};

FrameEdges FrameAtRatio(QWidget* list, double ratio) {
  // The image is measured in device pixels: a list 177 wide at ratio 1.5 gives 265.5, rounded to
  // 266.
  QImage img(QSize(int(std::lround(list->width() * ratio)), int(std::lround(list->height() * ratio))),
             QImage::Format_ARGB32_Premultiplied);
  // Set before rendering, so that the list draws in its own units and Qt scales them up to the
  // image.
  img.setDevicePixelRatio(ratio);
  // A colour that stands out wherever the list paints nothing.
  img.fill(Qt::magenta);
  list->render(&img);
  // The number of outermost pixels to look at: 1 for the ratios 1, 1.25 and 1.5, and 2 for the
  // ratio 2.
  const int w = img.width(), h = img.height(), line = int(std::floor(ratio));
  const QColor frame = img.pixelColor(0, h / 2);
  FrameEdges edges{false, false};
  // Goes inward from the edge. At ratio 2 the last pixel and the one before it are tried, and a
  // match in either is enough.
  for (int i = 1; i <= line; ++i) {
    edges.right = edges.right || img.pixelColor(w - i, h / 2) == frame;
    edges.bottom = edges.bottom || img.pixelColor(w / 2, h - i) == frame;
  }
  return edges;
}

}  // namespace

TEST_F(ListBoxTest, TheFrameShowsOnEverySideAtAFractionalDevicePixelRatio) {
  // At 1.5 (QT_FONT_DPI=144), the style's right and bottom lines fell inside the last device
  // pixels, under the rows and the header, whatever the list's size.
  AddRows(2);
  ShowWindow();
  for (double ratio : {1.0, 1.25, 1.5, 2.0})
    for (QSize size : {QSize(178, 210), QSize(177, 209), QSize(193, 227)}) {
      SCOPED_TRACE(std::to_string(ratio) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
      // Even and odd sizes are both tried, since at 1.5 an even width such as 178 gives whole
      // pixels (267) and an odd one does not.
      lb->SetBounds(10, 10, size.width(), size.height());
      FrameEdges edges = FrameAtRatio(lb->QtTable(), ratio);
      EXPECT_TRUE(edges.right);
      EXPECT_TRUE(edges.bottom);
    }
}
