// The map window: its form, opening and activation, the pin, the map interaction and OK and
// Cancel, on fake tiles, a fake address search and a fake location service, on the virtual
// clock.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../store/StoreTestSupport.h"
#include "FakeGeocoder.h"
#include "FakeLocation.h"
#include "FakeMapTiles.h"
#include "FakeWiFiPower.h"
#include "fw/Clock.h"
#include "triggers/CoordinateText.h"
#include "triggers/Wnd_GPS.h"

// Drives the map window by pressing its controls, clicking its map and raising its activation,
// then checks the fields, the map, the log, the message boxes and the stored data. A peer with
// static accessors reaches the window's private members, and a fixture installs the fakes and the
// virtual clock before a window opens. The usual path is to hand over a set name and initial
// texts, activate, let the animated move end, act, and advance the clock again. That order matters
// because region changes write the map's centre into the coordinate fields. The once-per-run
// centring flag outlives a window, so tests that depend on it set it first.
class Wnd_GPSTestPeer {
 public:
  // Raises the activation by a direct call, so a test decides when it happens. The word class is
  // needed in these signatures because a function named Wnd_GPS hides the class of the same name.
  static void Activate(class Wnd_GPS& w) { w.Event_Activated(); }
  // Handed out by reference, so a test can set the flag as well as read it.
  static bool& userRequestedLocation(class Wnd_GPS& w) { return w.userRequestedLocation; }
  static uint64_t LastClickTime(class Wnd_GPS& w) { return w.LastClickTime; }
  static fw::ui::PushButton* Btn_ApplyCoord(class Wnd_GPS& w) { return w.Btn_ApplyCoord(); }
  static fw::ui::Label* Label1(class Wnd_GPS& w) { return w.Label1(); }
  static fw::ui::Label* Label2(class Wnd_GPS& w) { return w.Label2(); }
  // A static member, shared by successive windows and by tests run in the same process. Before ::
  // the name lookup ignores functions, so the word class is not needed here.
  static bool& hasBeenCentered() { return Wnd_GPS::hasBeenCentered; }
};

namespace {

using Peer = Wnd_GPSTestPeer;

class GPSWindowTest : public StoreTest {
 protected:
  // The locale goes on to StoreTest. French is the default, and GPSWindowTestEN passes the English
  // one.
  explicit GPSWindowTest(const std::string& locale = "fr_FR.UTF-8") : StoreTest(locale) {}
  void SetUp() override {
    tiles.bytes = "";  // every tile fails: the graticule
    main = OpenWindow();
    // OK accepts a position only for a set that is still listed, so the tests need this row.
    AddSetRow(*main, "Set A", fw::Variant(int64_t{4}));
    // Drops what opening the main window and adding the row may have logged, so tests can compare
    // whole lists of log lines.
    log.Clear();
  }
  // The windows end before the fakes they use.
  void TearDown() override { CloseWindows(); }
  // The window as the trigger step leaves it for a set, then activated.
  std::shared_ptr<class Wnd_GPS> OpenFor(const std::string& set, const std::string& lat = "",
                                         const std::string& lon = "") {
    // Gives back the window already open, if there is one. A test that wants a fresh window must
    // close the old one first.
    auto w = Wnd_GPS();
    w->CurrentSetName = set;
    w->InitialLatitudeText = lat;
    w->InitialLongitudeText = lon;
    // The activation reads the set name and the two initial texts, so they have to be in place
    // before this call.
    Peer::Activate(*w);
    // The fields receive the new centre when the animated move ends. Without this wait a test
    // would still read the texts from before the move.
    Settle();
    return w;
  }
  // Lets animated moves end and pending answers arrive.
  void Settle() { clock->DoEvents(fw::ui::MapView::kAnimationMs + 50); }
  // Turns ticks of a sixtieth of a second into milliseconds, rounded up so that the full number of
  // ticks has passed. For 29 ticks, 29059 / 60 gives 484 ms; rounding down would give 483 ms,
  // which is only 28.98 ticks.
  void AdvanceTicks(int64_t ticks) { clock->Advance((ticks * 1000 + 59) / 60); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& r : dialogs.Shown()) out.push_back(r.message);
    return out;
  }
  static std::string Lines(const std::string& a, const std::string& b) { return a + fw::EndOfLine() + b; }

  // Members are destroyed in reverse order of declaration. The clock comes first and outlives the
  // rest, and each fake stands before the scoped service that refers to it, so it is still there
  // when the service is withdrawn.
  fw::ScopedVirtualClock clock;
  platform::FakeMapTiles tiles;
  platform::ScopedService<platform::MapTileService> tileService{tiles};
  platform::FakeGeocoder geocoder;
  platform::ScopedService<platform::Geocoder> geocoderService{geocoder};
  platform::FakeLocationService location;
  platform::ScopedService<platform::LocationService> locationService{location};
  platform::FakeWiFiPowerService wifiPower;
  platform::ScopedService<platform::WiFiPowerService> wifiPowerService{wifiPower};
  // Declared last, so this reference to the main window is released before the services and the
  // clock go.
  std::shared_ptr<class Window1> main;
};

class GPSWindowTestEN : public GPSWindowTest {
 protected:
  GPSWindowTestEN() : GPSWindowTest("en_US.UTF-8") {}
};

// ---- Form -------------------------------------------------------------------------------

TEST_F(GPSWindowTest, OneWindowAtATimeAndAClosedOneIsNeverReused) {
  // This pointer keeps the closed window's object alive to the end of the test. The comparison
  // with the second window therefore can't be fooled by a new object at a reused address.
  auto w = OpenFor("Set A", "45.5", "4.25");
  // While the window is open, a second call yields the same object instead of opening another.
  EXPECT_EQ(Wnd_GPS(), w);
  EXPECT_EQ(fw::ui::Window::OpenWindows().size(), 2u);  // the main window and this one
  w->Btn_Cancel()->Press();
  EXPECT_TRUE(w->IsClosed());
  auto again = Wnd_GPS();
  EXPECT_NE(again, w);
  EXPECT_EQ(again->CurrentSetName, "");
  EXPECT_EQ(again->InitialLatitudeText, "");
  EXPECT_EQ(again->TextField_Latitude()->Text(), "");  // until the default region is shown
  EXPECT_EQ(again->TextField_Longitude()->Text(), "");
  EXPECT_FALSE(Peer::Btn_ApplyCoord(*again)->Enabled());
  EXPECT_EQ(again->SegmentedControl1()->SelectedSegmentIndex(), 0);
  EXPECT_EQ(again->Map()->Type(), fw::ui::MapType::Standard);
}

