#pragma once
// How the map window is prepared for one set's GPS position: the set it stores under, its
// title, the initial texts its activation reads and the texts of its two fields.
#include <optional>
#include <string>

#include "fw/Variant.h"

namespace triggers {

struct MapWindowRequest {
  std::string setName;           // the window's CurrentSetName
  std::string title;             // "Coordonnées GPS - " / "GPS Coordinates - " + the set name
  std::string initialLatitude;   // InitialLatitudeText
  std::string initialLongitude;  // InitialLongitudeText
  // The texts of TextField_Latitude and TextField_Longitude; nothing: the field is left alone.
  std::optional<std::string> latitudeField;
  std::optional<std::string> longitudeField;
};

// The request for a set and its stored position (nothing: none). A stored text that is
// empty or "vide" (any letter case) is handed over as the initial text but leaves its field
// alone; with no stored position both initial texts and both fields are empty.
MapWindowRequest PrepareMapWindow(const std::string& setName, const std::optional<fw::Dictionary>& coords, bool langFR);

// Closes the open map window, if any, and shows a new one, modeless, prepared as asked.
void ShowMapWindow(const MapWindowRequest& request);

}  // namespace triggers
