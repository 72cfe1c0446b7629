// The Wi-Fi name dialog's detection button: each access status, the wait of at most 30
// seconds and the poll after an undecided answer (on the virtual clock), the location
// events that end the wait, and the four failures of the network-name reader.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "TriggerTestSupport.h"
#include "triggers/myLocationManager.h"

namespace {

using platform::kAuthorizationAuthorized;
using platform::kAuthorizationDenied;
using platform::kAuthorizationNotDetermined;
using platform::kAuthorizationRestricted;

// Two permission sources are kept apart: access holds the status that the detection button asks
// about and varies from test to test, while location delivers fixes and errors and stays
// authorized.
class Detection : public TriggerTest {
 protected:
  Detection() {
    wifi.ssid = "Café Wi-Fi";
    location.status = kAuthorizationAuthorized;  // the location itself, for the fix and failure events
  }
  std::shared_ptr<Wnd_Inputbox> Make() {
    auto box = fw::ui::Window::Create<Wnd_Inputbox>();
    box->Init("Invite");
    return box;
  }
  // Presses the detection button; returns the virtual time it held the thread, in ms.
  int64_t Press(Wnd_Inputbox& box) {
    // The virtual clock only moves while the press runs its wait, so the difference is exactly the
    // time spent waiting: 0 means that no wait took place, 100 that a single step did.
    int64_t start = clock->NowMs();
    box.BevelButton_SSID()->Press();
    return clock->NowMs() - start;
  }
};

// With access already granted the press goes straight to the reader. No manager is created, and
// authorizationStatus keeps its initial -1 because no answer was ever awaited.
TEST_F(Detection, GrantedAccessReadsTheNameAtOnce) {
  access.status = kAuthorizationAuthorized;
  auto box = Make();
  bool disabled = false;
  // The button is enabled again by the time a press returns, so its state has to be sampled from
  // inside the call, at the moment the text changes. The "or" keeps a single disabled sighting
  // from being overwritten.
  box->TextField1()->TextChanged = [&] { disabled = disabled || !box->BevelButton_SSID()->Enabled(); };
  EXPECT_EQ(Press(*box), 0);
  EXPECT_EQ(box->TextField1()->Text(), "Café Wi-Fi");
  EXPECT_FALSE(disabled);
  EXPECT_EQ(box->locationManager, nullptr);
  EXPECT_EQ(box->authorizationStatus, -1);
  EXPECT_EQ(access.requestsCreated, 0);
}

// The first four fields set up the fake wireless client and ssid the name it reports. The field
// member is the text expected from the reader, be it a name or a failure text.
struct ReaderCase {
  const char* title;
  bool hasClientClass, hasSharedClient, hasInterface, failClass;
  std::string ssid;
  std::string field;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.title; }

class NameReader : public Detection, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(NameReader, EachFailureHasItsText) {
  const ReaderCase& c = GetParam();
  wifi.hasClientClass = c.hasClientClass;
  wifi.hasSharedClient = c.hasSharedClient;
  wifi.hasInterface = c.hasInterface;
  wifi.failClass = c.failClass;
  wifi.ssid = c.ssid;
  auto box = Make();
  // The reader returns its failures as ordinary strings, so the same text is expected from a
  // direct call and then in the field after a press.
  EXPECT_EQ(box->GetCurrentWiFiSSID(), c.field);
  Press(*box);
  EXPECT_EQ(box->TextField1()->Text(), c.field);
  EXPECT_TRUE(box->Button1()->Enabled()) << "a failure text enables OK like any text";
}

// Each row after the first changes one input of the working case, so a wrong text points to one
// branch of the reader. The longest text, "Erreur : wireless client failure", is exactly 32
// characters and so passes the field's cut whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameReader,
    ::testing::Values(ReaderCase{"Name", true, true, true, false, "Maison", "Maison"},
                      ReaderCase{"NoClientClass", false, true, true, false, "Maison", "NetworkManager non trouvé"},
                      ReaderCase{"NoSharedClient", true, false, true, false, "Maison", "Client Wi-Fi indisponible"},
                      ReaderCase{"NoInterface", true, true, false, false, "Maison", "Interface Wi-Fi non trouvée"},
                      ReaderCase{"NoName", true, true, true, false, "", "SSID non disponible"},
                      ReaderCase{"Failure", true, true, true, true, "Maison", "Erreur : wireless client failure"}),
    [](const auto& info) { return std::string(info.param.title); });