TEST_F(GPSWindowTest, FormSettingsControlsAndFrenchTexts) {
  // The window is opened but not activated, so the title is still the general one. The activation
  // is what puts the set name into it.
  auto w = Wnd_GPS();
  EXPECT_EQ(w->Width(), 670);
  EXPECT_EQ(w->Height(), 570);
  EXPECT_FALSE(w->Resizable());
  EXPECT_FALSE(w->HasMinimizeButton());
  EXPECT_FALSE(w->HasMaximizeButton());
  EXPECT_FALSE(w->HasFullScreenButton());
  EXPECT_TRUE(w->HasCloseButton());
  EXPECT_EQ(w->Title(), "Localisation GPS");

  struct Frame {
    const char* name;
    int64_t left, top, width, height;
  };
  // The rows stand in the order in which Controls() lists the controls, because the loop below
  // pairs them by index.
  const Frame frames[] = {{"Map", 20, 52, 630, 354},
                          {"addressTextField", 20, 20, 423, 22},
                          {"SegmentedControl1", 20, 418, 375, 24},  // sized to its three segments
                          {"Btn_Ok", 525, 523, 120, 20},
                          {"Btn_Cancel", 393, 523, 120, 20},
                          {"TextField_Latitude", 20, 489, 150, 22},
                          {"TextField_Longitude", 182, 489, 150, 22},
                          {"Btn_MyLocation", 460, 422, 190, 20},
                          {"SearchButton", 455, 20, 190, 20},
                          {"Btn_ApplyCoord", 20, 523, 312, 20},
                          {"Label1", 20, 464, 150, 20},
                          {"Label2", 182, 464, 150, 20}};
  auto controls = w->Controls();
  // Has to stop the test on failure: with more controls than rows, the loop would read past the
  // end of frames.
  ASSERT_EQ(controls.size(), 12u);
  for (size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(frames[i].name);
    EXPECT_EQ(controls[i]->Name(), frames[i].name);
    EXPECT_EQ(controls[i]->Left(), frames[i].left);
    EXPECT_EQ(controls[i]->Top(), frames[i].top);
    EXPECT_EQ(controls[i]->Width(), frames[i].width);
    EXPECT_EQ(controls[i]->Height(), frames[i].height);
    // Tab order must rise strictly along the list. The first control has no predecessor to compare
    // with.
    if (i > 0) {
      EXPECT_GT(controls[i]->TabIndex(), controls[i - 1]->TabIndex());
    }
  }
  EXPECT_FALSE(Peer::Label1(*w)->AllowFocus());
  EXPECT_EQ(Peer::Label1(*w)->FontSize(), 10);
  EXPECT_EQ(Peer::Label2(*w)->FontSize(), 10);
  EXPECT_EQ(Peer::Label1(*w)->Text(), "Latitude");
  EXPECT_EQ(w->Btn_Ok()->FontSize(), 0);
  EXPECT_TRUE(w->Btn_Cancel()->Cancel());
  EXPECT_TRUE(w->Btn_Ok()->Default());
  EXPECT_EQ(w->TextField_Latitude()->BackgroundColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Base));
  EXPECT_EQ(w->TextField_Longitude()->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Text));
  auto* seg = w->SegmentedControl1();
  EXPECT_EQ(seg->SegmentTitle(0), "Standard");
  EXPECT_EQ(seg->SegmentTitle(1), "Satellite");
  EXPECT_EQ(seg->SegmentTitle(2), "Hybrid");
  EXPECT_EQ(w->addressTextField()->Hint(), "Rechercher");
  EXPECT_EQ(w->SearchButton()->Caption(), "Rechercher");
  EXPECT_EQ(w->Btn_MyLocation()->Caption(), "Afficher ma position");
  EXPECT_EQ(w->Btn_Cancel()->Caption(), "Annuler");
  EXPECT_EQ(Peer::Btn_ApplyCoord(*w)->Caption(), "Afficher sur la carte");
  EXPECT_EQ(w->Btn_Ok()->Caption(), "OK");
  EXPECT_TRUE(w->Btn_MyLocation()->Enabled());
  // The map's display settings; the default region.
  EXPECT_EQ(w->MapView, w->Map());
  EXPECT_TRUE(w->Map()->ShowsScale());
  EXPECT_TRUE(w->Map()->ShowsCompass());
  EXPECT_TRUE(w->Map()->ShowsZoomControls());
  // The default region is reached only after its move has ended, so the centre and span are read
  // after this wait.
  Settle();
  EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, Wnd_GPS::kDefaultLatitude, 1e-9);
  EXPECT_NEAR(w->Map()->Region().span.latitudeDelta, 0.01, 1e-9);
}

TEST_F(GPSWindowTestEN, EnglishTexts) {
  auto w = OpenFor("Set A");
  EXPECT_EQ(w->Title(), "GPS Coordinates - Set A");
  EXPECT_EQ(w->addressTextField()->Hint(), "Search");
  EXPECT_EQ(w->SearchButton()->Caption(), "Search");
  EXPECT_EQ(w->Btn_MyLocation()->Caption(), "Show My Location");
  EXPECT_EQ(w->Btn_Cancel()->Caption(), "Cancel");
  EXPECT_EQ(Peer::Btn_ApplyCoord(*w)->Caption(), "Show on Map");
}

// The opening asks the first wireless interface, then the second; the my-position button stays
// enabled whatever they say.
TEST_F(GPSWindowTest, TheOpeningReadsTheWiFiStateOfTheFirstThenTheSecondInterface) {
  struct Case {
    // Scripted answers by interface number. A number missing from the map stands for an interface
    // that gives no answer.
    std::map<int, platform::WiFiPowerState> interfaces;
    // The interface numbers expected to be asked, in order.
    std::vector<int> reads;
    bool unknownLogged;
  };
  // The second interface is a fallback for a missing answer, not for a radio that is off: in the
  // second row interface 0 reports false and interface 1 is still not read. In the third row 0 is
  // missing, so both are asked. In the last neither answers, and the unknown state is logged.
  const Case cases[] = {
      {{{0, {0, true}}}, {0}, false},
      {{{0, {0, false}}, {1, {0, true}}}, {0}, false},
      {{{1, {0, true}}}, {0, 1}, false},
      {{}, {0, 1}, true},
  };
  for (const auto& c : cases) {
    // The state is read during the opening. A map window left from the previous case would be
    // handed back without a new opening, and nothing would be read.
    CloseWindows();
    main = OpenWindow();
    wifiPower.interfaces = c.interfaces;
    // The fake adds to this list with each read, so the previous case's entries must go before the
    // comparison.
    wifiPower.reads.clear();
    log.Clear();
    auto w = Wnd_GPS();
    EXPECT_EQ(wifiPower.reads, c.reads);
    EXPECT_EQ(log.Has("Impossible de détecter l'état du Wi-Fi"), c.unknownLogged);
    EXPECT_TRUE(w->Btn_MyLocation()->Enabled());
  }
}

