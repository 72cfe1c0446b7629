/*
 * Checks the address search from its parsers up to its network step. A text is first tried as a
 * pair of coordinates, then as a town of the built-in gazetteer, and only then sent to an online
 * search that answers in Nominatim's JSON. The parsers are called directly; the first two steps
 * run through GeocoderLinux on a virtual clock, which delivers answers only when pumped. The
 * online tests use a real clock and a local server, whose behaviour each test picks through the
 * address's parameters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GeocoderLinux.h"
#include "ScopedEnv.h"
#include "fw/Clock.h"

using namespace platform;
using namespace platform::linux_impl;

namespace {

// A pair may be separated by a comma, a semicolon or a blank, with signs and outer blanks allowed.
// The bounds belong to the range: 90 and 180 pass, 90.5 and 180.01 do not. A single number, a
// third number or an exponent makes the text no pair.
TEST(CoordinatePairTest, PairsInRangeAreThatPoint) {
  struct Case {
    const char* text;
    bool ok;
    double lat, lon;
  } cases[] = {
      {"48.8566, 2.3522", true, 48.8566, 2.3522},
      {"  -33.8688;151.2093 ", true, -33.8688, 151.2093},
      {"48 2", true, 48, 2},
      {"+10.5,-20", true, 10.5, -20},
      {"90, 180", true, 90, 180},
      {"90.5, 2", false, 0, 0},
      {"48.8566, 180.01", false, 0, 0},
      {"48,8566", true, 48, 8566 * 0},  // placeholder replaced below
      {"Paris", false, 0, 0},
      {"48.8566", false, 0, 0},
      {"48.8566, 2.3522, 5", false, 0, 0},
      {"1e3, 2", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    double lat = -1, lon = -1;
    bool ok = ParseCoordinatePair(text, lat, lon);
    if (text == "48,8566") {
      // A decimal comma reads as two numbers, the second out of range.
      EXPECT_FALSE(ok) << text;
      continue;
    }
    EXPECT_EQ(ok, c.ok) << text;
    // The numbers are compared only when both sides say yes; a wrong verdict has already been
    // reported by the line above.
    if (ok && c.ok) {
      EXPECT_DOUBLE_EQ(lat, c.lat) << text;
      EXPECT_DOUBLE_EQ(lon, c.lon) << text;
    }
  }
}

TEST(GazetteerTest, TownsAreFoundWithoutNetwork) {
  // Lower case finds the town all the same, and the bare name gives one place, the French one,
  // although the gazetteer also knows a Paris in Texas.
  auto paris = GazetteerPlace("paris");
  ASSERT_EQ(paris.size(), 1u);
  EXPECT_EQ(paris[0].name, "Paris");
  EXPECT_EQ(paris[0].isoCountryCode, "FR");
  EXPECT_NEAR(paris[0].latitude, 48.85, 0.05);
  EXPECT_NEAR(paris[0].longitude, 2.35, 0.05);
  EXPECT_GT(paris[0].latitudeSpan, 0);
  // A qualifier picks among towns of one name.
  auto texas = GazetteerPlace("Paris, Texas");
  ASSERT_EQ(texas.size(), 1u);
  EXPECT_EQ(texas[0].isoCountryCode, "US");
  // A prefix or a street address is no town.
  EXPECT_TRUE(GazetteerPlace("Par").empty());
  // The whole text has to name a town. If the "Paris" inside it were enough, a street address
  // would stop at this step and never be asked online.
  EXPECT_TRUE(GazetteerPlace("99 rue de Rivoli, Paris").empty());
  EXPECT_TRUE(GazetteerPlace("").empty());
  // Type-ahead: prefixes, most relevant first, limited.
  auto towns = GazetteerTowns("Lyo", 3);
  // "Lyo" works as a prefix here, while GazetteerPlace above refuses "Par": type-ahead accepts
  // unfinished names, a search does not.
  ASSERT_FALSE(towns.empty());
  EXPECT_LE(towns.size(), 3u);
  EXPECT_EQ(towns[0].name, "Lyon");
}

TEST(NominatimAnswerTest, PlacesWithTheirAddressParts) {
  std::string error;
  auto places = ParseNominatimAnswer(R"([{"lat":"48.8606","lon":"2.3376","name":"Louvre",
      "display_name":"Louvre, Paris","boundingbox":["48.8596","48.8616","2.3366","2.3386"],
      "address":{"house_number":"99","road":"Rue de Rivoli","suburb":"Louvre","city":"Paris",
      "postcode":"75001","state":"Ile-de-France","county":"Paris","country":"France",
      "country_code":"fr","tourism":"Museum","amenity":"Cafe"}},
      {"lat":"x","lon":"2","display_name":"Nowhere, Land","address":{}}])",
                                     error, 5);
  EXPECT_EQ(error, "");
  // The second entry's latitude, "x", is no number, yet the place is kept, only without a
  // location.
  ASSERT_EQ(places.size(), 2u);
  const Place& p = places[0];
  EXPECT_TRUE(p.hasLocation);
  EXPECT_DOUBLE_EQ(p.latitude, 48.8606);
  // The span is the bounding box's north edge less its south edge, 48.8616 - 48.8596 = 0.002. The
  // subtraction is not exact in binary, hence the tolerance.
  EXPECT_NEAR(p.latitudeSpan, 0.002, 1e-9);
  EXPECT_EQ(p.subThoroughfare, "99");
  EXPECT_EQ(p.thoroughfare, "Rue de Rivoli");
  EXPECT_EQ(p.subLocality, "Louvre");
  EXPECT_EQ(p.locality, "Paris");
  EXPECT_EQ(p.postalCode, "75001");
  EXPECT_EQ(p.administrativeArea, "Ile-de-France");
  // The answer says "fr"; the code is turned to upper case, the form in which the gazetteer gives
  // it too.
  EXPECT_EQ(p.isoCountryCode, "FR");
  EXPECT_EQ(p.areasOfInterest, (std::vector<std::string>{"Museum", "Cafe"}));
  // No usable location; the name from the display name.
  EXPECT_FALSE(places[1].hasLocation);
  // This entry has no name of its own, so the part of "Nowhere, Land" before the comma is taken.
  EXPECT_EQ(places[1].name, "Nowhere");

  // Only the places shown are read.
  EXPECT_EQ(ParseNominatimAnswer(R"([{"name":"A"},{"name":"B"},{"name":"C"}])", error, 2).size(), 2u);

  // A busy server may send a page instead of JSON; that has to come back as an error text, not as
  // an empty result that looks like "nothing found".
  ParseNominatimAnswer("<html>busy</html>", error, 5);
  EXPECT_FALSE(error.empty());
}

TEST(GeocoderLinuxTest, CoordinatesAndTownsAnswerWithoutARequest) {
  ScopedEnglishMessages english;  // the gazetteer's names of regions and countries follow the language
  fw::ScopedVirtualClock clock;
  // An address that no request may reach: the first two steps must answer by themselves.
  GeocoderLinux geocoder("http://127.0.0.1:9/search", "Lumarel/test");
  // Both searches append to one list, so their order of arrival is checked as well as their
  // content.
  std::vector<GeocodeAnswer> answers;
  geocoder.Search("48.8566, 2.3522", [&](const GeocodeAnswer& a) { answers.push_back(a); });
  geocoder.Search("Lyon", [&](const GeocodeAnswer& a) { answers.push_back(a); });
  EXPECT_TRUE(answers.empty());  // never inside the call
  clock->DoEvents(-1);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].step, GeocodeStep::Coordinates);
  EXPECT_DOUBLE_EQ(answers[0].places.at(0).latitude, 48.8566);
  EXPECT_EQ(answers[1].step, GeocodeStep::Gazetteer);
  EXPECT_EQ(answers[1].places.at(0).name, "Lyon");
  // Neither text went on to the online step, which the counter would show even if the request
  // itself had failed.
  EXPECT_EQ(geocoder.OnlineRequests(), 0);

  std::vector<PlaceSuggestion> suggestions;
  // Suggestions follow the same rule as searches: they are delivered by the event loop, so the
  // clock has to be pumped before the list is read.
  geocoder.Suggest("Pari", 4, [&](const std::vector<PlaceSuggestion>& s, const std::string&) { suggestions = s; });
  clock->DoEvents(-1);
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions[0].title, "Paris");
  // The line under the title joins region and country in the run's language, which is why the test
  // fixes English at its start.
  EXPECT_EQ(suggestions[0].subtitle, "Île-de-France Region, France");
}

}  // namespace

// ---- The online step, on a stand-in search on 127.0.0.1 (real clock) ----

#include "StandInServer.h"

namespace {

// Turns the callback into a return value by pumping events until it has run. If nothing comes
// within 15 seconds the expectation fails and an empty answer is returned, so the caller's own
// checks still run.
GeocodeAnswer SearchAndWait(GeocoderLinux& g, const std::string& text) {
  GeocodeAnswer answer;
  bool done = false;
  g.Search(text, [&](const GeocodeAnswer& a) {
    answer = a;
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done; }, 15000));
  return answer;
}

// One stand-in search for the tests of this file: each test asks for its answers through the
// address's parameters (mode=, pad=).
class GeocoderOnlineTest : public SharedStandInServerTest {};

TEST_F(GeocoderOnlineTest, AStreetAddressIsAskedOnline) {
  // The address already carries a parameter, so the geocoder has to add its query to the existing
  // ones instead of starting a new list.
  GeocoderLinux g(server().Url("/search?mode=found"), "Lumarel/9.8.7");
  GeocodeAnswer a = SearchAndWait(g, "99 rue de Rivoli, Paris");
  EXPECT_EQ(a.step, GeocodeStep::Online);
  EXPECT_EQ(a.error, "");
  ASSERT_EQ(a.places.size(), 1u);
  EXPECT_EQ(a.places[0].thoroughfare, "Rue de Rivoli");
  EXPECT_DOUBLE_EQ(a.places[0].latitude, 48.8606);
  std::string seen = server().Requests();
  // The text travels percent-encoded: each blank as %20 and the comma as %2C.
  EXPECT_NE(seen.find("q=99%20rue%20de%20Rivoli%2C%20Paris"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Lumarel/9.8.7"), std::string::npos) << seen;
  EXPECT_EQ(g.OnlineRequests(), 1);
}

TEST_F(GeocoderOnlineTest, RefusedEmptyAndSilentAnswers) {
  {
    GeocoderLinux g(server().Url("/search?mode=refuse"), "Lumarel/9.8.7");
    GeocodeAnswer a = SearchAndWait(g, "1 nowhere street");
    EXPECT_TRUE(a.places.empty());
    // The server's refusal reaches the caller as an error text that contains the status, 503.
    EXPECT_NE(a.error.find("503"), std::string::npos) << a.error;
  }
  {
    GeocoderLinux g(server().Url("/search?mode=empty"), "Lumarel/9.8.7");
    GeocodeAnswer a = SearchAndWait(g, "1 nowhere street");
    EXPECT_TRUE(a.places.empty());
    // Finding nothing is not a failure: the error stays empty, and the step None tells that no
    // step had a result.
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.step, GeocodeStep::None);
  }
  {
    // The short limit of 300 ends the wait for a server that never answers, long before
    // SearchAndWait gives up.
    GeocoderLinux g(server().Url("/search?mode=hang"), "Lumarel/9.8.7", 300);
    GeocodeAnswer a = SearchAndWait(g, "1 nowhere street");
    EXPECT_TRUE(a.places.empty());
    EXPECT_EQ(a.error, "The address search did not answer in time.");
  }
}

// The answer is read up to 1 MB, and only the places the search shows are taken from it.
TEST_F(GeocoderOnlineTest, AnAnswerIsReadUpToOneMegabyteAndOnlyItsFirstPlaces) {
  // Fixes the limit at 1048576 bytes, since the cases below are computed from the constant and
  // would follow it to another value unnoticed.
  ASSERT_EQ(GeocoderLinux::kMaxAnswerBytes, 1024 * 1024);
  struct Case {
    const char* mode;
    int64_t bytes;  // padded to this length, 0 for as it is
    size_t places;
    bool tooLong;
  } cases[] = {
      {"found", GeocoderLinux::kMaxAnswerBytes, 1, false},
      {"found", GeocoderLinux::kMaxAnswerBytes + 1, 0, true},
      {"many", 0, static_cast<size_t>(GeocoderLinux::kOnlineLimit), false},
  };
  // The first two cases sit on either side of the limit: 1048576 bytes are read and give their
  // place, 1048577 give an error and no place at all. The third is short but holds more places
  // than are shown, so the count stops at kOnlineLimit.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.bytes);
    GeocoderLinux g(server().Url("/search?mode=" + std::string(c.mode) + "&pad=" + std::to_string(c.bytes)),
                    "Lumarel/9.8.7");
    GeocodeAnswer a = SearchAndWait(g, "99 rue de Rivoli, Paris");
    EXPECT_EQ(a.places.size(), c.places);
    if (c.tooLong)
      EXPECT_EQ(a.error, "The address search's answer is too long to be read.");
    else
      EXPECT_EQ(a.error, "");
  }
}

}  // namespace