struct StatusCase {
  const char* title;
  int64_t status;
  std::string field;
  std::string message;  // "" none
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.title; }

class DecidedStatus : public Detection, public ::testing::WithParamInterface<StatusCase> {};

// The status is decided before the press, yet it is not the granted one, so the request still
// starts and its answer is taken on the first 100 ms step. One start must be matched by one stop.
TEST_P(DecidedStatus, EndsAfterOnePass) {
  const StatusCase& c = GetParam();
  access.status = c.status;
  auto box = Make();
  // Old text in the field shows that the status text replaces what was there.
  box->TextField1()->SetText("Ancien");
  // The message box appears during the press, so it has to be announced beforehand.
  if (!c.message.empty()) dialogs.ExpectMessageBox(c.message);
  EXPECT_EQ(Press(*box), 100);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(box->TextField1()->Text(), c.field);
  EXPECT_EQ(box->authorizationStatus, c.status);
  EXPECT_FALSE(box->waitingForAuthorization);
  EXPECT_TRUE(box->BevelButton_SSID()->Enabled());
  EXPECT_EQ(access.startCalls, 1);
  EXPECT_EQ(access.stopCalls, 1);
}

// A status outside the named ones gets no message box; its number is put into the field text
// instead, here 4 in brackets.
INSTANTIATE_TEST_SUITE_P(Cases, DecidedStatus,
                         ::testing::Values(StatusCase{"Restricted", kAuthorizationRestricted, "Accès restreint",
                                                      "L'accès à la localisation est restreint sur cet appareil."},
                                           StatusCase{"Denied", kAuthorizationDenied, "Autorisation refusée",
                                                      "Autorisation refusée."},
                                           StatusCase{"UnknownStatus", 4, "Erreur d'autorisation (4)", ""}),
                         [](const auto& info) { return std::string(info.param.title); });

// The grant arrives at 2000 ms and the wait moves in 100 ms steps, so the press may end up to two
// steps later, at 2200 ms at most.
TEST_F(Detection, UndecidedAndGrantedWithinTheWait) {
  access.status = kAuthorizationNotDetermined;
  access.ScheduleAuthorizationChange(kAuthorizationAuthorized, 2000);
  auto box = Make();
  int64_t held = Press(*box);
  EXPECT_GE(held, 2000);
  EXPECT_LE(held, 2200);
  EXPECT_EQ(access.promptsShown, 1);
  EXPECT_EQ(box->TextField1()->Text(), "Café Wi-Fi");
  EXPECT_EQ(box->authorizationStatus, kAuthorizationAuthorized);
  EXPECT_TRUE(box->BevelButton_SSID()->Enabled());
}

TEST_F(Detection, UndecidedWithoutAnswerTimesOutAfter30Seconds) {
  access.status = kAuthorizationNotDetermined;
  auto box = Make();
  bool disabledWhileWaiting = false;
  // Runs each time the wait lets events through. The last call wins, so the flag tells whether the
  // button was still disabled when events were last handled.
  clock->onDoEvents = [&](int64_t) { disabledWhileWaiting = !box->BevelButton_SSID()->Enabled(); };
  int64_t held = Press(*box);
  // The hook refers to locals of this test and has given its answer, so the presses further down
  // run without it.
  clock->onDoEvents = nullptr;
  EXPECT_GE(held, 30000);
  EXPECT_LE(held, 30100);
  EXPECT_TRUE(disabledWhileWaiting);
  EXPECT_EQ(box->TextField1()->Text(), "Timeout - Cliquez à nouveau");
  EXPECT_EQ(box->authorizationStatus, 999);
  EXPECT_TRUE(box->BevelButton_SSID()->Enabled());

  // The next press starts a new wait with the same manager.
  myLocationManager* manager = box->locationManager.get();
  access.ScheduleAuthorizationChange(kAuthorizationAuthorized, 300);
  Press(*box);
  // Same pointer and still one request created: a timeout does not discard the manager, and the
  // dialog reuses it for the next wait.
  EXPECT_EQ(box->locationManager.get(), manager);
  EXPECT_EQ(access.requestsCreated, 1);
  EXPECT_EQ(box->TextField1()->Text(), "Café Wi-Fi");
  // A new dialog has a manager of its own.
  auto other = Make();
  // Set back to undecided after the grant above; otherwise this press would read the name at once
  // and create no manager.
  access.status = kAuthorizationNotDetermined;
  access.ScheduleAuthorizationChange(kAuthorizationDenied, 100);
  dialogs.ExpectMessageBox("Autorisation refusée.");
  Press(*other);
  EXPECT_EQ(access.requestsCreated, 2);
  EXPECT_TRUE(dialogs.Verify());
}

