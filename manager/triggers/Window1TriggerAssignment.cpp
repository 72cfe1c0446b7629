// The trigger menu: a chosen row becomes the selected set's trigger, after the laptop
// question (power triggers), the rule that only Wi-Fi and GPS may serve several sets, and
// the parameter step (Wi-Fi name, GPS position). A refused choice puts the menu back on
// the set's current trigger.
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "lumarel/TriggerKind.h"
#include "platform/PortableComputer.h"
#include "platform/Service.h"
#include "triggers/TriggersTexts.h"
#include "window/Window1.h"

namespace texts = triggers::texts;

void Window1::PopupMenuTrigger_SelectionChanged(fw::ui::PopupMenu& sender, const std::string&) {
  fw::ui::ListBox* sets = lb_Sets();
  int64_t row = sets->SelectedRowIndex();
  if (row < 0) return;
  int64_t chosen = sender.SelectedRowIndex();
  if (chosen <= lumarel::kTriggerNotChosen) return;

  // Back to the set's current trigger (row 0 without one). A row that differs from the
  // chosen one runs this handler again, for that trigger.
  auto goBack = [&] {
    std::optional<fw::Variant> tag = sets->CellTagAt(row, 1);
    int64_t current = tag ? tag->Int64Value() : int64_t{lumarel::kTriggerNotChosen};
    if (current < 0 || current >= sender.RowCount()) current = lumarel::kTriggerNotChosen;
    sender.SetSelectedRowIndex(current);
  };

  bool fr = State().LangFR;
  if (chosen == lumarel::kTriggerACPower || chosen == lumarel::kTriggerBattery) {
    if (!isMacBook()) {
      fw::ui::MessageDialog question;
      question.icon = fw::ui::DialogIcon::Question;
      const auto& name = chosen == lumarel::kTriggerACPower ? texts::kACPower : texts::kBatteryPower;
      question.message = texts::kLaptopOnly.Pick(fr, {name.Pick(fr)});
      question.explanation = texts::kAddAnyway.Pick(fr);
      question.actionButton = {texts::kYes.Pick(fr), true};
      question.alternateActionButton.visible = false;
      question.cancelButton = {texts::kNo.Pick(fr), true};
      if (question.ShowModal() != fw::ui::DialogButton::Action) {
        goBack();
        return;
      }
    }
  }

  if (!CanHaveMultipleInstances(chosen)) {
    std::optional<fw::Variant> own = sets->CellTagAt(row, 1);
    bool alreadyIts = own && own->Int64Value() == chosen;
    if (CountTriggerOccurrences(chosen) > 0 && !alreadyIts) {
      fw::ui::MessageBox(texts::kOnlyOnce.Pick(fr, {GetTriggerName(chosen)}));
      goBack();
      return;
    }
  }

  std::string setName = sets->CellTextAt(row, 0);
  if (lumarel::TriggerHasParameters(chosen) && !ConfigureTriggerBeforeAdd(setName, chosen)) {
    goBack();
    return;
  }

  sets->SetCellTagAt(row, 1, chosen);
  SaveTriggerIndexForSet(setName, chosen);
  fw::SystemLog("PopupMenu changé pour '" + setName + "' : index " + fw::Str(chosen));
  State().SavedChange = false;
  // Setting the tag repaints the row's trigger icon.
  CheckAndActivateListBox1();
  UpdateSaveButtonState();
}

bool Window1::CanHaveMultipleInstances(int64_t triggerIndex) {
  return triggerIndex == lumarel::kTriggerWiFi || triggerIndex == lumarel::kTriggerGPS;
}

int64_t Window1::CountTriggerOccurrences(int64_t triggerIndex) {
  fw::ui::ListBox* sets = lb_Sets();
  int64_t count = 0;
  for (int64_t row = 0; row < sets->RowCount(); ++row) {
    std::optional<fw::Variant> tag = sets->CellTagAt(row, 1);
    if (tag && tag->Int64Value() == triggerIndex) ++count;
  }
  return count;
}

bool Window1::isMacBook() {
  try {
    platform::PortableCheck check = platform::Get<platform::PortableComputerService>().Check();
    if (check.status != 0) {
      fw::ui::MessageBox(texts::kModelUnknown.Pick(true, {fw::Str(check.status)}));
      return false;
    }
    return check.portable;
  } catch (const std::exception& e) {
    fw::ui::MessageBox(texts::kCheckFailed.Pick(true, {fw::ExceptionMessage(e)}));
    return false;
  }
}

bool Window1::ValidateTriggerConfiguration() {
  fw::ui::ListBox* sets = lb_Sets();
  for (int64_t row = 0; row < sets->RowCount(); ++row)
    if (sets->HasCellTagAt(row, 1)) return true;
  fw::ui::MessageBox(texts::kNeedOneTrigger.Pick(true));
  return false;
}

int64_t Window1::CountValidTriggers() {
  fw::ui::ListBox* sets = lb_Sets();
  int64_t count = 0;
  for (int64_t row = 0; row < sets->RowCount(); ++row) {
    try {
      std::optional<fw::Variant> tag = sets->CellTagAt(row, 1);
      if (tag && tag->Int64Value() >= lumarel::kTriggerAlways) ++count;
    } catch (const std::exception&) {
      // A tag that is no number does not count.
    }
  }
  return count;
}
