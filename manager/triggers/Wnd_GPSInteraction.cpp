// The map window while it is open: the region events that keep the coordinate fields on the
// map's centre, the double click that puts the pin, typed coordinates, the address search
// and the user's own position.
#include <cmath>
#include <exception>
#include <string>

#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "fw/ui/Dialogs.h"
#include "triggers/CoordinateText.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"

namespace texts = triggers::texts;
using triggers::DecimalText;

// Being static, this outlives the window: once one map has been centred on an unrequested
// position, maps opened later are not.
bool Wnd_GPS::hasBeenCentered = false;

// Dragging the map thus changes the coordinates shown, replacing typed ones. Setting the text is
// not a key press, so the apply button keeps its state.
void Wnd_GPS::Map_regionDidChangeAnimated(bool) {
  fw::ui::MapCoordinate center = Map()->Region().center;
  TextField_Latitude()->SetText(DecimalText(center.latitude));
  TextField_Longitude()->SetText(DecimalText(center.longitude));
}

// Only writes the centre to the log; the fields are filled once the region has changed.
void Wnd_GPS::Map_regionWillChangeAnimated(bool) {
  try {
    fw::ui::MapCoordinate center = Map()->CenterCoordinate();
    fw::SystemLog("TextFields mis à jour depuis la carte: " + DecimalText(center.latitude) + ", " +
                  DecimalText(center.longitude));
  } catch (const std::exception& e) {
    fw::SystemLog(std::string("Erreur lors de la synchronisation: ") + e.what());
  }
}

bool Wnd_GPS::Map_MouseDown(int64_t x, int64_t y, int64_t button) {
  uint64_t now = static_cast<uint64_t>(fw::Ticks());
  // Two presses count as a double click when less than 30 ticks apart: after a press at 1000, one
  // at 1020 qualifies and one at 1030 does not.
  if (button == 0 && now - LastClickTime < static_cast<uint64_t>(kDoubleClickTicks)) {
    fw::ui::MapCoordinate c = Map()->ConvertPointToCoordinate({static_cast<double>(x), static_cast<double>(y)});
    // A point the map cannot convert may come back as NaN; it is turned into 0, which the next
    // test rejects, so no pin is placed.
    double latitude = std::isnan(c.latitude) ? 0 : c.latitude;
    double longitude = std::isnan(c.longitude) ? 0 : c.longitude;
    if (latitude != 0 && longitude != 0) {
      TextField_Latitude()->SetText(DecimalText(latitude));
      TextField_Longitude()->SetText(DecimalText(longitude));
      AddGPSPin(latitude, longitude, texts::kSelectedPosition.Pick(LangFR()));
      return true;
    }
  }
  LastClickTime = now;
  return false;
}

void Wnd_GPS::TextField_Latitude_KeyUp(const std::string&) {
  if (!Btn_ApplyCoord()->Enabled()) Btn_ApplyCoord()->SetEnabled(true);
}

void Wnd_GPS::TextField_Longitude_KeyUp(const std::string&) {
  if (!Btn_ApplyCoord()->Enabled()) Btn_ApplyCoord()->SetEnabled(true);
}

void Wnd_GPS::Btn_ApplyCoord_Pressed() {
  updateMapFromTextFields();
  // Disabled again whether or not the typed values were accepted; the next key released in either
  // field brings it back.
  Btn_ApplyCoord()->SetEnabled(false);
}

