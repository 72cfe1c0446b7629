#pragma once
// Wnd_GPS: the map window in which the user picks the GPS position of a set whose trigger is
// the GPS position. One window at a time, reached through the accessor Wnd_GPS(); shown
// modelessly. The window writes the position back into the main window's set model by
// itself when the user presses OK, and reads the language and the unsaved-changes flag from
// the main window's state (Window1::State()).
//
// Its methods, by subsystem file:
//   triggers/Wnd_GPSForm.cpp        the form: settings, controls, hook-ups, accessor
//   triggers/Wnd_GPSOpening.cpp     opening, activation, map type and the pin
//   triggers/Wnd_GPSInteraction.cpp region events, double click, typed coordinates, address
//                                   search, own position
//   triggers/Wnd_GPSStoring.cpp     OK and Cancel
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/Button.h"
#include "fw/ui/Label.h"
#include "fw/ui/MapView.h"
#include "fw/ui/SegmentedControl.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

class Wnd_GPS : public fw::ui::Window {
 public:
  // Runs Layout, then CreateControls. Only the accessor Wnd_GPS() makes the window.
  Wnd_GPS();

  // ---- Properties ----
  // The map control's map view, stored when the map control opens.
  fw::ui::MapView* MapView = nullptr;
  // The set whose position is edited; OK stores under this name.
  std::string CurrentSetName;
  // The set's stored texts, read at activation.
  std::string InitialLatitudeText;
  std::string InitialLongitudeText;

  // ---- Form ----
  void Layout();
  void CreateControls();

  // ---- Control accessors ----
  fw::ui::MapView* Map() const { return ControlAs<fw::ui::MapView>("Map"); }
  fw::ui::TextField* addressTextField() const { return ControlAs<fw::ui::TextField>("addressTextField"); }
  fw::ui::SegmentedControl* SegmentedControl1() const {
    return ControlAs<fw::ui::SegmentedControl>("SegmentedControl1");
  }
  fw::ui::PushButton* Btn_Ok() const { return ControlAs<fw::ui::PushButton>("Btn_Ok"); }
  fw::ui::PushButton* Btn_Cancel() const { return ControlAs<fw::ui::PushButton>("Btn_Cancel"); }
  fw::ui::TextField* TextField_Latitude() const { return ControlAs<fw::ui::TextField>("TextField_Latitude"); }
  fw::ui::TextField* TextField_Longitude() const { return ControlAs<fw::ui::TextField>("TextField_Longitude"); }
  fw::ui::PushButton* Btn_MyLocation() const { return ControlAs<fw::ui::PushButton>("Btn_MyLocation"); }
  fw::ui::PushButton* SearchButton() const { return ControlAs<fw::ui::PushButton>("SearchButton"); }

  // ---- Handlers ----
  void Map_Open();
  void Map_didUpdateUserLocation(const fw::ui::MapCoordinate& location);
  void Map_regionDidChangeAnimated(bool animated);
  void Map_didFailToLocateUserWithError(const std::string& error);
  void Map_regionWillChangeAnimated(bool animated);
  bool Map_MouseDown(int64_t x, int64_t y, int64_t button);
  bool addressTextField_KeyDown(const std::string& key);
  void SegmentedControl1_Open();
  void SegmentedControl1_Action(int64_t index);
  void Btn_Ok_Pressed();
  void Btn_Cancel_Pressed();
  void TextField_Latitude_KeyUp(const std::string& key);
  void TextField_Longitude_KeyUp(const std::string& key);
  void Btn_MyLocation_Pressed();
  void SearchButton_Pressed();
  void Btn_ApplyCoord_Pressed();
  void Label1_Opening();
  void Label2_Opening();

  // ---- Operations ----
  void searchAddress();
  // Puts the window's one pin at the point, titled with the label, and centres the map on it.
  void AddGPSPin(double latitude, double longitude, const std::string& label);

  // ---- Constants ----
  static constexpr double kDefaultLatitude = 48.85679;
  static constexpr double kDefaultLongitude = 2.351077;
  static constexpr double kDefaultSpan = 0.01;
  static constexpr double kUserSpan = 0.005;
  static constexpr int64_t kDoubleClickTicks = 30;
  // How long after its own message box an activation is taken as the box's.
  static constexpr int64_t kOwnMessageActivationMs = 500;

 protected:
  void Event_Opening() override;
  void Event_Activated() override;

 private:
  friend class Wnd_GPSTestPeer;

  fw::ui::PushButton* Btn_ApplyCoord() const { return ControlAs<fw::ui::PushButton>("Btn_ApplyCoord"); }
  fw::ui::Label* Label1() const { return ControlAs<fw::ui::Label>("Label1"); }
  fw::ui::Label* Label2() const { return ControlAs<fw::ui::Label>("Label2"); }

  void _CreateControls0();
  void setDefaultLocation();
  // Whether the Wi-Fi radio of the first wireless interface (else the second) is on; True
  // also when that cannot be found out.
  bool isWiFiEnabled();
  void updateMapFromTextFields();
  bool isValidCoordinate(double latitude, double longitude);
  void CenterMap(double latitude, double longitude, double span);
  // The application's language (True: French), read at each use.
  bool LangFR() const;
  // Shows a message box of this window. The activation that follows when the box closes is
  // the box's, not the user's coming back: it must not put the initial texts back over what
  // the user typed.
  void ShowMessage(const std::string& text);

  // ---- Private properties ----
  bool userRequestedLocation = false;
  uint64_t LastClickTime = 0;
  bool activationFromOwnMessage = false;
  int64_t ownMessageTimer = 0;
  // Whether a map window has been centred once on a position the map reported without being
  // asked: one value for the whole run of the program, never reset.
  static bool hasBeenCentered;
};

// The open map window, building a new one when none is open (while the window is being built,
// its own opening handlers get that same window). Holds no strong reference of its own.
std::shared_ptr<class Wnd_GPS> Wnd_GPS();
