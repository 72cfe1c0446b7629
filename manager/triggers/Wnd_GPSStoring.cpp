// How editing in the map window ends: OK checks the two coordinate texts and stores them for
// the window's set in the main window's set model; Cancel closes without storing.
#include <exception>
#include <stdexcept>
#include <string>

#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "triggers/CoordinateText.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"
#include "window/Window1.h"

namespace texts = triggers::texts;

namespace {

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : fw::EndOfLine()) + l;
  return out;
}

// A row of the sets list carries the name (letter case ignored).
bool SetIsListed(class Window1& main, const std::string& name) {
  fw::ui::ListBox* sets = main.lb_Sets();
  for (int64_t row = 0; row < sets->RowCount(); ++row)
    if (fw::EqualsIgnoreCase(sets->CellTextAt(row, 0), name)) return true;
  return false;
}

}  // namespace

void Wnd_GPS::Btn_Ok_Pressed() {
  bool fr = LangFR();
  try {
    std::string latitudeText = fw::Trim(TextField_Latitude()->Text());
    std::string longitudeText = fw::Trim(TextField_Longitude()->Text());
    if (latitudeText.empty() || longitudeText.empty()) {
      ShowMessage(texts::kEnterBoth.Pick(fr));
      return;
    }
    if (!triggers::IsDecimalFormat(latitudeText) || !triggers::IsDecimalFormat(longitudeText)) {
      ShowMessage(Lines({texts::kInvalidCoordinates.Pick(fr), texts::kUseDecimal.Pick(fr)}));
      return;
    }
    double latitude = fw::Val(latitudeText);
    double longitude = fw::Val(longitudeText);
    if (latitude < -90 || latitude > 90) {
      ShowMessage(Lines({texts::kLatitudeRange.Pick(fr), texts::kEnteredValue.Pick(fr) + latitudeText}));
      TextField_Latitude()->SetFocus();
      return;
    }
    if (longitude < -180 || longitude > 180) {
      ShowMessage(Lines({texts::kLongitudeRange.Pick(fr), texts::kEnteredValue.Pick(fr) + longitudeText}));
      TextField_Longitude()->SetFocus();
      return;
    }

    if (CurrentSetName.empty()) {
      fw::SystemLog("⚠️ CurrentSetName vide, sauvegarde ignorée");
    } else {
      std::shared_ptr<class Window1> main = fw::ui::ImplicitInstance<class Window1>::Current();
      if (!main || !SetIsListed(*main, CurrentSetName)) {
        // Renamed or removed while this window was open: a position stored under a name that
        // no row carries would be lost at the next save.
        fw::SystemLog("⚠️ Jeu introuvable, coordonnées GPS non sauvegardées: " + CurrentSetName);
        ShowMessage(texts::kSetGone.Pick(fr) + CurrentSetName);
      } else {
        try {
          main->SaveGPSCoords(CurrentSetName, latitudeText, longitudeText);
          // The store logs its own failures and reports none: what it holds now decides.
          auto stored = main->GetStoredGPSCoordsFromData(CurrentSetName);
          if (!stored || stored->Value("latitude").StringValue() != latitudeText ||
              stored->Value("longitude").StringValue() != longitudeText)
            throw std::runtime_error("les coordonnées n'ont pas été enregistrées pour " + CurrentSetName);
          fw::SystemLog("✅ Coordonnées GPS sauvegardées pour: " + CurrentSetName);
          main->Btn_SaveItems()->SetEnabled(true);
          main->State().SavedChange = false;
          main->UpdateSaveButtonState();
          fw::SystemLog("✅ Boutons de sauvegarde activés");
          ShowMessage(Lines({texts::kSaved.Pick(fr), texts::kSavedLatitude.Pick(fr) + latitudeText,
                             texts::kSavedLongitude.Pick(fr) + longitudeText}));
        } catch (const std::exception& e) {
          fw::SystemLog(std::string("❌ Erreur lors de la sauvegarde GPS: ") + e.what());
          ShowMessage(texts::kSaveError.Pick(LangFR()));
        }
      }
    }
    Close();
  } catch (const std::exception&) {
    ShowMessage(Lines({texts::kInvalidCoordinates.Pick(fr), texts::kUseDecimal.Pick(fr)}));
  }
}

void Wnd_GPS::Btn_Cancel_Pressed() { Close(); }

bool Wnd_GPS::LangFR() const {
  // The main window's state; French until there is one, as at start.
  std::shared_ptr<class Window1> main = fw::ui::ImplicitInstance<class Window1>::Current();
  return main ? main->State().LangFR : true;
}