TEST_F(GPSWindowTest, MapTypeFollowsTheSegment) {
  auto w = OpenFor("Set A");
  // Starts with a segment other than the initial one and ends on segment 0, so that each press has
  // to change the map's type.
  w->SegmentedControl1()->Press(2);
  EXPECT_EQ(w->Map()->Type(), fw::ui::MapType::Hybrid);
  w->SegmentedControl1()->Press(1);
  EXPECT_EQ(w->Map()->Type(), fw::ui::MapType::Satellite);
  w->SegmentedControl1()->Press(0);
  EXPECT_EQ(w->Map()->Type(), fw::ui::MapType::Standard);
}

// ---- Activation and the pin --------------------------------------------------------------

TEST_F(GPSWindowTest, ActivationShowsTheStoredPositionOrTheDefaultRegion) {
  // A pin needs both texts, and both values in range. One empty text, or a latitude of 95, leaves
  // the map on the default region while the field keeps the text it was given.
  struct Case {
    const char* lat;
    const char* lon;
    const char* fieldLat;  // the latitude field's text when the map does not move
    // Also tells whether the map moves. Text that is not a number reads as 0, so "abc" with "5"
    // gives the position 0, 5. That is in range and not the refused origin, so the pin is set and
    // the latitude field ends up as "0".
    bool pin;
    double centerLat, centerLon;
  } cases[] = {
      {"", "", "", false, Wnd_GPS::kDefaultLatitude, Wnd_GPS::kDefaultLongitude},
      {"45.5", "", "45.5", false, Wnd_GPS::kDefaultLatitude, Wnd_GPS::kDefaultLongitude},
      {"95", "4.25", "95", false, Wnd_GPS::kDefaultLatitude, Wnd_GPS::kDefaultLongitude},
      {"abc", "5", "abc", true, 0, 5},
      {"48.8566", "2.3522", "48.8566", true, 48.8566, 2.3522},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + " / " + c.lon);
    CloseWindows();
    main = OpenWindow();
    auto w = Wnd_GPS();
    // Lets the opening's own move to the default region finish first. Ending after the activation,
    // it could write its centre over the initial texts.
    Settle();
    log.Clear();
    w->CurrentSetName = "Set A";
    w->InitialLatitudeText = c.lat;
    w->InitialLongitudeText = c.lon;
    Peer::Activate(*w);
    EXPECT_EQ(w->Title(), "Coordonnées GPS - Set A");
    Settle();
    // The fields keep the non-empty initial texts unless the map moved: then they hold its
    // centre.
    if (c.pin) {
      // A move replaces the given text with the centre's own number form, so the expected text is
      // built from the centre and not from the input.
      EXPECT_EQ(w->TextField_Latitude()->Text(), triggers::DecimalText(c.centerLat));
    } else if (*c.fieldLat) {
      EXPECT_EQ(w->TextField_Latitude()->Text(), c.fieldLat);
    }
    EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, c.centerLat, 1e-9);
    EXPECT_NEAR(w->Map()->CenterCoordinate().longitude, c.centerLon, 1e-9);
    EXPECT_EQ(w->Map()->Annotations().size(), c.pin ? 1u : 0u);
    EXPECT_EQ(log.HasPrefix("Carte centrée sur: "), c.pin);
  }
}

TEST_F(GPSWindowTest, ThePinItsTextsAndTheRefusedOrigin) {
  auto w = OpenFor("Set A", "48.8566", "2.3522");
  ASSERT_EQ(w->Map()->Annotations().size(), 1u);
  const auto& pin = w->Map()->Annotations()[0];
  EXPECT_EQ(pin.title, "Position GPS - Set A");
  EXPECT_EQ(pin.subtitle, "Lat: 48.8566, Lng: 2.3522");
  EXPECT_TRUE(log.Has("📍 Pin GPS ajouté à: 48.8566, 2.3522"));
  EXPECT_TRUE(log.Has("Carte centrée sur: 48.8566, 2.3522"));
  // After the move the fields hold the map's centre.
  EXPECT_EQ(w->TextField_Latitude()->Text(), "48.8566");
  EXPECT_EQ(w->TextField_Longitude()->Text(), "2.3522");

  log.Clear();
  // The position 0, 0 is what two unreadable texts give, and it is refused. The refusal leaves the
  // pin already on the map as it was.
  w->AddGPSPin(0, 0, "x");
  EXPECT_TRUE(log.Has("⚠️ Coordonnées GPS invalides"));
  ASSERT_EQ(w->Map()->Annotations().size(), 1u);
  EXPECT_EQ(w->Map()->Annotations()[0].title, "Position GPS - Set A");
  // A single zero is accepted, and the new pin replaces the old one. The subtitle rounds to six
  // decimals, so 5.1234567 reads 5.123457.
  w->AddGPSPin(0, 5.1234567, "y");
  Settle();
  ASSERT_EQ(w->Map()->Annotations().size(), 1u);
  EXPECT_EQ(w->Map()->Annotations()[0].subtitle, "Lat: 0, Lng: 5.123457");
}

TEST_F(GPSWindowTest, TheActivationDuringTheUsersOwnLocationRequestChangesNothing) {
  auto w = OpenFor("Set A", "48.8566", "2.3522");
  w->TextField_Latitude()->SetText("10");
  // Stands for a my-position request still under way. The next activation uses the flag up: it
  // clears it and leaves the fields alone, so the activation after that behaves normally again.
  Peer::userRequestedLocation(*w) = true;
  Peer::Activate(*w);
  EXPECT_FALSE(Peer::userRequestedLocation(*w));
  EXPECT_EQ(w->TextField_Latitude()->Text(), "10");
  Peer::Activate(*w);  // the next one puts the stored position back
  EXPECT_EQ(w->TextField_Latitude()->Text(), "48.8566");
}