// An answer that is itself undecided ends the wait but starts a second phase: 50 polls of 100 ms.
// With the answer at 500 ms the press lasts 500 + 5000 = 5500 ms, plus at most one step.
TEST_F(Detection, AnUndecidedAnswerPollsAndThenAsksForAnotherPress) {
  access.status = kAuthorizationNotDetermined;
  access.ScheduleAuthorizationChange(kAuthorizationNotDetermined, 500);  // the answer: still undecided
  auto box = Make();
  std::vector<std::string> texts;
  // Assigning TextChanged replaces the dialog's own handler, which does the cutting, so this test
  // sees the texts at full length, 33 characters for the last one.
  box->TextField1()->TextChanged = [&] { texts.push_back(box->TextField1()->Text()); };
  int64_t held = Press(*box);
  EXPECT_EQ(box->authorizationStatus, kAuthorizationNotDetermined);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Autorisation accordée, récupération...");
  EXPECT_EQ(box->TextField1()->Text(), "Autorisation en cours - Recliquez");
  EXPECT_GE(held, 500 + 50 * 100);
  EXPECT_LE(held, 600 + 50 * 100);
}

// The wait ends at 200 ms with an undecided answer, and the poll then sees the grant made at 1200
// ms. Another 300 ms pass before the press ends, which gives the range from 1500 to 1700 ms.
TEST_F(Detection, AGrantSeenDuringThePollFetchesTheName) {
  access.status = kAuthorizationNotDetermined;
  access.ScheduleAuthorizationChange(kAuthorizationNotDetermined, 200);
  access.ScheduleAuthorizationChange(kAuthorizationAuthorized, 1200);
  auto box = Make();
  int64_t held = Press(*box);
  EXPECT_EQ(box->TextField1()->Text(), "Café Wi-Fi");
  EXPECT_GE(held, 1200 + 300);
  EXPECT_LE(held, 1400 + 300);
}

TEST_F(Detection, TheStatusTextIsCutTo32Characters) {
  access.status = kAuthorizationNotDetermined;
  access.ScheduleAuthorizationChange(kAuthorizationNotDetermined, 100);
  auto box = Make();
  std::vector<std::string> texts;
  box->TextField1()->TextChanged = [&] {
    // This hook has taken the place of the dialog's handler, so it calls that handler itself. The
    // text is recorded after the cut, and no uncut text gets into the list.
    box->TextField1_TextChanged(*box->TextField1());
    texts.push_back(box->TextField1()->Text());
  };
  Press(*box);
  ASSERT_FALSE(texts.empty());
  // 33 characters: the field keeps 32.
  EXPECT_EQ(texts.back(), "Autorisation en cours - Reclique");
  // The full text has 38 characters. The first 23 reach the blank after the comma, which leaves 9
  // for "récupérat".
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Autorisation accordée, récupérat"), texts.end());
}

// The check for location services comes after the manager is created and linked to its dialog, but
// before the request starts. Hence a manager exists, while startCalls is 0, no time passes and the
// field keeps its text.
TEST_F(Detection, LocationSwitchedOff) {
  access.status = kAuthorizationNotDetermined;
  location.enabled = false;
  auto box = Make();
  box->TextField1()->SetText("Ancien");
  dialogs.ExpectMessageBox("Les services de localisation sont désactivés dans les Paramètres du système.");
  EXPECT_EQ(Press(*box), 0);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(box->TextField1()->Text(), "Ancien");
  EXPECT_TRUE(box->BevelButton_SSID()->Enabled());
  EXPECT_NE(box->locationManager, nullptr);
  EXPECT_EQ(box->locationManager->parentWindow, box.get());
  EXPECT_EQ(access.startCalls, 0);
}

