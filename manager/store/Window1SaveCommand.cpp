// The Save command: every set stored again from the lists, the empty check, the validation
// of the delays, the write, and what the user is told.
#include <unordered_set>

#include "app/App.h"
#include "editor/Window1.h"
#include "fw/Application.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "store/ConfigurationFile.h"

using namespace store;

void Window1::SaveAllSetsToMemory() {
  fw::ui::ListBox* list = lb_Sets();
  int64_t remembered = list->SelectedRowIndex();
  for (int64_t r = 0; r < list->RowCount(); ++r) {
    list->SetSelectedRowIndex(r);
    SaveCurrentSetItems(list->CellTextAt(r, 0));
  }

  if (mLoginSetsData && mLoginSetsData->HasKey(kLoginSets)) {
    std::vector<std::string> listed;
    std::unordered_set<std::string> exact;
    for (int64_t r = 0; r < list->RowCount(); ++r) {
      listed.push_back(list->CellTextAt(r, 0));
      exact.insert(listed.back());
    }
    fw::Dictionary sets = mLoginSetsData->Value(kLoginSets).DictionaryValue();
    std::vector<std::string> toDrop;
    for (const std::string& key : sets.Keys()) {
      if (exact.count(key)) continue;
      bool found = false;
      for (const std::string& name : listed)
        if (fw::EqualsIgnoreCase(key, name)) {
          found = true;
          break;
        }
      if (!found) toDrop.push_back(key);
    }
    for (const std::string& name : toDrop) {
      sets.Remove(name);
      fw::SystemLog("🗑️ Suppression de : " + name);
    }
  }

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
  SaveAllSetsToMemory();

  fw::ui::ListBox* list = lb_Sets();
  if (list->RowCount() == 0) {
    fw::ui::MessageBox(App().LangFR ? "Aucun ensemble à sauvegarder." : "No sets to save.");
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
      std::string row = fw::Str(j + 1);
      if (App().LangFR)
        errors += "• Ensemble '" + name + "', ligne " + row + " : Le délai ne peut pas être négatif.";
      else
        errors += "• Set '" + name + "', row " + row + " : Delay cannot be negative.";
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
    bool fr = App().LangFR;
    ShowStopDialog(*this, fr ? "Erreurs de validation" : "Validation Errors",
                   std::string(fr ? "Veuillez corriger les erreurs suivantes avant de sauvegarder :"
                                  : "Please correct the following errors before saving:") +
                       fw::EndOfLine() + fw::EndOfLine() + errors);
    return;
  }

  try {
    if (SaveConfigurationToJSON()) {
      App().SavedChange = true;
      UpdateSaveButtonState();
      fw::ui::MessageBox(App().LangFR ? "Configuration sauvegardée avec succès." : "Configuration saved successfully.");
    } else {
      bool fr = App().LangFR;
      ShowStopDialog(*this, fr ? "Erreur de sauvegarde" : "Save Error",
                     fr ? "Échec de la sauvegarde de la configuration." : "Failed to save configuration.");
    }
  } catch (const std::exception& e) {
    bool fr = App().LangFR;
    ShowStopDialog(
        *this, fr ? "Erreur de sauvegarde" : "Save Error",
        std::string(fr ? "Une erreur s'est produite lors de la sauvegarde :" : "An error occurred while saving:") +
            fw::EndOfLine() + fw::EndOfLine() + fw::ExceptionMessage(e));
  }
}
