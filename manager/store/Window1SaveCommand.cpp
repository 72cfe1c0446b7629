// The Save command: every set stored again from the lists, the empty check, the validation
// of the delays, the write, and what the user is told.
#include "store/SetModel.h"
#include "window/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "store/ConfigurationFile.h"
#include "store/StoreTexts.h"

using namespace store;

void Window1::SaveAllSetsToMemory() {
  fw::ui::ListBox* list = lb_Sets();
  int64_t remembered = list->SelectedRowIndex();
  for (int64_t r = 0; r < list->RowCount(); ++r) {
    list->SetSelectedRowIndex(r);
    SaveCurrentSetItems(list->CellTextAt(r, 0));
  }

  std::vector<std::string> listed;
  for (int64_t r = 0; r < list->RowCount(); ++r) listed.push_back(list->CellTextAt(r, 0));
  for (const std::string& name : Sets().KeepOnly(listed)) fw::SystemLog("🗑️ Suppression de : " + name);

  list->SetSelectedRowIndex(remembered);
  if (remembered >= 0)
    LoadSetItems(list->CellTextAt(remembered, 0));
  else
    ListBox1()->RemoveAllRows();
}

namespace {

void ShowStopDialog(fw::ui::Window& parent, const std::string& message, const std::string& explanation) {
  fw::ui::MessageDialog d;
  d.icon = fw::ui::DialogIcon::Stop;
  d.message = message;
  d.explanation = explanation;
  d.actionButton = {"OK", true};
  d.alternateActionButton.visible = false;
  d.cancelButton.visible = false;
  d.ShowModalWithin(parent);
}

}  // namespace

void Window1::SaveConfiguration() {
  // An in-place edit still open (a delay being typed, a rename) is part of what is saved.
  CommitOpenEdits();
  SaveAllSetsToMemory();

  fw::ui::ListBox* list = lb_Sets();
  if (list->RowCount() == 0) {
    fw::ui::MessageBox(texts::kNoSetsToSave.Pick(State().LangFR));
    return;
  }

  std::string errors;
  bool hasErrors = false;
  for (int64_t i = 0; i < list->RowCount(); ++i) {
    std::string name = list->CellTextAt(i, 0);
    int64_t remembered = list->SelectedRowIndex();
    list->SetSelectedRowIndex(i);
    LoadSetItems(name);
    fw::ui::ListBox* rows = ListBox1();
    for (int64_t j = 0; j < rows->RowCount(); ++j) {
      int64_t delay = DelayFromText(fw::Trim(rows->CellTextAt(j, 2)));
      if (delay >= 0) continue;
      errors += texts::kNegativeDelay.Pick(State().LangFR, {name, fw::Str(j + 1)});
      errors += fw::EndOfLine();
      hasErrors = true;
    }
    list->SetSelectedRowIndex(remembered);
    if (remembered >= 0)
      LoadSetItems(list->CellTextAt(remembered, 0));
    else
      ListBox1()->RemoveAllRows();
  }

  if (hasErrors) {
    bool fr = State().LangFR;
    ShowStopDialog(*this, texts::kValidationErrors.Pick(fr),
                   texts::kCorrectTheseErrors.Pick(fr) + fw::EndOfLine() + fw::EndOfLine() + errors);
    return;
  }

  try {
    if (SaveConfigurationToJSON()) {
      State().SavedChange = true;
      UpdateSaveButtonState();
      fw::ui::MessageBox(texts::kSaved.Pick(State().LangFR));
    } else {
      bool fr = State().LangFR;
      ShowStopDialog(*this, texts::kSaveError.Pick(fr), texts::kSaveFailed.Pick(fr));
    }
  } catch (const std::exception& e) {
    bool fr = State().LangFR;
    ShowStopDialog(*this, texts::kSaveError.Pick(fr),
                   texts::kErrorWhileSaving.Pick(fr) + fw::EndOfLine() + fw::EndOfLine() + fw::ExceptionMessage(e));
  }
}
