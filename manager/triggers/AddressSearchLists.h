#pragma once
// Two small helpers that turn the address search's answers into list-box rows; no window of
// the Manager makes them (the map window's search goes through the map's own look-up).
//
// MKLocalSearch: a place and address search for one text. Start() asks the platform's address
// search; SearchFinished writes each place into ResultList (a first row with the name and the
// position, tagged with the place, then "Placemark found:" and one row per address part) and
// shows the error, when there is one, in a message box.
//
// MKLocalSearchCompleter: the type-ahead over the gazetteer. Setting the query fragment asks
// for suggestions; DidUpdateResults appends one row per suggestion (title, subtitle; tagged
// with the suggestion) to SuggestionsList and empties ErrorLabel; DidFailWithError writes the
// failure into ErrorLabel.
//
// A place or suggestion tag is a dictionary of its texts ("name", "locality", ... or
// "title", "subtitle") and, when the position is known, "latitude" and "longitude" (numbers).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Variant.h"
#include "fw/ui/Label.h"
#include "fw/ui/ListBox.h"
#include "platform/Geocoder.h"

namespace triggers {

class MKLocalSearch {
 public:
  explicit MKLocalSearch(std::string query);
  ~MKLocalSearch();

  // Where the results go; nothing is written while it is not set.
  fw::ui::ListBox* ResultList = nullptr;

  // Starts the search; SearchFinished follows on the event loop, unless cancelled first.
  void Start();
  void cancel();

  // The answer: the response (null when none came) and the error (null when none).
  void SearchFinished(const platform::GeocodeAnswer* response, const std::string* error, const fw::Variant& tag);

 private:
  std::string query_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class MKLocalSearchCompleter {
 public:
  MKLocalSearchCompleter();
  ~MKLocalSearchCompleter();

  fw::ui::ListBox* SuggestionsList = nullptr;
  fw::ui::Label* ErrorLabel = nullptr;

  static constexpr int kLimit = 10;
  // Asks for the suggestions of the text; DidUpdateResults or DidFailWithError follows.
  void SetQueryFragment(const std::string& text);
  void cancel();
  // The suggestions of the last update; none before the first.
  const std::optional<std::vector<platform::PlaceSuggestion>>& results() const { return results_; }

  void DidFailWithError(const std::string& error);
  void DidUpdateResults();

 private:
  std::optional<std::vector<platform::PlaceSuggestion>> results_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The tag of a place's first row.
fw::Dictionary PlaceTag(const platform::Place& place);

}  // namespace triggers
