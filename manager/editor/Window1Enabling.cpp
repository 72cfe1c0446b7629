// The enabling rules of the items list, the remove-item button and the Save button.
#include "store/SetModel.h"
#include "window/Window1.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "lumarel/TriggerKind.h"
#include "store/ConfigurationFile.h"

// One set with a name and an assignable trigger is enough to enable the items list, whichever set
// is selected. Rows with a blank name or without a tag are passed over.
void Window1::CheckAndActivateListBox1() {
  fw::ui::ListBox* sets = lb_Sets();
  bool found = false;
  for (int64_t r = 0; r < sets->RowCount() && !found; ++r) {
    if (fw::Trim(sets->CellTextAt(r, 0)).empty()) continue;
    std::optional<fw::Variant> tag = sets->CellTagAt(r, 1);
    if (!tag) continue;
    int64_t index = tag->Int64Value();
    found = lumarel::IsAssignableTrigger(index);
  }
  ListBox1()->SetEnabled(found);
}

void Window1::UpdateBevelButton2State() {
  try {
    fw::ui::ListBox* items = ListBox1();
    // Removing needs both a selected row and a row to remove.
    BevelButton2()->SetEnabled(items->SelectedRowIndex() >= 0 && items->RowCount() >= 1);
  } catch (const std::exception&) {
    if (fw::ui::BevelButton* b = BevelButton2()) b->SetEnabled(false);
  }
}

void Window1::UpdateSaveButtonState() {
  fw::ui::PushButton* button = Btn_SaveItems();
  fw::ui::ListBox* sets = lb_Sets();
  // An empty list would pass the loop below without a single test, leaving the decision to the
  // items list alone.
  if (sets->RowCount() == 0) {
    button->SetEnabled(false);
    return;
  }
  for (int64_t r = 0; r < sets->RowCount(); ++r) {
    int64_t index = -1;
    if (std::optional<fw::Variant> tag = sets->CellTagAt(r, 1)) {
      try {
        index = tag->Int64Value();
      } catch (const fw::TypeMismatch&) {
        index = -1;
      }
    }
    // The row's tag comes first; without a usable one, the trigger stored in the model under the
    // set's name is tried. A single set left without a trigger disables the button.
    if (index < lumarel::kTriggerAlways) {
      if (std::optional<int64_t> stored = Sets().TriggerIndex(sets->CellTextAt(r, 0))) index = *stored;
    }
    if (index < lumarel::kTriggerAlways) {
      button->SetEnabled(false);
      return;
    }
  }
  // SavedChange being true means nothing waits to be saved, so a handler that changes items must
  // clear it before calling this.
  if (ListBox1()->RowCount() < 1 || State().SavedChange) {
    button->SetEnabled(false);
    return;
  }
  button->SetEnabled(true);
  fw::SystemLog(std::string("UpdateSaveButtonState - Bouton activé : ") + (button->Enabled() ? "True" : "False"));
}
