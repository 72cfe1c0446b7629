#pragma once
// Wnd_Inputbox: the small modal dialog that asks for a set's Wi-Fi network name. A new
// dialog serves each question:
//   auto box = fw::ui::Window::Create<Wnd_Inputbox>(icon);   // built, opened, shown
//   box->Init(prompt);
//   if (!stored.empty()) box->SetInitialValue(stored);
//   box->ShowModal();                                         // returns once it is closed
//   if (!Wnd_Inputbox::Canceled) use(box->EnteredValue);      // cleaned, not trimmed
// Its Wi-Fi button fills the field with the name of the network the computer is on
// (Wnd_InputboxDetection.cpp). The dialog's own texts are French whatever the language.
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/Button.h"
#include "fw/ui/Label.h"
#include "fw/ui/Picture.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

class myLocationManager;

class Wnd_Inputbox : public fw::ui::Window {
 public:
  // Runs Layout, then CreateControls; `wifiIcon` is the Wi-Fi button's picture.
  explicit Wnd_Inputbox(fw::ui::Picture wifiIcon = {});
  ~Wnd_Inputbox() override;

  // ---- Properties ----
  // The outcome of the dialog that closed last: True after Cancel, False after OK. One value
  // for all dialogs; opening a dialog and Init set it to False.
  static bool Canceled;
  // The cleaned network name that OK accepted; empty after Cancel.
  std::string EnteredValue;
  // The last known status of the access to the network name (-1: no answer yet; 999: the
  // wait ran out or the location failed).
  int64_t authorizationStatus = -1;
  // True exactly while the detection waits for the access answer.
  bool waitingForAuthorization = false;
  // The detection's manager, made by the first press that needs one.
  std::unique_ptr<myLocationManager> locationManager;

  // ---- Form ----
  void Layout();
  void CreateControls();
  void _CreateControls0();

  // ---- Control accessors ----
  fw::ui::TextField* TextField1() const { return ControlAs<fw::ui::TextField>("TextField1"); }
  fw::ui::PushButton* Button1() const { return ControlAs<fw::ui::PushButton>("Button1"); }
  fw::ui::PushButton* Button2() const { return ControlAs<fw::ui::PushButton>("Button2"); }
  fw::ui::Label* Label1() const { return ControlAs<fw::ui::Label>("Label1"); }
  fw::ui::BevelButton* BevelButton_SSID() const { return ControlAs<fw::ui::BevelButton>("BevelButton_SSID"); }

  // ---- Handlers ----
  void TextField1_TextChanged(fw::ui::TextField& sender);
  bool TextField1_KeyDown(fw::ui::TextField& sender, const std::string& key);
  void Button1_Pressed(fw::ui::PushButton& sender);
  void Button2_Pressed(fw::ui::PushButton& sender);
  void Label1_Opening(fw::ui::Label& sender);
  void BevelButton_SSID_Pressed(fw::ui::BevelButton& sender);
  void BevelButton_SSID_MouseEnter(fw::ui::BevelButton& sender);
  void BevelButton_SSID_MouseExit(fw::ui::BevelButton& sender);

  // ---- Operations ----
  // Shows the prompt and empties the field, EnteredValue and Canceled.
  void Init(const std::string& prompt);
  // Puts the value into the field (cut to 32 characters), all selected.
  void SetInitialValue(const std::string& value);
  std::string GetEnteredValue() const { return EnteredValue; }
  // The name without control characters, double quotes, backslashes and delete, cut before
  // the first character that would take it past 32 bytes in UTF-8. Blanks stay.
  std::string CleanSSID(const std::string& value);
  // The current Wi-Fi network's name, or the French text of the step that failed.
  virtual std::string GetCurrentWiFiSSID();

  // The longest name, in characters (field) and in UTF-8 bytes (cleaned name).
  static constexpr int64_t kMaxCharacters = 32;
  static constexpr size_t kMaxBytes = 32;

 protected:
  void Event_Opening() override;

 private:
  friend class Wnd_InputboxTestPeer;

  // Detection (Wnd_InputboxDetection.cpp).
  void WaitForAuthorizationResponse();
  void ProcessAuthorizationResult();
  void ResetButton();

  fw::ui::Picture wifiIcon_;
};