// ---- Region changes and the double click ------------------------------------------------

TEST_F(GPSWindowTest, RegionChangesWriteTheCentreNeverInExponentForm) {
  auto w = OpenFor("Set A");
  // Without animation the fields are written at once, so no wait is needed. These values matter
  // because common number formatting would turn them into exponent form, which OK refuses.
  w->Map()->SetRegion({{0.0000001, -0.0000025}, {0.01, 0.01}}, false);
  EXPECT_EQ(w->TextField_Latitude()->Text(), "0.0000001");
  EXPECT_EQ(w->TextField_Longitude()->Text(), "-0.0000025");
  log.Clear();
  // An animated move reports a change as it starts, when the centre is still the old one. The one
  // line expected therefore carries the previous coordinates and not 45, 5.
  w->Map()->SetRegion({{45, 5}, {0.01, 0.01}}, true);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"TextFields mis à jour depuis la carte: 0.0000001, -0.0000025"});
}

TEST_F(GPSWindowTest, DoubleClickWithinThirtyTicksPutsThePinAtTheSecondPoint) {
  auto w = OpenFor("Set A");
  auto* map = w->Map();
  struct Down {
    int64_t afterTicks;  // since the previous mouse-down
    int64_t button;
    // Whether this press completes a double click. MouseDown returns true exactly in that case.
    bool pin;
  };
  struct Case {
    const char* name;
    // A press that sets a pin does not restart the time measurement. For presses at 0, 10, 20 and
    // 35 the ages are counted from 0: 10 and 20 are below 30 and set pins, 35 is not. Counted from
    // the press at 20, the last would be 15 ticks old and would wrongly be expected to set one.
    std::vector<Down> downs;
  } cases[] = {
      {"29 ticks apart", {{0, 0, false}, {29, 0, true}}},
      {"30 ticks apart", {{0, 0, false}, {30, 0, false}}},
      {"0, 10, 20, 35", {{0, 0, false}, {10, 0, true}, {10, 0, true}, {15, 0, false}}},
      {"another button", {{0, 0, false}, {5, 1, false}, {5, 0, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Well over the thirty-tick limit, so the last press of one case can't pair with the first of
    // the next.
    AdvanceTicks(100);
    // An earlier pin has moved the map. Going back to a fixed region, without animation, gives
    // each case the same starting view.
    map->SetRegion({{45, 5}, {0.01, 0.01}}, false);
    map->RemoveAllAnnotations();
    int64_t x = 100;
    for (const auto& d : c.downs) {
      AdvanceTicks(d.afterTicks);
      // Each press lands 20 points further right, so a pin put at the first point instead of the
      // second would show in the longitude.
      x += 20;
      // Converted before the press, because setting a pin moves the map and the same point would
      // then mean another coordinate.
      fw::ui::MapCoordinate expected = map->ConvertPointToCoordinate({double(x), 60});
      bool result = map->MouseDown(x, 60, d.button);
      EXPECT_EQ(result, d.pin);
      if (d.pin) {
        // Stays at one in the case with two double clicks as well, since the second pin replaces
        // the first.
        ASSERT_EQ(map->Annotations().size(), 1u);
        EXPECT_EQ(map->Annotations()[0].title, "Position GPS - Position sélectionnée");
        EXPECT_NEAR(map->Annotations()[0].coordinate.latitude, expected.latitude, 1e-12);
        EXPECT_NEAR(map->Annotations()[0].coordinate.longitude, expected.longitude, 1e-12);
      } else {
        // A press that sets no pin becomes the new start of the measurement, whatever its button.
        // In the "another button" case the press with button 1 sets nothing, yet the next press, 5
        // ticks later, completes a double click with it.
        EXPECT_EQ(Peer::LastClickTime(*w), static_cast<uint64_t>(fw::Ticks()));
      }
    }
    // Once the map has moved to the pin, the fields hold its position.
    Settle();
    if (!map->Annotations().empty()) {
      EXPECT_EQ(w->TextField_Latitude()->Text(), triggers::DecimalText(map->Annotations()[0].coordinate.latitude));
    }
  }
}

TEST_F(GPSWindowTest, ADoubleClickOnLatitudeZeroIsASingleMouseDown) {
  auto w = OpenFor("Set A");
  // The longitude is kept away from zero, so it is the zero latitude alone that stops the pin.
  w->Map()->SetRegion({{0, 10}, {0.01, 0.01}}, false);
  // The middle of the 630 by 354 map, which is the centre coordinate set above.
  w->Map()->MouseDown(315, 177, 0);
  AdvanceTicks(5);
  EXPECT_FALSE(w->Map()->MouseDown(315, 177, 0));  // the centre: latitude exactly 0
  EXPECT_TRUE(w->Map()->Annotations().empty());
  EXPECT_EQ(Peer::LastClickTime(*w), static_cast<uint64_t>(fw::Ticks()));
}

// ---- Typed coordinates ---------------------------------------------------------------------

TEST_F(GPSWindowTest, TypedCoordinatesAreShownOnTheMapWhenApplied) {
  auto w = OpenFor("Set A");
  auto* apply = Peer::Btn_ApplyCoord(*w);
  // A key released in a coordinate field is what enables the button. SetText in the loop below
  // does not stand in for that, so the loop enables it by hand.
  w->TextField_Latitude()->KeyUp("4");
  EXPECT_TRUE(apply->Enabled());

  struct Case {
    const char* lat;
    const char* lon;
    // The exact lines in order, without those that region changes write. An empty list means that
    // blank input is dropped without a word.
    std::vector<std::string> logs;
    // Unreadable texts still move the map: "abc" and "xyz" read as 0, 0, the pin is refused, but
    // the map goes to the origin all the same.
    bool moves;
  } cases[] = {
      {" 45.5 ",
       "4.25",
       {"📍 Pin GPS ajouté à: 45.5, 4.25", "Carte mise à jour depuis les TextFields: 45.5, 4.25"},
       true},
      {"91", "4.25", {"Latitude invalide: 91", "Coordonnées invalides: 91, 4.25"}, false},
      {"45", "-181", {"Longitude invalide: -181", "Coordonnées invalides: 45, -181"}, false},
      {"  ", "4.25", {}, false},
      {"abc", "xyz", {"⚠️ Coordonnées GPS invalides", "Carte mise à jour depuis les TextFields: 0, 0"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lat) + "/" + c.lon);
    // Must come before the texts are set, because a region change writes the centre into both
    // fields and would wipe out the input. It also gives the check on movement a known start,
    // latitude 10.
    w->Map()->SetRegion({{10, 10}, {0.01, 0.01}}, false);
    w->TextField_Latitude()->SetText(c.lat);
    w->TextField_Longitude()->SetText(c.lon);
    apply->SetEnabled(true);
    log.Clear();
    apply->Press();
    std::vector<std::string> logs;
    for (const auto& l : log.Lines())
      if (l.rfind("TextFields mis à jour", 0) != 0) logs.push_back(l);
    EXPECT_EQ(logs, c.logs);
    // The button goes off after each press, whether the input was shown, refused or blank.
    EXPECT_FALSE(apply->Enabled());
    Settle();
    // Any latitude further than a millionth of a degree from the start counts as a move.
    EXPECT_EQ(std::abs(w->Map()->CenterCoordinate().latitude - 10) > 1e-6, c.moves);
  }
  // After a move the fields hold the map's centre, not the typed text.
  EXPECT_EQ(w->TextField_Latitude()->Text(), "0");
}

// ---- Address search and own position -------------------------------------------------------

TEST_F(GPSWindowTest, ReturnInTheAddressFieldSearchesAndThePlaceFoundMovesTheMap) {
  auto w = OpenFor("Set A");
  platform::Place paris;
  paris.name = "Paris";
  paris.hasLocation = true;
  paris.latitude = 48.85341;
  paris.longitude = 2.3488;
  paris.latitudeSpan = paris.longitudeSpan = 0.3;
  geocoder.answer.places = {paris};
  geocoder.answer.step = platform::GeocodeStep::Gazetteer;
  w->addressTextField()->SetText("Paris");
  // An ordinary key is left to the field and starts no search; Return is reported as handled.
  EXPECT_FALSE(w->addressTextField()->KeyDown("a"));
  EXPECT_TRUE(w->addressTextField()->KeyDown("\r"));
  // The search is answered later, on the virtual clock, and the move to the place takes time as
  // well.
  Settle();
  EXPECT_EQ(geocoder.searches, std::vector<std::string>{"Paris"});
  EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, 48.85341, 1e-9);
  EXPECT_EQ(w->TextField_Latitude()->Text(), "48.85341");

  // Nothing found: the map stays, the fact is logged; an empty text is handed on too.
  geocoder.answer = {};
  log.Clear();
  w->addressTextField()->SetText("");
  w->SearchButton()->Press();
  Settle();
  EXPECT_EQ(geocoder.searches.back(), "");
  // The centre is still the place found by the first search, so a failed search leaves the map
  // where it was.
  EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, 48.85341, 1e-9);
  EXPECT_TRUE(log.HasPrefix("Adresse introuvable : "));
}

TEST_F(GPSWindowTest, MyLocationRemovesThePinAndCentresOnTheUsersPosition) {
  // With the once-per-run centring already used up, only the button's own request can move the map
  // to the user's position.
  Peer::hasBeenCentered() = true;
  platform::LocationFix fix;
  fix.latitude = 45.75;
  fix.longitude = 4.85;
  location.freshFix = fix;
  // The delay makes the press find no position yet, which leads it into the waiting branch.
  location.fixAfterMs = 100;
  auto w = OpenFor("Set A", "48.8566", "2.3522");
  ASSERT_EQ(w->Map()->Annotations().size(), 1u);
  log.Clear();
  w->Btn_MyLocation()->Press();
  // Checked before the clock moves: the pin goes at the press itself, not when the position
  // arrives.
  EXPECT_TRUE(w->Map()->Annotations().empty());
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"📍 Pins GPS supprimés pour éviter le doublon avec la position utilisateur",
                                      "Position en cours de récupération, attente..."}));
  // One wait is too short. The position arrives after 100 ms and only then starts the move, which
  // ends about 50 ms after the first wait is over; the second wait covers the rest.
  Settle();
  Settle();
  EXPECT_FALSE(Peer::userRequestedLocation(*w));
  EXPECT_TRUE(log.Has("Carte centrée sur position utilisateur: 45.75, 4.85"));
  EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, 45.75, 1e-9);
  // A requested position is shown at half the span of the default region, 0.005 instead of 0.01.
  EXPECT_NEAR(w->Map()->Region().span.latitudeDelta, 0.005, 1e-9);
  EXPECT_TRUE(w->Map()->Annotations().empty());
  // Known now: a second press centres at once.
  w->Map()->SetRegion({{0, 0}, {1, 1}}, false);
  // No wait follows this press: with a position already known, the map is centred and the request
  // flag cleared before Press returns.
  w->Btn_MyLocation()->Press();
  EXPECT_TRUE(log.Has("Position immédiatement disponible, carte centrée"));
  EXPECT_FALSE(Peer::userRequestedLocation(*w));
}

