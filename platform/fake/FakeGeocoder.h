#pragma once
// Scriptable address search for tests. Answers go through fw::CurrentClock().Schedule, so
// they arrive only while events are pumped.
#include <string>
#include <vector>

#include "fw/Clock.h"
#include "platform/Geocoder.h"

namespace platform {

class FakeGeocoder : public Geocoder {
 public:
  // Script.
  GeocodeAnswer answer;                      // what every search gives
  std::vector<PlaceSuggestion> suggestions;  // what every suggestion request gives
  std::string suggestError;
  // Observations.
  std::vector<std::string> searches;
  std::vector<std::string> suggestQueries;

  void Search(const std::string& text, std::function<void(const GeocodeAnswer&)> done) override {
    searches.push_back(text);
    GeocodeAnswer a = answer;
    fw::CurrentClock().Schedule(0, [done, a] { done(a); });
  }
  void Suggest(const std::string& text, int limit,
               std::function<void(const std::vector<PlaceSuggestion>&, const std::string&)> done) override {
    suggestQueries.push_back(text);
    std::vector<PlaceSuggestion> s = suggestions;
    if (static_cast<int>(s.size()) > limit) s.resize(static_cast<size_t>(limit));
    std::string e = suggestError;
    fw::CurrentClock().Schedule(0, [done, s, e] { done(s, e); });
  }
};

}  // namespace platform