void Wnd_GPS::updateMapFromTextFields() {
  try {
    std::string latitudeText = fw::Trim(TextField_Latitude()->Text());
    std::string longitudeText = fw::Trim(TextField_Longitude()->Text());
    // With one field blank there is no point to show, so map and pin stay as they are.
    if (latitudeText.empty() || longitudeText.empty()) return;
    double latitude = fw::Val(latitudeText);
    double longitude = fw::Val(longitudeText);
    if (!isValidCoordinate(latitude, longitude)) {
      fw::SystemLog("Coordonnées invalides: " + latitudeText + ", " + longitudeText);
      return;
    }
    // The map is moved before the pin is placed because AddGPSPin ignores the point 0, 0. That
    // point passes the range check, so the map still goes there, without a pin.
    CenterMap(latitude, longitude, kDefaultSpan);
    AddGPSPin(latitude, longitude, CurrentSetName);
    fw::SystemLog("Carte mise à jour depuis les TextFields: " + DecimalText(latitude) + ", " + DecimalText(longitude));
  } catch (const std::exception& e) {
    fw::SystemLog(std::string("Erreur lors de la mise à jour de la carte: ") + e.what());
  }
}

// The limits themselves are valid: latitude 90 passes, 90.5 does not. The first value out of range
// is logged and ends the check.
bool Wnd_GPS::isValidCoordinate(double latitude, double longitude) {
  if (latitude < -90 || latitude > 90) {
    fw::SystemLog("Latitude invalide: " + DecimalText(latitude));
    return false;
  }
  if (longitude < -180 || longitude > 180) {
    fw::SystemLog("Longitude invalide: " + DecimalText(longitude));
    return false;
  }
  return true;
}

bool Wnd_GPS::addressTextField_KeyDown(const std::string& key) {
  if (!key.empty() && (key[0] == '\r' || key[0] == '\x03')) {
    searchAddress();
    // True keeps Return from going further, so a search does not also press the default OK button.
    return true;
  }
  return false;
}

void Wnd_GPS::SearchButton_Pressed() { searchAddress(); }

void Wnd_GPS::searchAddress() {
  // The property is filled by Map_Open; a search before that has no map to work on and throws.
  if (!MapView) throw fw::NilObject();
  MapView->ShowAddress(addressTextField()->Text());
}

void Wnd_GPS::Btn_MyLocation_Pressed() {
  try {
    // Raised before the map starts showing the location, so that a position reported from then on
    // counts as the answer to this press.
    userRequestedLocation = true;
    fw::ui::MapView* map = Map();
    map->RemoveAllAnnotations();
    fw::SystemLog("📍 Pins GPS supprimés pour éviter le doublon avec la position utilisateur");
    map->SetShowsUserLocation(true);
    if (map->UserLocation()) {
      CenterMap(map->UserLocation()->latitude, map->UserLocation()->longitude, kUserSpan);
      // The request is already answered, so the flag is dropped; left up, the next reported
      // position would recentre the map.
      userRequestedLocation = false;
      fw::SystemLog("Position immédiatement disponible, carte centrée");
    } else {
      fw::SystemLog("Position en cours de récupération, attente...");
    }
  } catch (const std::exception& e) {
    ShowMessage(std::string(texts::kLocationAccessError) + e.what());
    userRequestedLocation = false;
  }
}

void Wnd_GPS::Map_didUpdateUserLocation(const fw::ui::MapCoordinate& location) {
  // A requested position wins and uses the closer span, 0.005. An unrequested one moves the map
  // only once per program run, at 0.01, and later reports leave the user's view alone.
  if (userRequestedLocation) {
    CenterMap(location.latitude, location.longitude, kUserSpan);
    userRequestedLocation = false;
    fw::SystemLog("Carte centrée sur position utilisateur: " + DecimalText(location.latitude) + ", " +
                  DecimalText(location.longitude));
  } else if (!hasBeenCentered) {
    CenterMap(location.latitude, location.longitude, kDefaultSpan);
    hasBeenCentered = true;
  }
}

void Wnd_GPS::Map_didFailToLocateUserWithError(const std::string& error) {
  // Ends the pending request, so a position arriving later is not mistaken for its answer.
  userRequestedLocation = false;
  bool fr = LangFR();
  ShowMessage(texts::kLocateFailed.Pick(fr) + error);
  fw::SystemLog(texts::kLocateFailedLog.Pick(fr) + error);
}