TEST_F(GPSWindowTest, WithoutAPositionSourceTheFailureIsShownAtOnce) {
  location.available = false;
  auto w = OpenFor("Set A");
  // The expected box has to be announced before the press, since it may appear while the press is
  // still running.
  dialogs.ExpectMessageBox("Impossible de localiser votre position: ");
  w->Btn_MyLocation()->Press();
  Settle();
  EXPECT_FALSE(Peer::userRequestedLocation(*w));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_TRUE(log.Has("Erreur de localisation: Aucune source de position n'est disponible."));
}

// Each way the position can fail is told in our own words, in the run's language, whatever
// language the location service itself speaks.
TEST_F(GPSWindowTest, EachLocationFailureIsToldInTheRunsLanguage) {
  Peer::hasBeenCentered() = true;
  // Carries the same English sentence whatever the code. A time-out that still reads "No position
  // arrived in time." shows that the window chooses its words by the code and not by the service's
  // text.
  auto failure = [](int64_t code) {
    return platform::LocationError{"Location services are switched off.", "", "", code};
  };
  struct Case {
    const char* what;
    // Changes one thing about the fake, after the loop has put it back into working order.
    std::function<void(platform::FakeLocationService&)> script;
    const char* french;
    const char* english;
  } cases[] = {
      {"no source", [](auto& l) { l.available = false; }, "Aucune source de position n'est disponible.",
       "No position source is available."},
      {"switched off", [](auto& l) { l.enabled = false; }, "Les services de localisation sont désactivés.",
       "Location services are switched off."},
      {"denied", [](auto& l) { l.status = platform::kAuthorizationDenied; },
       "L'accès à la localisation n'est pas autorisé.", "Location access is not allowed."},
      {"restricted", [](auto& l) { l.status = platform::kAuthorizationRestricted; },
       "L'accès à la localisation n'est pas autorisé.", "Location access is not allowed."},
      {"access error", [&](auto& l) { l.freshError = failure(platform::kLocationErrorAccessDenied); },
       "L'accès à la localisation n'est pas autorisé.", "Location access is not allowed."},
      {"service closed", [&](auto& l) { l.freshError = failure(platform::kLocationErrorServiceClosed); },
       "Le service de localisation s'est arrêté.", "The location service stopped."},
      {"time-out", [&](auto& l) { l.freshError = failure(platform::kLocationErrorUpdateTimeout); },
       "Aucune position n'a été reçue à temps.", "No position arrived in time."},
      {"unknown", [&](auto& l) { l.freshError = failure(platform::kLocationErrorUnknown); },
       "Le service de localisation a signalé une erreur inconnue.",
       "The location service reported an unknown error."},
  };
  for (const Case& c : cases) {
    for (bool fr : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (fr ? " in French" : " in English"));
      // The fake is shared by all rounds. Without this reset and the two below, a source made
      // unavailable by one case would hide the failure that a later case sets up.
      location.available = location.enabled = true;
      location.status = platform::kAuthorizationAuthorized;
      location.freshError.reset();
      c.script(location);
      // Switches the language through the main window's state, before the map window opens, so one
      // fixture covers both languages.
      main->State().LangFR = fr;
      auto w = OpenFor("Set A");
      std::string text = fr ? c.french : c.english;
      std::string prefix = fr ? "Impossible de localiser votre position: " : "Unable to locate your position: ";
      dialogs.ExpectMessageBox(prefix + text);
      log.Clear();
      w->Btn_MyLocation()->Press();
      // Runs past the moment at which the fake delivers its error. Failures known at once have
      // been reported by then too.
      clock->DoEvents(location.errorAfterMs + 100);
      EXPECT_EQ(Messages(), (std::vector<std::string>{prefix + text}));
      EXPECT_TRUE(log.Has((fr ? "Erreur de localisation: " : "Location error: ") + text));
      // The shown boxes add up over the rounds, and the comparison above expects exactly one.
      dialogs.Clear();
      // The next round needs a new window, opened in the other language.
      w->Close();
    }
  }
}

