// The map window by itself: the map's display settings and services, the map-type choice,
// the captions, the default region, the activation that shows the set's stored position,
// and the window's one pin.
#include <exception>
#include <string>

#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "platform/Service.h"
#include "platform/WiFiPower.h"
#include "triggers/CoordinateText.h"
#include "triggers/MapServices.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_GPS.h"

namespace texts = triggers::texts;

// Runs when the map control opens and stores the pointer that the address search and the map-type
// choice rely on.
void Wnd_GPS::Map_Open() {
  MapView = Map();
  MapView->SetShowsScale(true);
  MapView->SetShowsZoomControls(true);
  MapView->SetShowsCompass(true);
  MapView->SetShowsPointsOfInterest(true);
  MapView->SetShowsBuildings(true);
  MapView->SetTileLoader(triggers::PlatformTileLoader());
  // The language is passed as a function, so the location source can ask for the current one
  // instead of keeping the one valid at opening.
  MapView->SetLocationSource(triggers::PlatformLocationSource([this] { return LangFR(); }));
  MapView->SetAddressLookup(triggers::PlatformAddressLookup());
}

void Wnd_GPS::SegmentedControl1_Open() { SegmentedControl1()->SetSelectedSegmentIndex(0); }

void Wnd_GPS::SegmentedControl1_Action(int64_t index) { MapView->SetType(static_cast<fw::ui::MapType>(index)); }

// Sets the texts that depend on the language and gives the map a first region. If the set has a
// stored position, the activation replaces that region.
void Wnd_GPS::Event_Opening() {
  bool fr = LangFR();
  ::Wnd_GPS()->SetTitle(texts::kWindowTitle.Pick(fr));
  addressTextField()->SetHint(texts::kSearchHint.Pick(fr));
  SearchButton()->SetCaption(texts::kSearchCaption.Pick(fr));
  Btn_MyLocation()->SetCaption(texts::kMyLocationCaption.Pick(fr));
  Btn_Cancel()->SetCaption(texts::kCancelCaption.Pick(fr));
  Btn_ApplyCoord()->SetCaption(texts::kApplyCaption.Pick(fr));
  setDefaultLocation();
  // The form enables the my-position button already, so it stays enabled whatever the Wi-Fi.
  if (isWiFiEnabled()) Btn_MyLocation()->SetEnabled(true);
}

bool Wnd_GPS::isWiFiEnabled() {
  bool fr = LangFR();
  try {
    auto& power = platform::Get<platform::WiFiPowerService>();
    // The second interface is asked only when the first query fails, shown by a status other than
    // 0. If the first answers "off", that is the result, even if the second is on.
    for (int index : {0, 1}) {
      platform::WiFiPowerState state = power.InterfacePower(index);
      if (state.status == 0) return state.on;
    }
    fw::SystemLog(texts::kWiFiStateUnknown.Pick(fr));
    return true;
  } catch (const std::exception& e) {
    fw::SystemLog(texts::kWiFiStateError.Pick(fr) + e.what());
    return true;
  }
}

void Wnd_GPS::Event_Activated() {
  // Each flag is used up by one activation. Without these two exits, returning from a message box
  // or during a location request would put the stored position back over the user's work.
  if (activationFromOwnMessage) {
    activationFromOwnMessage = false;
    return;
  }
  if (userRequestedLocation) {
    userRequestedLocation = false;
    return;
  }
  if (!InitialLatitudeText.empty()) TextField_Latitude()->SetText(InitialLatitudeText);
  if (!InitialLongitudeText.empty()) TextField_Longitude()->SetText(InitialLongitudeText);
  if (!CurrentSetName.empty()) SetTitle(texts::kTitleForSet.Pick(LangFR()) + CurrentSetName);
  // One missing text is enough for the default region. The text that is present has already been
  // put in its field.
  if (InitialLatitudeText.empty() || InitialLongitudeText.empty()) {
    setDefaultLocation();
    return;
  }
  try {
    double latitude = fw::Val(InitialLatitudeText);
    double longitude = fw::Val(InitialLongitudeText);
    // Same limits as isValidCoordinate, but a value out of range is not logged; it leads to the
    // default region.
    if (latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180) {
      CenterMap(latitude, longitude, kDefaultSpan);
      AddGPSPin(latitude, longitude, CurrentSetName);
      fw::SystemLog("Carte centrée sur: " + triggers::DecimalText(latitude) + ", " + triggers::DecimalText(longitude));
    } else {
      setDefaultLocation();
    }
  } catch (const std::exception&) {
    setDefaultLocation();
  }
}

void Wnd_GPS::setDefaultLocation() { CenterMap(kDefaultLatitude, kDefaultLongitude, kDefaultSpan); }

void Wnd_GPS::CenterMap(double latitude, double longitude, double span) {
  // One span serves both directions, so the height and width of the region are equal in degrees,
  // for example 0.01 by 0.01.
  Map()->SetRegion({{latitude, longitude}, {span, span}}, true);
}

void Wnd_GPS::AddGPSPin(double latitude, double longitude, const std::string& label) {
  try {
    fw::ui::MapView* map = Map();
    // 0, 0 stands for no position. It is rejected before the old pin is removed, so a refused call
    // leaves the previous pin in place.
    if (latitude == 0 && longitude == 0) {
      fw::SystemLog("⚠️ Coordonnées GPS invalides");
      return;
    }
    // Clearing first is what keeps the window to a single pin, since each call adds a new one.
    map->RemoveAllAnnotations();
    fw::ui::MapAnnotation pin;
    pin.coordinate = {latitude, longitude};
    pin.title = texts::kPinTitle.Pick(LangFR()) + label;
    pin.subtitle = "Lat: " + triggers::PatternText(latitude) + ", Lng: " + triggers::PatternText(longitude);
    map->AddAnnotation(pin);
    CenterMap(latitude, longitude, kDefaultSpan);
    fw::SystemLog("📍 Pin GPS ajouté à: " + triggers::PatternText(latitude) + ", " + triggers::PatternText(longitude));
  } catch (const std::exception& e) {
    fw::SystemLog(std::string("❌ Erreur lors de l'ajout du pin GPS: ") + e.what());
  }
}

void Wnd_GPS::ShowMessage(const std::string& text) {
  fw::ui::MessageBox(text);
  // Set after the box has returned, so the 500 milliseconds run from its closing, however long it
  // stayed open.
  activationFromOwnMessage = true;
  // Should no activation follow (the window was not the active one), the flag lapses.
  fw::CurrentClock().Cancel(ownMessageTimer);
  // The timer holds only a weak reference: it does not keep a closed window alive, and it touches
  // the member only if the window still exists.
  std::weak_ptr<fw::ui::Window> self = weak_from_this();
  // The timer's number is kept so that the next message can cancel it; otherwise an older timer
  // could clear the flag of the newer box too early.
  ownMessageTimer = fw::CurrentClock().Schedule(kOwnMessageActivationMs, [this, self] {
    if (self.lock()) activationFromOwnMessage = false;
  });
}
