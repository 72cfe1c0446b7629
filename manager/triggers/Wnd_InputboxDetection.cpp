// The Wi-Fi name dialog's detection button: reads the name of the network the computer is
// on, after obtaining access to it when the access is not granted yet. The waits let
// events through in passes on the framework's clock.
#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/Text.h"
#include "fw/ui/Dialogs.h"
#include "platform/Location.h"
#include "platform/Service.h"
#include "platform/WiFi.h"
#include "platform/WiFiNameAccess.h"
#include "triggers/TriggersTexts.h"
#include "triggers/Wnd_Inputbox.h"
#include "triggers/myLocationManager.h"

namespace texts = triggers::texts;

namespace {

constexpr int64_t kWaitLimitUs = 30'000'000;  // the access wait: 30 seconds at most
constexpr int64_t kPassPauseMs = 100;         // the pause of every pass
// With the 100 ms pause of each pass, 50 passes make about 5 seconds of polling, plus the time the
// events take.
constexpr int kPollPasses = 50;               // the status poll after an undecided answer
constexpr int kStepsAfterGrant = 3;
// Kept in authorizationStatus beside the platform's own status values, so it must differ from each
// status that ProcessAuthorizationResult tells apart.
constexpr int64_t kTimedOut = 999;

// The access to the network name: on Linux always granted; elsewhere the location access.
int64_t AccessStatus() { return platform::Get<platform::WiFiNameAccessService>().AuthorizationStatus(); }

// Lets pending events run once; false when the application is quitting meanwhile.
bool LetEventsThrough() {
  fw::CurrentClock().DoEvents(-1);
  // Without an application object there is no quit to notice, and the waits simply go on.
  auto* app = fw::Application::Instance();
  return !(app && app->QuitRequested());
}

void Pause() { fw::CurrentClock().Sleep(kPassPauseMs); }

std::string French(const manager::BilingualText& text, std::initializer_list<std::string_view> args = {}) {
  return text.Pick(true, args);
}

}  // namespace

// With access already granted the name is read at once, and neither the button nor the manager is
// touched. Otherwise the handler runs the whole request itself: start, wait, then result.
void Wnd_Inputbox::BevelButton_SSID_Pressed(fw::ui::BevelButton& sender) {
  if (AccessStatus() == platform::kAuthorizationAuthorized) {
    TextField1()->SetText(GetCurrentWiFiSSID());
    return;
  }
  // The wait below lets events through, so an enabled button could be pressed again and start a
  // second wait inside the first.
  sender.SetEnabled(false);
  if (!locationManager) {
    locationManager = std::make_unique<myLocationManager>();
    locationManager->parentWindow = this;
  }
  if (!platform::Get<platform::LocationService>().LocationServicesEnabled()) {
    fw::ui::MessageBox(French(texts::kLocationOff));
    ResetButton();
    return;
  }
  // Both fields are set before the start because the manager's events are ignored unless the
  // dialog is waiting; an answer arriving during the start would otherwise be lost.
  waitingForAuthorization = true;
  authorizationStatus = -1;
  locationManager->startUpdatingLocation();
  WaitForAuthorizationResponse();
  ProcessAuthorizationResult();
}

// Two things can end the wait with an answer: a manager event handled inside LetEventsThrough,
// which clears the flag, or the status read in each pass. On return the flag is always false and
// authorizationStatus is set.
void Wnd_Inputbox::WaitForAuthorizationResponse() {
  fw::Clock& clock = fw::CurrentClock();
  int64_t start = clock.Microseconds();
  int64_t initial = AccessStatus();
  // The limit is tested between passes only, so the last pass may run slightly past it. At 100 ms
  // a pass, 30 seconds allow at most about 300 passes.
  while (waitingForAuthorization && clock.Microseconds() - start < kWaitLimitUs) {
    // Closed by its own buttons meanwhile: nobody waits for the answer any more.
    if (!LetEventsThrough() || IsClosed()) break;
    Pause();
    int64_t current = AccessStatus();
    // A status of 1 or more is an answer even if it never changed: access already denied (2)
    // before the press ends the wait in the first pass. This test also runs when an event has just
    // ended the wait, and its status then replaces the event's.
    if (current != initial || current >= 1) {
      authorizationStatus = current;
      waitingForAuthorization = false;
      break;
    }
  }
  // Still waiting here means the time ran out, the application is quitting or the dialog was
  // closed; all three are recorded as 999.
  if (waitingForAuthorization) {
    authorizationStatus = kTimedOut;
    waitingForAuthorization = false;
  }
}