// ---- Keyboard ------------------------------------------------------------------------------

// One round of Tab reaches every control that can act, the map's zoom buttons included; each
// stop shows that it has the focus (OK too, although it is the default button), and Space,
// Return and Escape act as a click would.
TEST_F(GPSWindowTest, EveryControlIsReachedByTabShowsItsFocusAndAnswersKeys) {
  auto w = OpenFor("Set A", "45.5", "4.25");
  QWidget* top = w->QtWidget()->window();
  // Qt reports a focus widget only while one of the program's windows is active, and the key
  // clicks below are sent to that widget.
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  auto controlOf = [&](QWidget* widget) -> std::string {
    for (const char* name : {"Map", "addressTextField", "SegmentedControl1", "Btn_Ok", "Btn_Cancel",
                             "TextField_Latitude", "TextField_Longitude", "Btn_MyLocation", "SearchButton",
                             "Btn_ApplyCoord", "Label1", "Label2"}) {
      QWidget* c = w->ControlNamed(name)->QtWidget();
      // Focus often rests on a widget inside a control, such as a segment or a zoom button, so a
      // control counts as found when it contains the widget.
      if (c == widget || c->isAncestorOf(widget)) return name;
    }
    return "(none)";
  };
  w->addressTextField()->SetFocus();
  QWidget* start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr);
  std::vector<QWidget*> stops{start};
  // The limit keeps a Tab order that never comes back to its start from looping for ever. The
  // start itself is not added a second time.
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == start) break;
    stops.push_back(QApplication::focusWidget());
  }
  std::vector<std::string> names;
  // Neighbouring stops in the same control are merged into one name, so the two zoom buttons
  // appear as a single "Map".
  for (QWidget* stop : stops)
    if (names.empty() || names.back() != controlOf(stop)) names.push_back(controlOf(stop));
  // (The Tab key's release in a coordinate field enables "Show on Map".)
  EXPECT_EQ(names, (std::vector<std::string>{"addressTextField", "SegmentedControl1", "Btn_Ok", "Btn_Cancel",
                                             "TextField_Latitude", "TextField_Longitude", "Btn_MyLocation",
                                             "SearchButton", "Btn_ApplyCoord", "Map"}));
  std::vector<QWidget*> zoom;
  for (QWidget* stop : stops)
    if (controlOf(stop) == "Map") zoom.push_back(stop);
  ASSERT_EQ(zoom.size(), 2u) << "the zoom buttons";

  // The stop as the window shows it, with and without the focus.
  auto look = [&](QWidget* widget) {
    // A change of focus is painted through the event queue. Without this the picture could still
    // show the state before it.
    QApplication::processEvents();
    // The picture is cut from the whole window, so the widget's corner is first converted into the
    // window's coordinates.
    return top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage();
  };
  for (size_t i = 0; i < stops.size(); ++i) {
    SCOPED_TRACE(controlOf(stops[i]) + " (stop " + std::to_string(i) + ")");
    stops[i]->setFocus(Qt::TabFocusReason);
    QImage focused = look(stops[i]);
    // Focus moves on to the next stop, the last one wrapping to the first, and the earlier stop is
    // then pictured again without it.
    stops[(i + 1) % stops.size()]->setFocus(Qt::TabFocusReason);
    EXPECT_NE(look(stops[i]), focused) << "the focus does not show";
  }

  // The zoom buttons: Space on "+", Return on "−".
  double zoomAt = w->Map()->Zoom();
  zoom[0]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(zoom[0], Qt::Key_Space);
  Settle();
  EXPECT_DOUBLE_EQ(w->Map()->Zoom(), std::round(zoomAt) + 1);
  zoom[1]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(zoom[1], Qt::Key_Return);
  Settle();
  EXPECT_DOUBLE_EQ(w->Map()->Zoom(), std::round(zoomAt));
  // The map types: Tab reaches the one chosen, an arrow key the next, Space chooses it.
  for (QWidget* stop : stops)
    if (controlOf(stop) == "SegmentedControl1") {
      // Reads the caption through Qt's property system, so the test need not know the class of the
      // segment's widget.
      EXPECT_EQ(stop->property("text").toString(), "Standard");
      stop->setFocus(Qt::TabFocusReason);
      QTest::keyClick(stop, Qt::Key_Right);
      ASSERT_EQ(QApplication::focusWidget()->property("text").toString(), "Satellite");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
  EXPECT_EQ(w->Map()->Type(), fw::ui::MapType::Satellite);
  // Escape closes the window as Cancel does: nothing stored.
  w->TextField_Latitude()->SetText("10");
  w->TextField_Longitude()->SetText("20");
  // Escape is pressed inside a text field, so it must get past the field to close the window. Both
  // fields hold valid numbers by then, and still nothing may be stored.
  w->TextField_Latitude()->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(main->GetStoredGPSCoordsFromData("Set A").has_value());
}

