#pragma once
// Finding places from a free text: a coordinate pair ("48.8566, 2.3522") is that point;
// else a town of the offline gazetteer whose name the text gives; else the online address
// search. The first step that answers wins. Type-ahead suggestions come from the gazetteer.
// Answers are delivered on the event thread, while events are pumped, never inside the call.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// One place found, with the parts of its address that are known ("" otherwise).
struct Place {
  std::string name;
  bool hasLocation = false;
  double latitude = 0;
  double longitude = 0;
  // What to show around it, in degrees; 0 when the source gives no extent.
  double latitudeSpan = 0;
  double longitudeSpan = 0;
  std::string thoroughfare;     // street
  std::string subThoroughfare;  // house number
  std::string locality;         // town
  std::string subLocality;      // district
  std::string postalCode;
  std::string administrativeArea;     // state, region
  std::string subAdministrativeArea;  // county, department
  std::string isoCountryCode;         // upper case, e.g. "FR"
  std::string country;
  std::string inlandWater;
  std::string ocean;
  std::vector<std::string> areasOfInterest;
};

enum class GeocodeStep { None, Coordinates, Gazetteer, Online };

struct GeocodeAnswer {
  std::vector<Place> places;  // best first; empty when nothing was found
  GeocodeStep step = GeocodeStep::None;
  std::string error;  // why the search failed ("" when it ran, found or not)
};

struct PlaceSuggestion {
  std::string title;     // the town
  std::string subtitle;  // its region and country
  Place place;
};

class Geocoder {
 public:
  virtual ~Geocoder() = default;
  // Looks the text up; `done` runs once, later, on the event thread.
  virtual void Search(const std::string& text, std::function<void(const GeocodeAnswer&)> done) = 0;
  // Towns of the gazetteer whose names start with the text, most populous first, at most
  // `limit`; `done` runs once, later, on the event thread, with an error text when the
  // gazetteer cannot be read.
  virtual void Suggest(const std::string& text, int limit,
                       std::function<void(const std::vector<PlaceSuggestion>&, const std::string& error)> done) = 0;
};

}  // namespace platform
