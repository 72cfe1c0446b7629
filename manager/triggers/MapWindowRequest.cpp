#include "triggers/MapWindowRequest.h"

#include "fw/Text.h"
#include "triggers/TriggerTexts.h"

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
  request.title = texts::kGPSTitle.Pick(langFR, {setName});
  if (!coords) {
    request.latitudeField = "";
    request.longitudeField = "";
    return request;
  }
  request.initialLatitude = CoordinateText(*coords, "latitude");
  request.initialLongitude = CoordinateText(*coords, "longitude");
  request.latitudeField = FieldText(request.initialLatitude);
  request.longitudeField = FieldText(request.initialLongitude);
  return request;
}

void ShowMapWindow(const MapWindowRequest& request) {
  // The map window (Wnd_GPS, triggers/Wnd_GPS.h) comes with its own change; this is where it
  // is reached, through its accessor, as follows:
  //   if (auto open = fw::ui::ImplicitInstance<class Wnd_GPS>::Current()) open->Close();
  //   std::shared_ptr<class Wnd_GPS> w = Wnd_GPS();  // a new window, built for this set
  //   w->CurrentSetName = request.setName;
  //   w->SetTitle(request.title);
  //   w->InitialLatitudeText = request.initialLatitude;
  //   w->InitialLongitudeText = request.initialLongitude;
  //   if (request.latitudeField) w->TextField_Latitude()->SetText(*request.latitudeField);
  //   if (request.longitudeField) w->TextField_Longitude()->SetText(*request.longitudeField);
  //   w->Show();  // modeless
  // Until then nothing is shown.
  (void)request;
}

}  // namespace triggers