struct FailureCase {
  const char* title;
  int64_t code;
  std::string field;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.title; }

class LocationFailure : public Detection, public ::testing::WithParamInterface<FailureCase> {};

// An error from the location source ends the wait at about 700 ms instead of 30 seconds. The
// outcome depends on the code alone: the error's own text, "Perdu", appears nowhere.
TEST_P(LocationFailure, EndsTheWait) {
  access.status = kAuthorizationNotDetermined;
  platform::LocationError error{"Perdu", "", ""};
  error.code = GetParam().code;
  location.freshError = error;
  location.errorAfterMs = 700;
  auto box = Make();
  if (!GetParam().message.empty()) dialogs.ExpectMessageBox(GetParam().message);
  int64_t held = Press(*box);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_LE(held, 800);
  EXPECT_EQ(box->TextField1()->Text(), GetParam().field);
  EXPECT_EQ(location.stopCalls, 1);
}

// Refused access is reported like a denied status, with its message box. The other code gives the
// timeout text, although far less than 30 seconds have passed.
INSTANTIATE_TEST_SUITE_P(Cases, LocationFailure,
                         ::testing::Values(FailureCase{"AccessDenied", platform::kLocationErrorAccessDenied,
                                                       "Autorisation refusée", "Autorisation refusée."},
                                           FailureCase{"OtherFailure", platform::kLocationErrorUpdateTimeout,
                                                       "Timeout - Cliquez à nouveau", ""}),
                         [](const auto& info) { return std::string(info.param.title); });

// A fix ends the wait but decides nothing about access: the status is still undecided, so the
// press goes on to the poll and its closing text. The dialog's own handler is in place here, so
// that text is cut to 32 characters.
TEST_F(Detection, AFixEndsTheWaitWithTheCurrentStatus) {
  access.status = kAuthorizationNotDetermined;
  location.freshFix = platform::LocationFix{48.85, 2.35, 10, 0};
  location.fixAfterMs = 300;
  auto box = Make();
  Press(*box);
  EXPECT_EQ(box->authorizationStatus, kAuthorizationNotDetermined);
  EXPECT_EQ(box->TextField1()->Text(), "Autorisation en cours - Reclique");
}

TEST_F(Detection, EventsOutsideAWaitChangeNothing) {
  access.status = kAuthorizationDenied;
  auto box = Make();
  dialogs.ExpectMessageBox("Autorisation refusée.");
  Press(*box);
  // The calls below go through this pointer, so the test stops here if it is null.
  ASSERT_NE(box->locationManager, nullptr);
  // The wait is over, so a late grant must not replace the denied status, and the late error and
  // the empty list of fixes must not bring up a second message.
  box->locationManager->didChangeAuthorizationStatus(kAuthorizationAuthorized);
  box->locationManager->didFailWithError(platform::LocationError{});
  box->locationManager->didUpdateLocations({});
  EXPECT_EQ(box->authorizationStatus, kAuthorizationDenied);
  EXPECT_FALSE(box->waitingForAuthorization);
  EXPECT_TRUE(dialogs.Verify());
}

TEST_F(Detection, CancelDuringTheWaitLeavesTheClosedDialogAlone) {
  access.status = kAuthorizationNotDetermined;
  auto box = Make();
  box->TextField1()->SetText("Ancien");
  // Cancel is pressed from within the wait, 500 ms into it, while Press is still on the stack. The
  // test's shared pointer keeps the closed dialog alive for the checks that follow.
  clock->Schedule(500, [&] { box->Button2()->Press(); });
  Press(*box);
  EXPECT_TRUE(box->IsClosed());
  EXPECT_TRUE(Wnd_Inputbox::Canceled);
  // Once the wait returns, the press must notice that the dialog was closed: it writes no status
  // text and shows no message, but it still stops the request.
  EXPECT_EQ(box->TextField1()->Text(), "Ancien");
  EXPECT_EQ(access.stopCalls, 1);
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
