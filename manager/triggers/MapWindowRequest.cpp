/*
 * Prepares and opens the map window for one set's stored position. PrepareMapWindow only computes
 * texts, and ShowMapWindow then applies them to a window. The two field texts are optional: an
 * empty string clears the field, while no value leaves it untouched.
 */
#include "triggers/MapWindowRequest.h"

#include <memory>

#include "fw/Text.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"

namespace triggers {

namespace {

// A stored coordinate's text; "vide" when the key is missing.
std::string CoordinateText(const fw::Dictionary& coords, const char* key) {
  return coords.HasKey(key) ? coords.Value(key).StringValue() : "vide";
}

std::optional<std::string> FieldText(const std::string& stored) {
  if (stored.empty() || fw::EqualsIgnoreCase(stored, "vide")) return std::nullopt;
  return stored;
}

}  // namespace

MapWindowRequest PrepareMapWindow(const std::string& setName, const std::optional<fw::Dictionary>& coords,
                                  bool langFR) {
  MapWindowRequest request;
  request.setName = setName;
  request.title = texts::kTitleForSet.Pick(langFR) + setName;
  if (!coords) {
    // Set to empty rather than left without a value, so ShowMapWindow does write to the fields and
    // blanks them.
    request.latitudeField = "";
    request.longitudeField = "";
    return request;
  }
  request.initialLatitude = CoordinateText(*coords, "latitude");
  request.initialLongitude = CoordinateText(*coords, "longitude");
  // With latitude "48.8566" and no longitude key, the latitude field gets "48.8566", while the
  // initial longitude is "vide" and its field is left alone.
  request.latitudeField = FieldText(request.initialLatitude);
  request.longitudeField = FieldText(request.initialLongitude);
  return request;
}

void ShowMapWindow(const MapWindowRequest& request) {
  // A window open for another set (or this one) gives way, with what was picked in it.
  if (std::shared_ptr<class Wnd_GPS> open = fw::ui::ImplicitInstance<class Wnd_GPS>::Current()) open->Close();
  // This calls the function Wnd_GPS, which hides the class of the same name; hence the "class"
  // keyword wherever the type is meant.
  std::shared_ptr<class Wnd_GPS> window = Wnd_GPS();
  window->CurrentSetName = request.setName;
  window->SetTitle(request.title);
  window->InitialLatitudeText = request.initialLatitude;
  window->InitialLongitudeText = request.initialLongitude;
  if (request.latitudeField) window->TextField_Latitude()->SetText(*request.latitudeField);
  if (request.longitudeField) window->TextField_Longitude()->SetText(*request.longitudeField);
  // Comes last, because the window's activation reads the initial texts set above.
  window->Show();
}

}  // namespace triggers