// ---- OK and Cancel ---------------------------------------------------------------------------

struct OkCase {
  // Both texts exactly as typed, spaces included.
  const char* lat;
  const char* lon;
  const char* french;  // the message box, "" for none
  const char* english;
  // Success goes together with a closed window and a pending change; a refusal leaves the window
  // open and the data untouched.
  bool stored;
};

// The checks run in a fixed order: blank, decimal format, latitude range, longitude range. With
// "90.5" and "200" both values are out of range, and the latitude is the one reported. The limits
// themselves are valid: "-90" passes, so that row ends at its longitude. Accepted texts lose outer
// spaces but keep their digits, "48.80" staying "48.80".
const OkCase kOkCases[] = {
    {" 48.8566 ", "2.3522", "Coordonnées GPS sauvegardées :\nLatitude : 48.8566\nLongitude : 2.3522",
     "GPS coordinates saved:\nLatitude: 48.8566\nLongitude: 2.3522", true},
    {"48.80", "-180", "Coordonnées GPS sauvegardées :\nLatitude : 48.80\nLongitude : -180",
     "GPS coordinates saved:\nLatitude: 48.80\nLongitude: -180", true},
    {"  ", "2", "Veuillez saisir la latitude et la longitude.", "Please enter both latitude and longitude.", false},
    {"48,8566", "2", "Coordonnées invalides.\nUtilisez le format décimal (ex: 48.8566)",
     "Invalid coordinates.\nUse decimal format (ex: 48.8566)", false},
    {"1e1", "2", "Coordonnées invalides.\nUtilisez le format décimal (ex: 48.8566)",
     "Invalid coordinates.\nUse decimal format (ex: 48.8566)", false},
    {"90.5", "200", "La latitude doit être comprise entre -90 et 90.\nValeur saisie : 90.5",
     "Latitude must be between -90 and 90.\nEntered value: 90.5", false},
    {"-90", "180.5", "La longitude doit être comprise entre -180 et 180.\nValeur saisie : 180.5",
     "Longitude must be between -180 and 180.\nEntered value: 180.5", false},
};

// A free function has no access to the fixture's protected main window, so the test bodies pass in
// what it needs.
void RunOkCases(GPSWindowTest& t, bool french, std::shared_ptr<class Window1>& main, class App& app,
                fw::ui::GTestPresenter& dialogs) {
  for (const auto& c : kOkCases) {
    SCOPED_TRACE(std::string(c.lat) + "/" + c.lon);
    // Empties the store, so that a position saved by an earlier case can't pass for one saved by
    // this case.
    main->mLoginSetsData = fw::Dictionary();
    // True means that nothing is waiting to be saved. Starting from true makes the change by a
    // successful OK visible.
    app.SavedChange = true;
    auto w = Wnd_GPS();
    w->CurrentSetName = "Set A";
    w->TextField_Latitude()->SetText(c.lat);
    w->TextField_Longitude()->SetText(c.lon);
    // The list of shown boxes grows from case to case, so the check is for one more than before.
    size_t before = dialogs.Shown().size();
    // The table writes line breaks as "\n", while the window builds its message with the
    // platform's line ending.
    std::string expected = fw::ReplaceAll(french ? c.french : c.english, "\n", fw::EndOfLine());
    dialogs.ExpectMessageBox(expected);
    w->Btn_Ok()->Press();
    ASSERT_EQ(dialogs.Shown().size(), before + 1);
    EXPECT_EQ(dialogs.Shown().back().message, expected);
    EXPECT_EQ(w->IsClosed(), c.stored);
    EXPECT_EQ(app.SavedChange, !c.stored);
    auto coords = main->GetStoredGPSCoordsFromData("Set A");
    EXPECT_EQ(coords.has_value(), c.stored);
    if (c.stored) {
      EXPECT_EQ(coords->Value("latitude").StringValue(), fw::Trim(c.lat));
      EXPECT_EQ(coords->Value("longitude").StringValue(), c.lon);
    } else {
      // A refused OK leaves the fields as typed; the range messages move the focus.
      EXPECT_EQ(w->TextField_Latitude()->Text(), c.lat);
      // A refused OK leaves the window open. Left so, it would be handed back to the next case.
      w->Close();
    }
  }
  (void)t;
}

TEST_F(GPSWindowTest, OkChecksStoresConfirmsAndCloses) { RunOkCases(*this, true, main, app, dialogs); }

TEST_F(GPSWindowTestEN, OkChecksStoresConfirmsAndClosesInEnglish) { RunOkCases(*this, false, main, app, dialogs); }

TEST_F(GPSWindowTest, OkThenSaveWritesTheTypedTexts) {
  // The set is selected before the item is added, so the item has a set to belong to.
  main->lb_Sets()->SetSelectedRowIndex(0);
  AddItemRow(*main, "Calculator");
  auto w = OpenFor("Set A");
  w->TextField_Latitude()->SetText("48.80");
  w->TextField_Longitude()->SetText("2.3522");
  dialogs.ExpectMessageBox("Coordonnées GPS sauvegardées");
  w->Btn_Ok()->Press();
  EXPECT_TRUE(log.Has("✅ Coordonnées GPS sauvegardées pour: Set A"));
  EXPECT_TRUE(log.Has("✅ Boutons de sauvegarde activés"));
  EXPECT_TRUE(main->Btn_SaveItems()->Enabled());
  // Announces the box shown by the save itself, whose wording is not checked here.
  dialogs.ExpectMessageBox();
  main->SaveConfiguration();
  std::string file = ReadFile(DefaultFile().NativePath());
  // The quotes are part of the check: the coordinate is saved as text. As a number, 48.80 would
  // lose its final zero.
  EXPECT_NE(file.find("\"latitude\": \"48.80\""), std::string::npos) << file;
  EXPECT_NE(file.find("\"longitude\": \"2.3522\""), std::string::npos) << file;
}