void Wnd_Inputbox::ProcessAuthorizationResult() {
  if (locationManager) locationManager->stopUpdatingLocation();
  // Closed by its own buttons while the wait let events through: the answer has no field
  // to go to any more.
  if (IsClosed()) return;
  auto* field = TextField1();
  switch (authorizationStatus) {
    case platform::kAuthorizationAuthorized: field->SetText(GetCurrentWiFiSSID()); break;
    case platform::kAuthorizationRestricted:
      field->SetText(French(texts::kRestrictedField));
      fw::ui::MessageBox(French(texts::kRestrictedMessage));
      break;
    case platform::kAuthorizationDenied:
      field->SetText(French(texts::kDeniedField));
      fw::ui::MessageBox(French(texts::kDeniedMessage));
      break;
    case kTimedOut: field->SetText(French(texts::kTimeout)); break;
    // Reached when an event ended the wait while the access was still undecided. The manager is
    // stopped and its events no longer count, so only polling can notice a later grant.
    case platform::kAuthorizationNotDetermined: {
      field->SetText(French(texts::kGrantedFetching));
      bool granted = false;
      for (int pass = 0; pass < kPollPasses && !granted; ++pass) {
        if (!LetEventsThrough() || IsClosed()) return;
        if (AccessStatus() == platform::kAuthorizationAuthorized) {
          granted = true;
          // Three more passes, about 300 ms, go by between the grant and the reading of the name.
          for (int step = 0; step < kStepsAfterGrant; ++step) {
            if (!LetEventsThrough()) return;
            Pause();
          }
          // Events let through in those steps may have closed the dialog, so this is checked
          // before the field is written.
          if (IsClosed()) return;
          field->SetText(GetCurrentWiFiSSID());
        } else {
          Pause();
        }
      }
      if (!granted) field->SetText(French(texts::kStillPending));
      break;
    }
    default: field->SetText(French(texts::kStatusError, {fw::Str(authorizationStatus)})); break;
  }
  ResetButton();
}

void Wnd_Inputbox::ResetButton() { BevelButton_SSID()->SetEnabled(true); }

// Each object is obtained from the one before it, so the first missing one ends the chain with its
// own text. Standard exceptions become text too and do not reach the button's handler.
std::string Wnd_Inputbox::GetCurrentWiFiSSID() {
  try {
    auto clientClass = platform::Get<platform::WiFiService>().ClientClass();
    if (!clientClass) return French(texts::kNoClientClass);
    auto client = clientClass->SharedWiFiClient();
    if (!client) return French(texts::kNoClient);
    auto wifiInterface = client->Interface();
    if (!wifiInterface) return French(texts::kNoInterface);
    std::string ssid = wifiInterface->Ssid();
    if (ssid.empty()) return French(texts::kNoSSID);
    return ssid;
  } catch (const std::exception& e) {
    return French(texts::kReaderError, {fw::ExceptionMessage(e)});
  }
}

// ---- myLocationManager ----

myLocationManager::myLocationManager()
    : access_(platform::Get<platform::WiFiNameAccessService>().CreateRequest()),
      location_(platform::Get<platform::LocationService>().CreateManager()) {
  // Either object may be null; the other then supplies the events alone. The handlers capture this
  // manager's address, which holds because it cannot be copied.
  if (access_)
    access_->onDidChangeAuthorizationStatus = [this](int64_t status) { didChangeAuthorizationStatus(status); };
  if (location_) {
    location_->onDidUpdate = [this](const platform::LocationFix& fix, const std::optional<platform::LocationFix>&) {
      didUpdateLocations({fix});
    };
    location_->onDidFailWithError = [this](const platform::LocationError& error) { didFailWithError(error); };
  }
}

myLocationManager::~myLocationManager() = default;

void myLocationManager::startUpdatingLocation() {
  if (access_) access_->Start();
  if (location_) location_->StartUpdatingLocation();
}

void myLocationManager::stopUpdatingLocation() {
  if (access_) access_->Stop();
  if (location_) location_->StopUpdatingLocation();
}

// The position itself is not used. A fix only prompts a fresh reading of the access status, which
// may still be undecided and then leads to the poll in ProcessAuthorizationResult.
void myLocationManager::didUpdateLocations(const std::vector<platform::LocationFix>&) {
  if (!parentWindow || !parentWindow->waitingForAuthorization) return;
  parentWindow->authorizationStatus = AccessStatus();
  parentWindow->waitingForAuthorization = false;
}

void myLocationManager::didFailWithError(const platform::LocationError& error) {
  if (!parentWindow || !parentWindow->waitingForAuthorization) return;
  // A failure other than denied access shares 999 with the expired wait, so the user sees the same
  // timeout text for both.
  parentWindow->authorizationStatus =
      error.code == platform::kLocationErrorAccessDenied ? int64_t{platform::kAuthorizationDenied} : kTimedOut;
  parentWindow->waitingForAuthorization = false;
}

void myLocationManager::didChangeAuthorizationStatus(int64_t status) {
  if (!parentWindow || !parentWindow->waitingForAuthorization) return;
  parentWindow->authorizationStatus = status;
  parentWindow->waitingForAuthorization = false;
}
