/*
 * Turns geocoder answers into list-box rows, for a full search and for type-ahead suggestions, and
 * packs each place into a dictionary that tags its first row. Start() and SetQueryFragment() hand
 * the platform's Geocoder a callback holding a weak token. The callback goes on to the methods
 * that write the rows only while that token is alive, so cancel() and the destructors silence
 * answers still to come. The list and label pointers are not owned here and must stay valid while
 * an answer is pending.
 */
#include "triggers/AddressSearchLists.h"

#include "fw/ui/Dialogs.h"
#include "platform/Service.h"
#include "triggers/CoordinateText.h"

namespace triggers {

namespace {

// The address parts in row order, before and after the areas of interest.
struct Part {
  const char* label;
  const char* key;
  // A pointer to member, so one loop can read a different text of the place for each table entry.
  std::string platform::Place::*field;
};
const Part kBefore[] = {{"   name: ", "name", &platform::Place::name},
                        {"   locality: ", "locality", &platform::Place::locality},
                        {"   subLocality: ", "subLocality", &platform::Place::subLocality},
                        {"   thoroughfare: ", "thoroughfare", &platform::Place::thoroughfare},
                        {"   subThoroughfare: ", "subThoroughfare", &platform::Place::subThoroughfare}};
// An entry added to either table gives both a tag key in PlaceTag and a row in SearchFinished.
const Part kAfter[] = {{"   inlandWater: ", "inlandWater", &platform::Place::inlandWater},
                       {"   ocean: ", "ocean", &platform::Place::ocean},
                       {"   postalCode: ", "postalCode", &platform::Place::postalCode},
                       {"   administrativeArea: ", "administrativeArea", &platform::Place::administrativeArea},
                       {"   subAdministrativeArea: ", "subAdministrativeArea", &platform::Place::subAdministrativeArea},
                       {"   ISOcountryCode: ", "ISOcountryCode", &platform::Place::isoCountryCode},
                       {"   country: ", "country", &platform::Place::country}};

}  // namespace

fw::Dictionary PlaceTag(const platform::Place& place) {
  fw::Dictionary d;
  for (const auto& p : kBefore) d.SetValue(p.key, place.*p.field);
  for (const auto& p : kAfter) d.SetValue(p.key, place.*p.field);
  fw::List areas;
  for (const auto& a : place.areasOfInterest) areas.Add(a);
  d.SetValue("areasOfInterest", areas);
  // Without a position the two keys are left out, so a reader can tell an unknown position from a
  // real 0/0.
  if (place.hasLocation) {
    d.SetValue("latitude", place.latitude);
    d.SetValue("longitude", place.longitude);
  }
  return d;
}

MKLocalSearch::MKLocalSearch(std::string query) : query_(std::move(query)) {}

MKLocalSearch::~MKLocalSearch() { *alive_ = false; }

void MKLocalSearch::Start() {
  std::weak_ptr<bool> token = alive_;
  platform::Get<platform::Geocoder>().Search(query_, [this, token](const platform::GeocodeAnswer& answer) {
    if (!token.lock() || !*token.lock()) return;
    // Without an error the answer is passed on even when it holds no places. With an error, places
    // that came along are still passed, so rows and message both appear; otherwise the response is
    // null.
    if (answer.error.empty()) {
      SearchFinished(&answer, nullptr, fw::Variant());
    } else {
      std::string error = answer.error;
      SearchFinished(answer.places.empty() ? nullptr : &answer, &error, fw::Variant());
    }
  });
}

void MKLocalSearch::cancel() {
  *alive_ = false;
  // The new token lets a later Start() be heard, while callbacks of earlier calls still refer to
  // the old one.
  alive_ = std::make_shared<bool>(true);
}

void MKLocalSearch::SearchFinished(const platform::GeocodeAnswer* response, const std::string* error,
                                   const fw::Variant&) {
  if (response && ResultList) {
    fw::ui::ListBox& list = *ResultList;
    for (const auto& place : response->places) {
      std::string position =
          place.hasLocation ? DecimalText(place.latitude) + "/" + DecimalText(place.longitude) : std::string();
      list.AddRow(std::vector<std::string>{place.name, position});
      // Must come right after the AddRow it belongs to, since it tags the last added row; the
      // detail rows below carry no tag.
      list.SetRowTagAt(list.LastAddedRowIndex(), PlaceTag(place));
      list.AddRow("Placemark found:");
      // A place with a position and two areas of interest takes 18 rows: 2 above, 5 here, 2 areas,
      // 7 more parts and 2 coordinates.
      for (const auto& p : kBefore) list.AddRow(std::vector<std::string>{p.label, place.*p.field});
      for (const auto& a : place.areasOfInterest) list.AddRow(std::vector<std::string>{"   areasOfInterest: ", a});
      for (const auto& p : kAfter) list.AddRow(std::vector<std::string>{p.label, place.*p.field});
      if (place.hasLocation) {
        list.AddRow(std::vector<std::string>{"   latitude: ", DecimalText(place.latitude)});
        list.AddRow(std::vector<std::string>{"   longitude: ", DecimalText(place.longitude)});
      }
    }
  }
  if (error) fw::ui::MessageBox(*error);
}

MKLocalSearchCompleter::MKLocalSearchCompleter() = default;

MKLocalSearchCompleter::~MKLocalSearchCompleter() { *alive_ = false; }

void MKLocalSearchCompleter::SetQueryFragment(const std::string& text) {
  std::weak_ptr<bool> token = alive_;
  platform::Get<platform::Geocoder>().Suggest(
      text, kLimit, [this, token](const std::vector<platform::PlaceSuggestion>& s, const std::string& error) {
        auto alive = token.lock();
        if (!alive || !*alive) return;
        // A failure returns before results_ is touched, so results() keeps the last suggestions
        // received. An empty list without an error does replace them.
        if (!error.empty()) return DidFailWithError(error);
        results_ = s;
        DidUpdateResults();
      });
}

void MKLocalSearchCompleter::cancel() {
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
}

void MKLocalSearchCompleter::DidFailWithError(const std::string& error) {
  if (ErrorLabel) ErrorLabel->SetText(error);
}

void MKLocalSearchCompleter::DidUpdateResults() {
  if (results_ && SuggestionsList) {
    for (const auto& s : *results_) {
      SuggestionsList->AddRow(std::vector<std::string>{s.title, s.subtitle});
      fw::Dictionary tag = PlaceTag(s.place);
      tag.SetValue("title", s.title);
      tag.SetValue("subtitle", s.subtitle);
      SuggestionsList->SetRowTagAt(SuggestionsList->LastAddedRowIndex(), tag);
    }
  }
  // Runs even when no list is set, so an earlier failure text does not outlast a successful
  // answer.
  if (ErrorLabel) ErrorLabel->SetText("");
}

}  // namespace triggers
