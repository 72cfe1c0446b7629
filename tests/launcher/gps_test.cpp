// The GPS trigger: distances, the fix the system holds, fresh fixes, the run rule, and the
// location-permission prompt of the evaluation pass with its wait.
#include "DateText.h"
#include "GPSLocationManager.h"
#include "LauncherFixture.h"

using namespace testing_launcher;

namespace {

// The age is turned into an absolute timestamp at the moment of the call, so the fix grows older
// if the clock moves on before it is read. An age of 86400 gives a fix taken exactly 24 hours ago.
// The accuracy is the constant 5, which comes back in the "Accuracy: 5" log line.
platform::LocationFix Fix(double lat, double lon, double ageSeconds = 0) {
  return platform::LocationFix{lat, lon, 5, launcher::NowUnixSeconds() - ageSeconds};
}

// The coordinates are pasted in as raw JSON, so the caller decides their type: "\"1\"" becomes a
// JSON string and 0.0001 a JSON number. The extra text must bring its own leading comma.
std::string Target(const std::string& lat, const std::string& lon, const std::string& extra = "") {
  return "{\"latitude\": " + lat + ", \"longitude\": " + lon + extra + "}";
}

class GPSTrigger : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    item = MakeFile("item");
  }
  std::string item;
};

TEST(CalculateDistance, IsTheHaversineDistanceInMetres) {
  EXPECT_NEAR(AppLauncher::CalculateDistance(0, 0, 0, 1), 111194.93, 0.01);
  EXPECT_NEAR(AppLauncher::CalculateDistance(0, 0, 0.000899, 0), 99.96, 0.005);
  EXPECT_NEAR(AppLauncher::CalculateDistance(0, 0, 0.0009, 0), 100.08, 0.005);
  // Away from the equator the longitude difference has to shrink with the cosine of the latitude:
  // about 245 m north and 3153 m east give 3162 m. Without that factor the result would be far too
  // large.
  EXPECT_NEAR(AppLauncher::CalculateDistance(48.8584, 2.2945, 48.8606, 2.3376), 3162, 5);
  // Exact equality is intended: identical points must give a plain zero, with no rounding residue.
  EXPECT_EQ(AppLauncher::CalculateDistance(12.5, -3, 12.5, -3), 0);
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
// Latitude and longitude are raw JSON text, with their quotes where a string is wanted.
struct DistanceCase {
  const char* label;
  const char* lat;
  const char* lon;
  const char* extra;
  // This is kept apart from the log line because the line can't tell the cases apart: 99.96 m and
  // 100.08 m are both printed as 100m, yet only the first fires.
  bool fires;
  const char* distanceLine;
};

class GPSDistance : public GPSTrigger, public ::testing::WithParamInterface<DistanceCase> {};

// The fix lies at 0, 0 and is a minute old, so it is used as it is, and the target's coordinates
// alone decide the distance.
TEST_P(GPSDistance, FiresOnlyStrictlyWithin100Metres) {
  location.heldFix = Fix(0, 0, 60);
  const DistanceCase& c = GetParam();
  RunWith({Set("G", "4", {Item(item)}, Target(c.lat, c.lon, c.extra))});
  EXPECT_EQ(Fired("G"), c.fires);
  EXPECT_TRUE(Has(c.distanceLine)) << ::testing::PrintToString(Lines());
}

// A radius in the file changes the printed threshold and nothing else: a target 300 m away with
// radius 500 still doesn't fire, because the limit stays at 100 m. Text that isn't a number reads
// as 0, so "nord" and "" give the target 0, 0, which is where the fix is, and the set fires at 0
// m.
INSTANTIATE_TEST_SUITE_P(
    Targets, GPSDistance,
    ::testing::Values(
        DistanceCase{"Under100", "\"0.000899\"", "\"0\"", "", true, "GPS: Distance = 100m (seuil: 100m)"},
        DistanceCase{"Over100", "\"0.0009\"", "\"0\"", "", false, "GPS: Distance = 100m (seuil: 100m)"},
        // This latitude lies exactly 100.0 m from the fix (checked below).
        DistanceCase{"Exactly100", "\"0.00089932160591867137\"", "\"0\"", "", false,
                     "GPS: Distance = 100m (seuil: 100m)"},
        DistanceCase{"OneDegree", "\"0\"", "\"1\"", "", false, "GPS: Distance = 111195m (seuil: 100m)"},
        DistanceCase{"NumbersInTheFile", "0.0001", "-0.0001", "", true, "GPS: Distance = 16m (seuil: 100m)"},
        DistanceCase{"RadiusOnlyInTheLogLine", "\"0.0027\"", "\"0\"", ", \"radius\": \"500\"", false,
                     "GPS: Distance = 300m (seuil: 500m)"},
        DistanceCase{"TextThatIsNoNumberIsZero", "\"nord\"", "\"\"", "", true, "GPS: Distance = 0m (seuil: 100m)"}),
    [](const auto& info) { return std::string(info.param.label); });

// The Exactly100 case tests the strict comparison only while this latitude gives 100.0 to the last
// bit. If a change to the formula shifts the rounding, this test fails and shows that the case
// needs another latitude.
TEST(CalculateDistance, TheExactly100Case) {
  EXPECT_EQ(AppLauncher::CalculateDistance(0, 0, 0.00089932160591867137, 0), 100.0);
}

TEST_F(GPSTrigger, LogsTheCurrentAndTargetPositions) {
  location.heldFix = Fix(45.5, -73.25, 10);
  RunWith({Set("G", "4", {Item(item)}, Target("\"45.5\"", "\"-73.25\""))});
  EXPECT_TRUE(Has("GPS: Services de localisation OK"));
  EXPECT_TRUE(Has("GPS: Localisation en cache trouvée"));
  EXPECT_TRUE(Has("GPS: Âge de la localisation: 10 secondes"));
  EXPECT_TRUE(Has("GPS: Actuelle: 45.5, -73.25 | Cible: 45.5, -73.25"));
  EXPECT_TRUE(Fired("G"));
}

// The age is one second below the limit of 86400. The fresh fix at 50, 50 is a decoy: had it been
// requested and used, the target at 1, 1 would be far out of range and the set would not fire.
TEST_F(GPSTrigger, AHeldFixYoungerThan24HoursIsUsedWithoutARequest) {
  location.heldFix = Fix(1, 1, 86399);
  location.freshFix = Fix(50, 50);
  RunWith({Set("G", "4", {Item(item)}, Target("\"1\"", "\"1\""))});
  EXPECT_TRUE(Fired("G"));
  EXPECT_TRUE(Has("GPS: Âge de la localisation: 86399 secondes"));
  EXPECT_FALSE(Has("GPS: Demande d'une nouvelle localisation..."));
  EXPECT_EQ(location.startCalls, 0);
}

// The places are swapped compared with the test before: the old fix is far from the target and the
// fresh one is on it, so firing proves that the fresh fix was measured. The limit itself, 86400
// seconds, already counts as too old.
TEST_F(GPSTrigger, AHeldFix24HoursOldLeadsToAFreshFix) {
  location.heldFix = Fix(50, 50, 86400);
  location.freshFix = Fix(1, 1);
  location.fixAfterMs = 700;
  RunWith({Set("G", "4", {Item(item)}, Target("\"1\"", "\"1\""))});
  std::vector<std::string> expected = {"GPS: Localisation en cache trouvée",
                                       "GPS: Âge de la localisation: 86400 secondes",
                                       "GPS: Localisation en cache trop ancienne (24 heures)",
                                       "GPS: Demande d'une nouvelle localisation...",
                                       "GPS: Nouvelle localisation",
                                       "Latitude: 1",
                                       "Longitude: 1",
                                       "Accuracy: 5"};
  long at = IndexOf("GPS: Services de localisation OK");
  // Each line must stand later in the log than the one before it, which checks presence and order
  // together. Other lines may come between.
  for (const auto& line : expected) {
    long next = IndexOf(line);
    EXPECT_GT(next, at) << line;
    at = next;
  }
  // Only the prefix is compared, since the rest depends on the clock. This line must follow the
  // accuracy directly.
  EXPECT_EQ(Lines().at(at + 1).rfind("Timestamp: ", 0), 0u);
  EXPECT_TRUE(Fired("G"));
  EXPECT_EQ(location.stopCalls, 1);  // the fix stops the updates
  // The fix arrived at 700 ms; the wait ends at the next test, after that turn's sleep.
  EXPECT_EQ((launcher.launches.at(0).atMicroseconds - startUs) / 1000, 800);
}

// Each of the two sets waits its own ten seconds, because the first timeout leaves no position
// that the second could use. Unlike a fix or an error, a timeout doesn't stop the updates, hence
// no stop call and two starts.
TEST_F(GPSTrigger, NoHeldFixAndNoAnswerTimesOutAfterTenSecondsAndKeepsUpdating) {
  RunWith(
      {Set("G1", "4", {Item(item)}, Target("\"1\"", "\"1\"")), Set("G2", "4", {Item(item)}, Target("\"1\"", "\"1\""))});
  EXPECT_EQ(Count("GPS: Aucune localisation en cache"), 2u);
  EXPECT_FALSE(Fired("G1"));
  EXPECT_FALSE(Fired("G2"));
  int64_t waitedMs = (clock->Microseconds() - startUs) / 1000;
  EXPECT_GE(waitedMs, 2 * 10000);
  // The upper bound leaves each wait 100 ms beyond its ten seconds, the length of one turn of the
  // waiting loop.
  EXPECT_LE(waitedMs, 2 * 10100);
  EXPECT_EQ(location.stopCalls, 0);
  EXPECT_EQ(location.startCalls, 2);  // the same fresh-fix manager, started again
  // Without a position there is nothing to compare, so the line with the current and target
  // positions must be missing.
  EXPECT_EQ(CountPrefix("GPS: Actuelle"), 0);
  EXPECT_TRUE(Quit());
}

// The target is 0, 0 on purpose: a missing position that was mistaken for zero coordinates would
// make the set fire.
TEST_F(GPSTrigger, AnErrorEndsTheWaitEarly) {
  location.freshError = platform::LocationError{"Position inconnue", "Aucun signal", ""};
  location.errorAfterMs = 300;
  RunWith({Set("G", "4", {Item(item)}, Target("\"0\"", "\"0\""))});
  long at = IndexOf("GPS Error:");
  ASSERT_GE(at, 0);
  EXPECT_EQ(Lines().at(at + 1), "Position inconnue");
  EXPECT_EQ(Lines().at(at + 2), "Aucun signal");
  // The third text of the error is empty and gets no line, so the closing message follows directly
  // after the second text.
  EXPECT_EQ(Lines().at(at + 3), "Aucune autorisation en attente - Fermeture immédiate");
  EXPECT_FALSE(Fired("G"));
  EXPECT_EQ(location.stopCalls, 1);
  // The error comes at 300 ms, and half a second is far below the ten-second timeout, so the wait
  // can't have run its course.
  EXPECT_LT(clock->Microseconds() - startUs, 500'000);
}

// The held fix is at 0, 0 and the unreadable target also reads as 0, 0, so the set would fire if
// the services check let it through. That check must therefore come before everything else the
// trigger does, including its first log line.
TEST_F(GPSTrigger, LocationServicesOffLogNothingAndNeverFire) {
  for (bool available : {false, true}) {
    location.available = available;
    location.enabled = false;
    location.heldFix = Fix(0, 0);
    CapturedLines().clear();
    RunWith({Set("G", "4", {Item(item)}, Target("\"x\"", "\"y\""))});
    EXPECT_FALSE(Fired("G"));
    EXPECT_EQ(CountPrefix("GPS"), 0);
    // The launcher of this round is destroyed before the next round starts one with other
    // settings.
    app.reset();
  }
}

// The services check and the search for a position come before the target is looked at. A missing
// coordinate is not the same as an unreadable one: "half" has no longitude, and taking it as 0
// would place the target on the fix and fire.
TEST_F(GPSTrigger, ASetWithoutTargetStillAsksForThePosition) {
  location.heldFix = Fix(0, 0);
  RunWith({Set("none", "4", {Item(item)}), Set("half", "4", {Item(item)}, "{\"latitude\": \"0\"}")});
  EXPECT_EQ(Count("GPS: Services de localisation OK"), 2u);
  EXPECT_EQ(CountPrefix("GPS: Actuelle"), 0);
  EXPECT_TRUE(launcher.launches.empty());
}

struct RunRuleCase {
  const char* label;
  // Both sets are measured from this one latitude, at longitude 0.
  double fixLat;
  std::string firstLat, secondLat;
  bool firstFires, secondFires;
};

class GPSRunRule : public GPSTrigger, public ::testing::WithParamInterface<RunRuleCase> {};

// In the first three cases the second target is within 100 m of the fix and would fire by itself,
// so only the place remembered from the first set holds it back. In the five-kilometre case the
// first set is out of range. A set that didn't fire leaves no place behind, and the second one
// fires.
TEST_P(GPSRunRule, ASecondSetDoesNotFireForThePlaceThatFiredTheFirst) {
  const RunRuleCase& c = GetParam();
  location.heldFix = Fix(c.fixLat, 0);
  RunWith({Set("first", "4", {Item(item)}, Target(c.firstLat, "\"0\"")),
           Set("second", "4", {Item(item)}, Target(c.secondLat, "\"0\""))});
  EXPECT_EQ(Fired("first"), c.firstFires);
  EXPECT_EQ(Fired("second"), c.secondFires);
}

// 0.00045 degrees of latitude are 50 m; 0.045 degrees are 5 km.
INSTANTIATE_TEST_SUITE_P(
    Places, GPSRunRule,
    ::testing::Values(RunRuleCase{"SameTarget", 0, "\"0\"", "\"0\"", true, false},
                      RunRuleCase{"FiftyMetresApartAtTheFirst", 0, "\"0\"", "\"0.00045\"", true, false},
                      RunRuleCase{"FiftyMetresApartAtTheSecond", 0.00045, "\"0\"", "\"0.00045\"", true, false},
                      RunRuleCase{"FiveKilometresApartAtTheSecond", 0.045, "\"0\"", "\"0.045\"", false, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The Mac moves between two GPS sets (the launch hook of a set with trigger 1 moves the fix):
// the later set is measured against the place that made the earlier one fire.
struct MoveCase {
  const char* label;
  double movedTo;         // latitude of the new fix; the first set fired at latitude 0
  const char* secondLat;  // the second set's target
  bool secondFires;
};

class GPSMove : public GPSTrigger, public ::testing::WithParamInterface<MoveCase> {};

// In the 200 m case the second set fires, so one firing doesn't block all later GPS sets, only
// those whose target is near the remembered place.
TEST_P(GPSMove, TheRunRuleUsesThePlaceThatFiredTheLastGPSSet) {
  const MoveCase& c = GetParam();
  location.heldFix = Fix(0, 0, 60);
  // The fix has to move after the first set is measured and before the second is, which is why a
  // set with another trigger stands between them. The new fix is a minute old, so it counts as a
  // usable held fix and no request is made. The observer refers to this test's locals and must not
  // be called after the test ends.
  AppLauncher::SetLaunchObserver([this, &c](const std::string& set, const std::string&) {
    if (set == "move") location.heldFix = Fix(c.movedTo, 0, 60);
  });
  RunWith({Set("first", "4", {Item(item)}, Target("\"0\"", "\"0\"")), Set("move", "1", {Item(item)}),
           Set("second", "4", {Item(item)}, Target(std::string("\"") + c.secondLat + "\"", "\"0\""))});
  EXPECT_TRUE(Fired("first"));
  EXPECT_EQ(Fired("second"), c.secondFires);
}

// 0.00054 degrees of latitude are 60 m, 0.00108 are 120 m, 0.0018 are 200 m.
INSTANTIATE_TEST_SUITE_P(Moves, GPSMove,
                         ::testing::Values(MoveCase{"TwoHundredMetresAway", 0.0018, "0.0018", true},
                                           MoveCase{"FiftyMetresAway", 0.00045, "0.00045", false},
                                           // Within 100 m of the Mac, but also of the place where the first set fired.
                                           MoveCase{"TargetNearTheEarlierPlace", 0.00108, "0.00054", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The location-permission prompt raised by the pass when a set has the GPS trigger.
class GPSPermission : public GPSTrigger {};

// Three sets have the GPS trigger, yet the status is logged once: the permission is looked at once
// for the whole pass. G2 and G3 have no items and still count as GPS sets.
TEST_F(GPSPermission, AlreadyGrantedNeedsNoWait) {
  location.heldFix = Fix(0, 0);
  RunWith({Set("G1", "4", {Item(item)}, Target("\"0\"", "\"0\"")), Set("G2", "4", {}, Target("\"9\"", "\"9\"")),
           Set("G3", "4", {}, Target("\"8\"", "\"8\""))});
  EXPECT_EQ(Count("État d'autorisation actuel: 3"), 1u);
  EXPECT_TRUE(Has("Autorisation de localisation déjà accordée"));
  EXPECT_TRUE(Has("Aucune autorisation en attente - Fermeture immédiate"));
  EXPECT_EQ(location.promptsShown, 0);
  EXPECT_TRUE(Quit());
}

// Status 1 is restricted and 2 is denied. Both are final answers, so no prompt is shown and there
// is nothing to wait for. The refusal doesn't skip the set's own check, which depends on the
// location services being on.
TEST_F(GPSPermission, RefusedOrRestrictedNeedsNoWaitAndTheSetIsStillChecked) {
  for (int64_t status : {1, 2}) {
    location.status = status;
    CapturedLines().clear();
    RunWith({Set("G", "4", {Item(item)}, Target("\"0\"", "\"0\""))});
    EXPECT_TRUE(Has("Autorisation de localisation refusée ou restreinte"));
    EXPECT_TRUE(Has("GPS: Services de localisation OK"));
    EXPECT_TRUE(Has("Aucune autorisation en attente - Fermeture immédiate"));
    EXPECT_EQ(location.promptsShown, 0);
    app.reset();
  }
}

struct AnswerCase {
  const char* label;
  int64_t answer;
  const char* answerLine;
};

class GPSPrompt : public GPSTrigger, public ::testing::WithParamInterface<AnswerCase> {};

// The two fix waits end at about 20 s, so both scheduled reports fall into the closing wait. The
// report at 25 s repeats status 0 and must not end it; the one at 35 s must.
TEST_P(GPSPrompt, IsRaisedBeforeTheSetsAndItsWaitEndsWithTheAnswer) {
  location.status = platform::kAuthorizationNotDetermined;
  // Still undetermined after the two GPS sets' 10-second fix waits, then answered at 35 s,
  // after a report that it is still undetermined.
  location.ScheduleAuthorizationChange(0, 25000);
  location.ScheduleAuthorizationChange(GetParam().answer, 35000);
  // The set with trigger 1 comes first in the configuration, so finding the permission lines ahead
  // of its activation line shows that the prompt is raised before any set is evaluated.
  RunWith({Set("first", "1", {Item(item)}), Set("G", "4", {Item(item)}, Target("\"0\"", "\"0\"")),
           Set("G2", "4", {Item(item)}, Target("\"0\"", "\"0\""))});

  std::vector<std::string> order = {"État d'autorisation actuel: 0",
                                    "Autorisation pas encore déterminée",
                                    "Déclencheur activé pour : first",
                                    "Demande d'autorisation de localisation en cours - Attente de la réponse...",
                                    "Début de l'attente de l'autorisation GPS...",
                                    "GPSLocationManager: Changement d'autorisation détecté: 0",
                                    ">>> Autorisation toujours pas déterminée - On continue d'attendre",
                                    GetParam().answerLine,
                                    "Réponse d'autorisation reçue - Poursuite de la fermeture",
                                    "Autorisation résolue - Fermeture de l'application"};
  // Starting at -1 lets the first expected line stand at index 0 of the log.
  long at = -1;
  for (const auto& line : order) {
    long next = IndexOf(line);
    EXPECT_GT(next, at) << line;
    at = next;
  }
  EXPECT_EQ(Lines().back(), "Autorisation résolue - Fermeture de l'application");
  EXPECT_EQ(Count("État d'autorisation actuel: 0"), 1u);  // one prompt manager for all GPS sets
  EXPECT_FALSE(Has("Aucune autorisation en attente - Fermeture immédiate"));
  int64_t waitedMs = (clock->Microseconds() - startUs) / 1000;
  EXPECT_GE(waitedMs, 35000);
  EXPECT_LE(waitedMs, 35200);
  EXPECT_TRUE(Quit());
  EXPECT_EQ(ExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, GPSPrompt,
                         ::testing::Values(AnswerCase{"Granted", 3, ">>> Autorisation de localisation ACCORDÉE"},
                                           AnswerCase{"Denied", 2, ">>> Autorisation de localisation REFUSÉE"},
                                           AnswerCase{"Restricted", 1, ">>> Autorisation de localisation RESTREINTE"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The answer arrives at 2 s, while the set is still waiting for its fix at 3 s. Waiting for a fix
// must therefore also let authorization changes through, or the answer would still be pending when
// the pass ends.
TEST_F(GPSPermission, AnAnswerDuringTheChecksMeansNoWaitAtTheEnd) {
  location.status = platform::kAuthorizationNotDetermined;
  location.freshFix = Fix(0, 0);
  location.fixAfterMs = 3000;
  location.ScheduleAuthorizationChange(3, 2000);
  RunWith({Set("G", "4", {Item(item)}, Target("\"0\"", "\"0\""))});
  EXPECT_TRUE(Has(">>> Autorisation de localisation ACCORDÉE"));
  EXPECT_TRUE(Fired("G"));
  EXPECT_FALSE(Has("Début de l'attente de l'autorisation GPS..."));
  EXPECT_EQ(Lines().back(), "Tous les déclencheurs ont été traités - Fermeture de l'application");
}

// The set with trigger 1 shows that the pass goes on after the prompt's manager has failed.
TEST_F(GPSPermission, AFailingPermissionManagerCostsOnlyThePrompt) {
  location.failCreate = true;
  RunWith({Set("first", "1", {Item(item)}), Set("G", "4", {Item(item)}, Target("\"0\"", "\"0\""))});
  EXPECT_EQ(CountPrefix("Erreur lors de l'initialisation du GPS Manager: "), 1);
  EXPECT_TRUE(Fired("first"));
  // The GPS check itself catches nothing: its own manager fails the same way.
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 1);
}

TEST_F(GPSTrigger, ManagerKeepsItsFixAfterAnErrorAndOnlyLogsStatusChangesWithoutALauncher) {
  location.freshFix = Fix(3, 4);
  location.fixAfterMs = 10;
  GPSLocationManager manager;
  manager.StartUpdatingLocation();
  // The fix is due after 10 ms and is delivered while the clock advances, so nothing has arrived
  // before this call.
  clock->Advance(20);
  ASSERT_TRUE(manager.CurrentLocation);
  EXPECT_TRUE(manager.HasReceivedLocation);
  EXPECT_TRUE(manager.LocationReady);

  location.freshError = platform::LocationError{"Perdu", "", "Réessayez"};
  manager.StartUpdatingLocation();
  clock->Advance(600);
  // An error is recorded beside the last known position and doesn't erase it.
  EXPECT_EQ(manager.CurrentLocation->latitude, 3);
  EXPECT_EQ(manager.LocationError, "Perdu");
  // The middle text of the error is empty and gets no line, so three lines are the whole report.
  std::vector<std::string> tail(Lines().end() - 3, Lines().end());
  EXPECT_EQ(tail, (std::vector<std::string>{"GPS Error:", "Perdu", "Réessayez"}));

  // Even a change due at once needs the clock to move before it is delivered. The detection line
  // must be the last one: with a launcher attached, a line with the verdict would follow it.
  location.ScheduleAuthorizationChange(2, 0);
  clock->Advance(1);
  EXPECT_EQ(Lines().back(), "GPSLocationManager: Changement d'autorisation détecté: 2");

  manager.Reset();
  EXPECT_FALSE(manager.CurrentLocation);
  EXPECT_FALSE(manager.LocationReady);
  EXPECT_FALSE(manager.HasReceivedLocation);
  EXPECT_EQ(manager.LocationError, "");
}

}  // namespace
