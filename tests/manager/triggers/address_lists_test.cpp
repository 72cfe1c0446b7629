// The two result lists of the address search, fed by a fake address search on the virtual clock.
#include <gtest/gtest.h>

#include "../app/ShellTestEnv.h"
#include "FakeGeocoder.h"
#include "fw/Clock.h"
#include "fw/ui/Label.h"
#include "fw/ui/ListBox.h"
#include "triggers/AddressSearchLists.h"

namespace {

// Runs the address search and its completer against list and label controls in a hidden window.
// Start and SetQueryFragment pass their text to the fake geocoder, and its prepared answer reaches
// the controls when the virtual clock handles its events. Some steps call SearchFinished or
// DidFailWithError directly to deliver a chosen result without the service. Results are appended
// to what the list already holds, while errors go to a message box for the search and to the label
// for the completer.
class ListsWindow : public fw::ui::Window {
 public:
  ListsWindow() {
    SetVisible(false);
    list = AddControl<fw::ui::ListBox>("ResultList");
    list->SetColumnCount(2);
    label = AddControl<fw::ui::Label>("ErrorLabel");
  }
  // Both pointers are used only while the fixture's w keeps the window, and with it the controls,
  // alive.
  fw::ui::ListBox* list;
  fw::ui::Label* label;
};

// Copies both columns from top to bottom, so one comparison checks texts, order and row count
// together.
std::vector<std::vector<std::string>> Rows(fw::ui::ListBox& l) {
  std::vector<std::vector<std::string>> out;
  for (int64_t r = 0; r < l.RowCount(); ++r) out.push_back({l.CellTextAt(r, 0), l.CellTextAt(r, 1)});
  return out;
}

// Fields such as subLocality and ocean are left unset on purpose, to show that their rows still
// appear with an empty value. Three areas of interest show that each gets its own row.
platform::Place Louvre() {
  platform::Place p;
  p.name = "Louvre";
  p.hasLocation = true;
  p.latitude = 48.8606;
  p.longitude = 2.3376;
  p.thoroughfare = "Rue de Rivoli";
  p.subThoroughfare = "99";
  p.locality = "Paris";
  p.postalCode = "75001";
  p.isoCountryCode = "FR";
  p.country = "France";
  p.areasOfInterest = {"Museum", "Palace", "Garden"};
  return p;
}

class AddressListsTest : public ::testing::Test {
 protected:
  ShellTestEnv env;
  fw::ScopedVirtualClock clock;
  platform::FakeGeocoder geocoder;
  // Declared after geocoder and so destroyed before it: the registration never outlives the fake
  // it refers to.
  platform::ScopedService<platform::Geocoder> use{geocoder};
  std::shared_ptr<ListsWindow> w = fw::ui::Window::Create<ListsWindow>();
};

TEST_F(AddressListsTest, APlaceGivesItsRowsInTheFixedOrder) {
  geocoder.answer.places = {Louvre()};
  triggers::MKLocalSearch search("99 rue de Rivoli");
  search.ResultList = w->list;
  search.Start();
  // The answer arrives as an event on the virtual clock, so the list can be checked only after
  // this call.
  clock->DoEvents(-1);
  // Nineteen rows: a summary with name and position, a heading, and seventeen details, three of
  // them areas of interest.
  std::vector<std::vector<std::string>> expected = {
      {"Louvre", "48.8606/2.3376"},       {"Placemark found:", ""},           {"   name: ", "Louvre"},
      {"   locality: ", "Paris"},         {"   subLocality: ", ""},           {"   thoroughfare: ", "Rue de Rivoli"},
      {"   subThoroughfare: ", "99"},     {"   areasOfInterest: ", "Museum"}, {"   areasOfInterest: ", "Palace"},
      {"   areasOfInterest: ", "Garden"}, {"   inlandWater: ", ""},           {"   ocean: ", ""},
      {"   postalCode: ", "75001"},       {"   administrativeArea: ", ""},    {"   subAdministrativeArea: ", ""},
      {"   ISOcountryCode: ", "FR"},      {"   country: ", "France"},         {"   latitude: ", "48.8606"},
      {"   longitude: ", "2.3376"},
  };
  EXPECT_EQ(Rows(*w->list), expected);
  // The summary row's tag holds the coordinates as numbers, so they need not be parsed from the
  // "48.8606/2.3376" text. The heading row below it has no tag.
  fw::Dictionary tag = w->list->RowTagAt(0)->DictionaryValue();
  EXPECT_EQ(tag.Value("name").StringValue(), "Louvre");
  EXPECT_DOUBLE_EQ(tag.Value("latitude").DoubleValue(), 48.8606);
  EXPECT_FALSE(w->list->HasRowTagAt(1));
  EXPECT_EQ(geocoder.searches, std::vector<std::string>{"99 rue de Rivoli"});

  // A second search adds its rows after the first's; a place without a position has no
  // latitude and longitude rows.
  platform::Place nowhere;
  nowhere.name = "Nowhere";
  platform::GeocodeAnswer second;
  second.places = {nowhere};
  search.SearchFinished(&second, nullptr, fw::Variant());
  // 14 is the 19 rows of the first place less its three areas of interest and its two coordinate
  // rows.
  ASSERT_EQ(w->list->RowCount(), static_cast<int64_t>(expected.size()) + 14);
  EXPECT_EQ(w->list->CellTextAt(static_cast<int64_t>(expected.size()), 0), "Nowhere");
  // Without a position the summary's second column is empty rather than "0/0".
  EXPECT_EQ(w->list->CellTextAt(static_cast<int64_t>(expected.size()), 1), "");
  EXPECT_EQ(w->list->CellTextAt(w->list->RowCount() - 1, 0), "   country: ");
}

TEST_F(AddressListsTest, ErrorsGoToAMessageBoxAfterTheRows) {
  triggers::MKLocalSearch search("x");
  search.ResultList = w->list;
  // Neither places nor an error: nothing at all.
  platform::GeocodeAnswer empty;
  search.SearchFinished(&empty, nullptr, fw::Variant());
  EXPECT_EQ(w->list->RowCount(), 0);
  // A failure without a response: the message box only.
  std::string error = "The address search did not answer in time.";
  // Announced before the call, because the box is shown while SearchFinished runs.
  env.dialogs.ExpectMessageBox(error);
  search.SearchFinished(nullptr, &error, fw::Variant());
  EXPECT_EQ(w->list->RowCount(), 0);
  // Through the service: the error of a refused search.
  geocoder.answer.error = "refused";
  env.dialogs.ExpectMessageBox("refused");
  search.Start();
  clock->DoEvents(-1);
  // One box for the direct failure and one for the refused search, which also proves that the
  // empty answer showed none.
  EXPECT_EQ(env.dialogs.Shown().size(), 2u);
}

TEST_F(AddressListsTest, CompleterAppendsSuggestionsAndShowsFailuresInTheLabel) {
  triggers::MKLocalSearchCompleter completer;
  completer.SuggestionsList = w->list;
  completer.ErrorLabel = w->label;
  // The empty braces are the suggestion's place, filled in below for this one and left at its
  // defaults for the Texas one.
  platform::PlaceSuggestion paris{"Paris", "Île-de-France Region, France", {}};
  paris.place.hasLocation = true;
  paris.place.latitude = 48.85341;
  // Two suggestions share the title "Paris", so only the subtitle tells them apart; both must be
  // listed, in the order given.
  geocoder.suggestions = {paris, {"Paris", "Texas, United States of America", {}}};
  completer.SetQueryFragment("Pari");
  clock->DoEvents(-1);
  EXPECT_EQ(Rows(*w->list), (std::vector<std::vector<std::string>>{{"Paris", "Île-de-France Region, France"},
                                                                   {"Paris", "Texas, United States of America"}}));
  EXPECT_EQ(w->list->RowTagAt(0)->DictionaryValue().Value("subtitle").StringValue(), "Île-de-France Region, France");

  completer.DidFailWithError("The gazetteer cannot be read.");
  EXPECT_EQ(w->label->Text(), "The gazetteer cannot be read.");
  // A failure changes the label only; the two suggestions already listed stay.
  EXPECT_EQ(w->list->RowCount(), 2);
  geocoder.suggestions = {{"Lyon", "Auvergne-Rhône-Alpes, France", {}}};
  completer.SetQueryFragment("Lyo");
  clock->DoEvents(-1);
  // The next successful query clears the old error text.
  EXPECT_EQ(w->label->Text(), "");
  // Two earlier rows plus Lyon: the completer does not empty the list between queries, so a caller
  // wanting only fresh suggestions has to clear it.
  EXPECT_EQ(w->list->RowCount(), 3);
  EXPECT_EQ(w->list->CellTextAt(2, 0), "Lyon");
  EXPECT_EQ(geocoder.suggestQueries, (std::vector<std::string>{"Pari", "Lyo"}));
}

}  // namespace