TEST_F(GPSWindowTest, CancelAndAnEmptySetNameStoreNothing) {
  auto w = OpenFor("Set A");
  w->TextField_Latitude()->SetText("45");
  w->TextField_Longitude()->SetText("5");
  w->Btn_Cancel()->Press();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(main->GetStoredGPSCoordsFromData("Set A"));
  // Still true, so closing with Cancel has not marked anything as changed.
  EXPECT_TRUE(app.SavedChange);

  // The first window is closed, so this opens a new one, this time without a set name to store
  // under.
  w = OpenFor("");
  w->TextField_Latitude()->SetText("45");
  w->TextField_Longitude()->SetText("5");
  w->Btn_Ok()->Press();
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(log.Has("⚠️ CurrentSetName vide, sauvegarde ignorée"));
  EXPECT_TRUE(app.SavedChange);
  // Holds for both halves: neither Cancel nor an OK without a set name shows a message, and the
  // second leaves just a log line.
  EXPECT_TRUE(dialogs.Shown().empty());
}

// The set was renamed or removed while the window was open: the position is refused with a
// message rather than stored under a name no row carries.
TEST_F(GPSWindowTest, OkForASetNoLongerListedIsRefused) {
  auto w = OpenFor("Set A");
  // Changes the row behind the window's back; the window goes on holding "Set A" as its set name.
  main->lb_Sets()->SetCellTextAt(0, 0, "Set B");
  w->TextField_Latitude()->SetText("45");
  w->TextField_Longitude()->SetText("5");
  dialogs.ExpectMessageBox("Le jeu n'existe plus, la position n'a pas été enregistrée : Set A");
  w->Btn_Ok()->Press();
  // Unlike a mistyped coordinate, which leaves the window open for correction, a missing set
  // closes it.
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(main->GetStoredGPSCoordsFromData("Set A"));
  EXPECT_TRUE(app.SavedChange);
  EXPECT_FALSE(log.Has("✅ Coordonnées GPS sauvegardées pour: Set A"));
}

// The store failed: the failure is reported, not a confirmation.
TEST_F(GPSWindowTest, AFailedStoreIsReportedAsAFailure) {
  auto w = OpenFor("Set A");
  fw::Dictionary broken;
  // Text stands where the store needs a dictionary, which makes storing the position fail although
  // the input is valid and the set is listed.
  broken.SetValue("loginSets", fw::Variant(std::string("not a dictionary")));
  main->mLoginSetsData = broken;
  w->TextField_Latitude()->SetText("45");
  w->TextField_Longitude()->SetText("5");
  dialogs.ExpectMessageBox("Erreur lors de la sauvegarde des coordonnées GPS.");
  w->Btn_Ok()->Press();
  EXPECT_TRUE(w->IsClosed());
  // A failed store must not count as a change waiting to be saved.
  EXPECT_TRUE(app.SavedChange);
  EXPECT_TRUE(log.HasPrefix("❌ Erreur lors de la sauvegarde GPS: "));
  EXPECT_FALSE(log.Has("✅ Coordonnées GPS sauvegardées pour: Set A"));
}

}  // namespace

namespace {

// The activation that follows the window's own message box is not the user coming back: what
// the user typed stays; a later activation puts the stored position back as usual.
TEST_F(GPSWindowTest, TheActivationAfterItsOwnMessageKeepsWhatTheUserTyped) {
  auto w = OpenFor("Set A", "48.8566", "2.3522");
  // Out of range, so OK shows its message and leaves the window open with this text in the field.
  w->TextField_Latitude()->SetText("95");
  dialogs.ExpectMessageBox("La latitude doit être comprise entre -90 et 90.");
  w->Btn_Ok()->Press();
  // Stands for the activation that comes when the message box closes. It is passed over once; the
  // next call already restores the stored position.
  Peer::Activate(*w);
  EXPECT_EQ(w->TextField_Latitude()->Text(), "95");
  Peer::Activate(*w);
  EXPECT_EQ(w->TextField_Latitude()->Text(), "48.8566");

  // No activation came: the next one, later, is the user's.
  w->TextField_Latitude()->SetText("95");
  dialogs.ExpectMessageBox("La latitude doit être comprise entre -90 et 90.");
  w->Btn_Ok()->Press();
  // Goes past the time in which an activation is still put down to the message box, so the one
  // below counts as the user's even though it is the first since the message.
  clock->Advance(Wnd_GPS::kOwnMessageActivationMs + 10);
  Peer::Activate(*w);
  EXPECT_EQ(w->TextField_Latitude()->Text(), "48.8566");
}

}  // namespace

namespace {

// A report that nobody asked for centres the map once per run of the program, in whichever
// map window; later ones leave the map alone.
TEST_F(GPSWindowTest, AnUnrequestedPositionCentresTheMapOncePerRun) {
  // Cleared by hand, because another test in the same process may already have used up the one
  // centring.
  Peer::hasBeenCentered() = false;
  auto w = OpenFor("Set A");
  w->Map_didUpdateUserLocation({45.75, 4.85});
  Settle();
  EXPECT_NEAR(w->Map()->CenterCoordinate().latitude, 45.75, 1e-9);
  // The unrequested centring keeps the default span of 0.01; the closer 0.005 belongs to the
  // my-position button.
  EXPECT_NEAR(w->Map()->Region().span.latitudeDelta, 0.01, 1e-9);
  EXPECT_FALSE(log.HasPrefix("Carte centrée sur position utilisateur: "));
  // Closes the first window, so the second report goes to a new one. The flag is static and stays
  // set across the two.
  w->Btn_Cancel()->Press();

  auto next = OpenFor("Set A");
  next->Map_didUpdateUserLocation({10, 10});
  Settle();
  // The report of 10, 10 has no effect, so the new window still shows its default region.
  EXPECT_NEAR(next->Map()->CenterCoordinate().latitude, Wnd_GPS::kDefaultLatitude, 1e-9);
}

}  // namespace
