// Adding a set under a default name and removing the selected set after a confirmation.
#include <exception>
#include <string>
#include <vector>

#include "editor/EditorTexts.h"
#include "editor/ItemRules.h"
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "store/SetModel.h"
#include "window/Window1.h"

using namespace editor;

// Adds the row, enables the controls that need a set, then selects the new row and empties the
// items list. An exception outside the two inner blocks ends in a message to the user.
void Window1::btn_AddNewLoginSet_Pressed(fw::ui::BevelButton&) {
  try {
    fw::ui::ListBox* sets = lb_Sets();
    // Every named set must have a trigger before another set is added.
    for (int64_t r = 0; r < sets->RowCount(); ++r) {
      std::string name = sets->CellTextAt(r, 0);
      // The trigger is the cell tag of column 1. Rows with a blank name are passed over and do not
      // block the addition.
      if (fw::Trim(name).empty() || sets->HasCellTagAt(r, 1)) continue;
      fw::ui::MessageBox(texts::kTriggerFirst.Pick(State().LangFR, {name}));
      // The row that lacks a trigger is selected, so that the user can assign one straight away.
      sets->SetSelectedRowIndex(r);
      return;
    }

    std::vector<std::string> listed;
    for (int64_t r = 0; r < sets->RowCount(); ++r) listed.push_back(sets->CellTextAt(r, 0));
    // The names are gathered before the new row exists, so the choice is made against the other
    // sets only. The lambda offers a clock reading as text and runs only if it is called.
    DefaultSetName chosen = ChooseDefaultSetName(texts::kDefaultSetPrefix.Pick(State().LangFR), listed,
                                                 [] { return fw::Str(double(fw::Microseconds())); });
    sets->AddRow(chosen.name);
    // Keeps the number after the one just used: after 3 it holds 4.
    jeuIndex = chosen.number + 1;

    try {
      PopupMenuTrigger()->SetEnabled(true);
      PopupMenuTrigger()->SetSelectedRowIndex(0);
      btn_RmvLoginSet()->SetEnabled(true);
    } catch (const std::exception&) {
      // The new set is added all the same.
    }
    try {
      CheckAndActivateListBox1();
    } catch (const std::exception&) {
      // The new set is added all the same.
    }

    sets->SetSelectedRowIndex(sets->RowCount() - 1);
    // Emptied only after the selection has moved: lb_Sets_SelectionChanged stores the shown items
    // under the former set's name, and a list emptied earlier would be stored as that set's items.
    ListBox1()->RemoveAllRows();
    State().SavedChange = false;
    UpdateSaveButtonState();
    fw::SystemLog(texts::kNewSetCreated.Pick(State().LangFR) + chosen.name);
  } catch (const std::exception& e) {
    fw::ui::MessageBox(texts::kNewSetError.Pick(State().LangFR) + fw::ExceptionMessage(e));
  }
}

void Window1::btn_RmvLoginSet_Pressed(fw::ui::BevelButton&) {
  fw::ui::ListBox* sets = lb_Sets();
  const int64_t row = sets->SelectedRowIndex();
  if (row < 0) {
    fw::ui::MessageBox(texts::kSelectSetToDelete.Pick(State().LangFR));
    return;
  }
  // Read before the row goes, because the model's record is found by this name. The text in shown
  // only serves the dialog, where a blank name gets a substitute.
  const std::string name = sets->CellTextAt(row, 0);
  bool fr = State().LangFR;
  const std::string shown = fw::Trim(name).empty() ? texts::kUnnamedSet.Pick(fr) : name;

  fw::ui::MessageDialog confirm;
  confirm.message = texts::kConfirmDeletion.Pick(fr);
  confirm.actionButton = {texts::kDelete.Pick(fr), true};
  confirm.alternateActionButton.visible = false;
  confirm.cancelButton = {texts::kCancel.Pick(fr), true};
  confirm.explanation = texts::kDeletionExplanation.Pick(fr, {shown});
  if (confirm.ShowModal() == fw::ui::DialogButton::Cancel) return;

  // Both cleanups come before the row is removed: the first finds the set through the current
  // selection, the second through the row index.
  CleanupListBox1Items();
  CleanupSetResources(row);
  if (row >= 0 && row < sets->RowCount()) sets->RemoveRowAt(row);
  store::SetModel model = Sets();
  if (model.HasSets() && model.Has(name)) model.Remove(name);
  if (sets->RowCount() == 0) {
    btn_RmvLoginSet()->SetEnabled(false);
    PopupMenuTrigger()->SetEnabled(false);
  }

  // The next set moves up into the freed row and is selected: removing row 0 of 3 selects row 0.
  // Removing the last, row 2, leaves 2 rows and selects row 1.
  if (sets->RowCount() > 0)
    sets->SetSelectedRowIndex(row < sets->RowCount() ? row : sets->RowCount() - 1);
  else
    sets->SetSelectedRowIndex(-1);
  CheckAndActivateListBox1();
  int64_t selected = sets->SelectedRowIndex();
  if (selected >= 0)
    LoadSetItems(sets->CellTextAt(selected, 0));
  else
    ListBox1()->RemoveAllRows();
  State().SavedChange = false;
  UpdateSaveButtonState();
}

// Empties the selected set's record first, then the row tags and the rows. Standard exceptions
// raised along the way are swallowed, so the removal that called it goes on.
void Window1::CleanupListBox1Items() {
  fw::ui::ListBox* items = ListBox1();
  try {
    fw::ui::ListBox* sets = lb_Sets();
    int64_t selected = sets->SelectedRowIndex();
    std::string name = selected >= 0 ? sets->CellTextAt(selected, 0) : std::string();
    store::SetModel model = Sets();
    if (!name.empty() && model.HasSets() && model.Has(name)) model.ClearItems(name);
    for (int64_t r = items->RowCount() - 1; r >= 0; --r) {
      try {
        items->ClearRowTagAt(r);
      } catch (const std::exception&) {
        // The next row follows.
      }
    }
    items->RemoveAllRows();
  } catch (const std::exception&) {
    // A failure in the model or the tags must not leave the deleted set's items on show, so
    // emptying the list is tried once more.
    try {
      if (items) items->RemoveAllRows();
    } catch (const std::exception&) {
      // Nothing is reported.
    }
  }
}

void Window1::CleanupSetResources(int64_t row) {
  fw::ui::ListBox* sets = lb_Sets();
  // Only dictionary tags are emptied. Other tags, such as the trigger number in column 1, are just
  // detached from their cell.
  auto clear = [](std::optional<fw::Variant> tag) {
    if (tag && tag->IsDictionary()) tag->DictionaryValue().RemoveAll();
  };
  if (sets->HasRowTagAt(row)) {
    clear(sets->RowTagAt(row));
    sets->ClearRowTagAt(row);
  }
  for (int64_t c = 0; c < sets->ColumnCount(); ++c) {
    if (!sets->HasCellTagAt(row, c)) continue;
    clear(sets->CellTagAt(row, c));
    sets->ClearCellTagAt(row, c);
  }
}
