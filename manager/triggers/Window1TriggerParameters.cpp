// The parameters of the Wi-Fi and GPS triggers: asked for when such a trigger is chosen,
// and edited again by a double press on the set's trigger icon. A double press on a set's
// name starts renaming it in place.
#include <memory>

#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "lumarel/TriggerKind.h"
#include "state/AppState.h"
#include "triggers/MapWindowRequest.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_Inputbox.h"
#include "window/Window1.h"

namespace texts = triggers::texts;

namespace {

// The answer of one network-name question: nothing when cancelled, else the name as the
// dialog gives it (cleaned, not trimmed).
std::optional<std::string> AskNetworkName(const manager::AppState& state, const std::string& prompt,
                                          const std::string& stored) {
  // The picture provider in the state is an optional callable; without one the dialog gets an
  // empty picture, so the question can still be asked.
  fw::ui::Picture icon = state.BundlePicture ? state.BundlePicture("wifi_64") : fw::ui::Picture();
  auto box = fw::ui::Window::Create<Wnd_Inputbox>(icon);
  box->Init(prompt);
  if (!stored.empty()) box->SetInitialValue(stored);
  box->ShowModal();
  // The cancel result is a static member of the dialog class, not of this box, so it is read
  // straight after ShowModal, before another input box could run.
  if (Wnd_Inputbox::Canceled) return std::nullopt;
  return box->EnteredValue;
}

}  // namespace

// The selection handler assigns the trigger only when this returns true; false makes it put the
// menu back on the current trigger. An exception is not caught here and goes up to that handler.
bool Window1::ConfigureTriggerBeforeAdd(const std::string& setName, int64_t triggerIndex) {
  bool fr = State().LangFR;
  if (triggerIndex == lumarel::kTriggerWiFi) {
    std::string stored = GetStoredWiFiSSIDFromData(setName);
    std::optional<std::string> answer = AskNetworkName(State(), texts::kAskSSID.Pick(fr, {setName}), stored);
    if (!answer) return false;
    // The helper hands the name over untrimmed, so trimming comes before the empty test: three
    // blanks are refused, and " Home " is stored as "Home".
    std::string name = fw::Trim(*answer);
    if (name.empty()) {
      fw::ui::MessageBox(texts::kSSIDEmpty.Pick(State().LangFR));
      return false;
    }
    SaveWiFiSSID(setName, name);
    fw::ui::MessageBox(texts::kSSIDSaved.Pick(State().LangFR, {name}));
    State().SavedChange = false;
    return true;
  }
  if (triggerIndex == lumarel::kTriggerGPS) {
    // The map window is modeless, so true comes back before a position has been picked. The set
    // gets its GPS trigger even if the user then cancels the map.
    triggers::ShowMapWindow(triggers::PrepareMapWindow(setName, GetStoredGPSCoordsFromData(setName), fr));
    return true;
  }
  return true;
}

// Asks the same question as ConfigureTriggerBeforeAdd, but for a set that already has the trigger,
// so the row's tag stays untouched. Cancel or a blank name leaves the stored name as it was.
void Window1::EditWiFiSettings(const std::string& setName) {
  try {
    bool fr = State().LangFR;
    std::string stored = GetStoredWiFiSSIDFromData(setName);
    std::optional<std::string> answer = AskNetworkName(State(), texts::kEditSSID.Pick(fr, {setName}), stored);
    if (!answer) return;
    std::string name = fw::Trim(*answer);
    if (name.empty()) {
      fw::ui::MessageBox(texts::kSSIDEmpty.Pick(State().LangFR));
      return;
    }
    SaveWiFiSSID(setName, name);
    // Enabled directly, whatever the Save button's own rules say.
    Btn_SaveItems()->SetEnabled(true);
    // The menu item may be absent, hence the null test before it is enabled along with the button.
    if (auto* item = SaveSetItem()) item->SetEnabled(true);
    fw::ui::MessageBox(texts::kSSIDUpdated.Pick(State().LangFR, {name}));
    State().SavedChange = false;
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur EditWiFiSettings: " + fw::ExceptionMessage(e));
  }
}

void Window1::EditGPSSettings(const std::string& setName) {
  try {
    std::optional<fw::Dictionary> coords = GetStoredGPSCoordsFromData(setName);
    if (!coords) {
      fw::SystemLog("currentCoords = NIL");
    } else {
      // A missing key is logged as "vide" instead of being looked up.
      auto text = [&](const char* key) { return coords->HasKey(key) ? coords->Value(key).StringValue() : "vide"; };
      fw::SystemLog("lat = " + text("latitude"));
      fw::SystemLog("lon = " + text("longitude"));
    }
    // Stored coordinates may be absent here; the window opens all the same. Nothing is saved in
    // this method, because the window stores the position on OK.
    triggers::ShowMapWindow(triggers::PrepareMapWindow(setName, coords, State().LangFR));
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur EditGPSSettings: " + fw::ExceptionMessage(e));
  }
}

void Window1::lb_Sets_DoublePressed(fw::ui::ListBox& sender) {
  try {
    int64_t row = sender.SelectedRowIndex();
    if (row < 0) return;
    // Column 0 holds the set's name and column 1 its trigger; a double press elsewhere does
    // nothing.
    if (mLastClickedColumn == 0) {
      EditSelectedSetName();
      return;
    }
    if (mLastClickedColumn != 1) return;
    // The inner handler keeps a tag that cannot be read as a number apart in the log from failures
    // of the rename step.
    try {
      std::string setName = sender.CellTextAt(row, 0);
      std::optional<fw::Variant> tag = sender.CellTagAt(row, 1);
      if (fw::Trim(setName).empty() || !tag) return;
      int64_t index = tag->Int64Value();
      if (index == lumarel::kTriggerWiFi)
        EditWiFiSettings(setName);
      else if (index == lumarel::kTriggerGPS)
        EditGPSSettings(setName);
      else
        fw::ui::MessageBox(texts::kNoParameters.Pick(State().LangFR));
    } catch (const std::exception& e) {
      fw::SystemLog("Erreur de conversion triggerIndex: " + fw::ExceptionMessage(e));
    }
  } catch (const std::exception& e) {
    fw::SystemLog("Erreur lb_Sets.DoublePressed: " + fw::ExceptionMessage(e));
  }
}
