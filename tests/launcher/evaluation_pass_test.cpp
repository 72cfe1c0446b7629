// The evaluation pass: file order, which indices fire, the exit rules and the idle state.
#include "LauncherFixture.h"

using namespace testing_launcher;

namespace {

class EvaluationPass : public LauncherTest {};

TEST_F(EvaluationPass, SetsFireInFileOrderAndEachSetWaitsForTheEarlierOnesDelays) {
  std::string a1 = MakeFile("a1"), a2 = MakeFile("a2"), b1 = MakeFile("b1");
  // "Zeta" is written before "Alpha": file order, not name order.
  WriteConfig(Config({Set("Zeta", "1", {Item(a1, 2), Item(a2, 3)}), Set("Alpha", "1", {Item(b1, 1)})}));
  Start();

  ASSERT_EQ(launcher.launches.size(), 3u);
  EXPECT_EQ(launcher.launches[0].path, a1);
  EXPECT_EQ(launcher.launches[1].path, a2);
  EXPECT_EQ(launcher.launches[2].path, b1);
  EXPECT_EQ(LaunchMs(0), 2000);
  EXPECT_EQ(LaunchMs(1), 5000);
  EXPECT_EQ(LaunchMs(2), 6000);

  long zeta = IndexOf("Déclencheur activé pour : Zeta");
  long alpha = IndexOf("Déclencheur activé pour : Alpha");
  ASSERT_GE(zeta, 0);
  ASSERT_GT(alpha, zeta);
  EXPECT_EQ(Lines().back(), "Tous les déclencheurs ont été traités - Fermeture de l'application");
  EXPECT_TRUE(Quit());
  EXPECT_EQ(ExitCode(), 0);
}

TEST_F(EvaluationPass, IndicesOutsideTheTriggersNeverFireAndLogNothing) {
  std::string f = MakeFile("f");
  WriteConfig(Config({Set("zero", "0", {Item(f)}), Set("seven", "7", {Item(f)}), Set("minus", "-1", {Item(f)}),
                      Set("missing", "", {Item(f)}), Set("huge", "9223372036854775807", {Item(f)})}));
  Start();

  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_EQ(CountPrefix("Déclencheur activé pour : "), 0);
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===", "Configuration chargée avec succès",
                                       "Aucune autorisation en attente - Fermeture immédiate",
                                       "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(location.statusReads, 0);
  EXPECT_EQ(network.monitorsCreated, 0);
  EXPECT_EQ(power.snapshots, 0);
  EXPECT_TRUE(Quit());
}

TEST_F(EvaluationPass, EmptyLoginSetsQuitsAtOnceWithItsTwoLines) {
  WriteConfig("{\"loginSets\": {}}");
  Start();
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===", "Configuration chargée avec succès",
                                       "Aucune autorisation en attente - Fermeture immédiate",
                                       "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  EXPECT_EQ(Lines(), expected);
  EXPECT_TRUE(Quit());
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_EQ(clock->Microseconds(), startUs);
}

// Without a usable configuration the launcher stays up; its timer passes return at once and
// the file is never read again, even once a valid one has been written.
struct IdleCase {
  const char* label;
  const char* content;  // nullptr: no file at all
  const char* logLinePrefix;
};

class Idle : public LauncherTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(Idle, StaysUpThroughSeveralTimerPeriodsWithoutReadingTheFileAgain) {
  const IdleCase& c = GetParam();
  if (c.content) WriteConfig(c.content);
  std::string f = MakeFile("f");
  Start();

  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], "=== AppLauncher Constructor appelé ===");
  EXPECT_EQ(Lines()[1].rfind(c.logLinePrefix, 0), 0u) << Lines()[1];
  EXPECT_FALSE(Quit());

  WriteConfig(Config({Set("now valid", "1", {Item(f)})}));
  clock->Advance(4 * 5000 + 100);
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_FALSE(Quit());
  EXPECT_EQ(clock->PendingCount(), 1u);  // the timer, still armed
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, Idle,
    ::testing::Values(IdleCase{"NoFile", nullptr, "Fichier de configuration introuvable"},
                      IdleCase{"InvalidJson", "{\"loginSets\": {", "Erreur lors du chargement de la configuration : "},
                      IdleCase{"RootIsArray", "[1, 2]", "Erreur lors du chargement de la configuration : "},
                      IdleCase{"SecondSetIsANumber", "{\"loginSets\": {\"a\": {\"triggerIndex\": 1}, \"b\": 3}}",
                               "Erreur lors du chargement de la configuration : "},
                      IdleCase{"EmptyObject", "{}", "Configuration chargée avec succès"},
                      IdleCase{"OnlyWhiteSpace", " \n\t ", "Configuration chargée avec succès"},
                      IdleCase{"OtherRootMember", "{\"sets\": {}}", "Configuration chargée avec succès"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EvaluationPass, APreferencesEntryThatIsAFolderIsAReadError) {
  QDir().mkpath(QString::fromStdString(ConfigPath()));
  Start();
  ASSERT_EQ(Lines().size(), 2u) << ::testing::PrintToString(Lines());
  EXPECT_EQ(Lines()[1].rfind("Erreur lors du chargement de la configuration : ", 0), 0u) << Lines()[1];
  EXPECT_FALSE(Quit());
}

TEST_F(EvaluationPass, TimerTickDuringAWaitStartsNoSecondPass) {
  // A Wi-Fi set whose permission wait lasts 30 s spans six timer periods; a later set
  // with trigger 1 must be opened once only.
  wifiAccess.status = platform::kAuthorizationNotDetermined;
  std::string f = MakeFile("f");
  WriteConfig(Config({Set("wifi", "2", {}, "{\"ssid\": \"Home\"}"), Set("always", "1", {Item(f)})}));
  Start();

  EXPECT_GE(clock->Microseconds() - startUs, 30'000'000);
  EXPECT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(Count("=== AppLauncher Constructor appelé ==="), 1u);
  EXPECT_EQ(Count("Tous les déclencheurs ont été traités - Fermeture de l'application"), 1u);
  EXPECT_EQ(Count("LMLauncher: Status autorisation localisation = 0"), 1u);
  EXPECT_TRUE(Quit());
}

// Something that raises during the pass ends it: logged once, no later set, no closing
// line, and the program ends with a non-zero code instead of running the pass again from
// its timer (which would open the earlier sets' items again every five seconds).
struct RaiseCase {
  const char* label;
  const char* brokenSet;  // JSON member placed between a firing set and a later one
};

class Raising : public LauncherTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(Raising, EndsThePassAndTheProgramWithoutOpeningAnythingTwice) {
  network.path = platform::NetworkPath{true, false};
  wifi.ssid = "Home";
  std::string f = MakeFile("f"), g = MakeFile("g"), h = MakeFile("h");
  std::string broken = GetParam().brokenSet;
  for (size_t at; (at = broken.find("PATH")) != std::string::npos;) broken.replace(at, 4, h);
  WriteConfig("{\"loginSets\": {" + Set("first", "1", {Item(f)}) + ", " + broken + ", " + Set("later", "1", {Item(g)}) +
              "}}");
  Start();

  std::vector<std::string> opened;
  for (const auto& l : launcher.launches) opened.push_back(l.path);
  EXPECT_EQ(opened.front(), f);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), g), 0);
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 1);
  EXPECT_FALSE(Has("Déclencheur activé pour : later"));
  EXPECT_EQ(CountPrefix("Aucune autorisation en attente"), 0);
  EXPECT_EQ(CountPrefix("Tous les déclencheurs"), 0);
  EXPECT_TRUE(Quit());
  EXPECT_NE(ExitCode(), 0);

  size_t lines = Lines().size(), launches = launcher.launches.size();
  clock->Advance(3 * 5000);
  EXPECT_EQ(launcher.launches.size(), launches);
  EXPECT_EQ(Lines().size(), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Raising,
    ::testing::Values(
        // The Wi-Fi check reads a network name that has no text form.
        RaiseCase{"TriggerCheck",
                  R"("broken": {"triggerIndex": 2, "triggerParams": {"ssid": [1]}, "items": [{"path": "PATH"}]})"},
        // An item's path that has no text form, after a first item was opened.
        RaiseCase{"OpeningItems", R"("broken": {"triggerIndex": 1, "items": [{"path": "PATH"}, {"path": ["PATH"]}]})"},
        // A trigger index that is no number (the preparation walk stops at the GPS set).
        RaiseCase{"TriggerIndex",
                  R"("gps": {"triggerIndex": 4, "items": [{"path": "PATH"}]}, "broken": {"triggerIndex": {"x": 1}})"}),
    [](const auto& info) { return std::string(info.param.label); });

// An event that raises while the pass waits for the system: the pass stops right after the
// events of that wait, with the exit code of the unhandled exception; no later set, no
// closing line, and the wait does not go on to its own end.
struct Fakes {
  platform::FakeLocationService& location;
  platform::FakeNetworkPathService& network;
  platform::FakeWiFiService& wifi;
  platform::FakeWiFiNameAccessService& wifiAccess;
};

struct WaitCase {
  const char* label;
  void (*script)(Fakes&);
  const char* waitingSet;  // JSON member between a set that fires and a later one
  int64_t raiseAtMs;       // virtual time of the raising event, from the start
  bool afterTheSets;       // the wait comes after every set has been evaluated
};

class RaisingInAWait : public LauncherTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RaisingInAWait, EndsThePassWhenTheWaitHasRunTheEvent) {
  const WaitCase& c = GetParam();
  Fakes fakes{location, network, wifi, wifiAccess};
  c.script(fakes);
  std::string f = MakeFile("f"), g = MakeFile("g");
  clock->Schedule(c.raiseAtMs, [] { throw std::runtime_error("boom"); });
  WriteConfig("{\"loginSets\": {" + Set("first", "1", {Item(f)}) + ", " + c.waitingSet + ", " +
              Set("later", "1", {Item(g)}) + "}}");
  Start();

  EXPECT_EQ(Count("Erreur non gérée : boom"), 1u);
  EXPECT_EQ(Lines().back(), "Erreur non gérée : boom");
  std::vector<std::string> opened;
  for (const auto& l : launcher.launches) opened.push_back(l.path);
  EXPECT_EQ(opened, c.afterTheSets ? (std::vector<std::string>{f, g}) : (std::vector<std::string>{f}));
  EXPECT_EQ(Has("Déclencheur activé pour : later"), c.afterTheSets);
  EXPECT_TRUE(Quit());
  EXPECT_EQ(ExitCode(), 1);
  int64_t elapsedMs = (clock->Microseconds() - startUs) / 1000;
  EXPECT_GE(elapsedMs, c.raiseAtMs);
  EXPECT_LE(elapsedMs, c.raiseAtMs + 100);

  // Late answers of the system change nothing: no pass runs again.
  clock->Advance(60'000);
  EXPECT_EQ(launcher.launches.size(), opened.size());
  EXPECT_EQ(CountPrefix("Déclencheur activé pour : "), c.afterTheSets ? 2 : 1);
  EXPECT_EQ(CountPrefix("Aucune autorisation en attente"), 0);
  EXPECT_EQ(CountPrefix("Tous les déclencheurs"), 0);
  EXPECT_EQ(CountPrefix("Autorisation résolue"), 0);
  EXPECT_EQ(CountPrefix("Réponse d'autorisation reçue - Poursuite"), 0);
  EXPECT_EQ(ExitCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RaisingInAWait,
    ::testing::Values(
        // After the sets, the answer to the location prompt raised for a GPS set (which
        // itself waits 10 s for a position that does not come); the answer would come at 60 s.
        WaitCase{"LocationPermissionWait",
                 [](Fakes& f) {
                   f.location.status = platform::kAuthorizationNotDetermined;
                   f.location.ScheduleAuthorizationChange(platform::kAuthorizationAuthorized, 60'000);
                 },
                 R"("gps": {"triggerIndex": 4, "items": []})", 15'000, true},
        // The 30-second wait for access to the Wi-Fi network name.
        WaitCase{"WiFiPermissionWait", [](Fakes& f) { f.wifiAccess.status = platform::kAuthorizationNotDetermined; },
                 R"("wifi": {"triggerIndex": 2, "triggerParams": {"ssid": "Home"}, "items": []})", 2'000, false},
        // The probe of the active path before the network name is read.
        WaitCase{"WiFiPathProbe",
                 [](Fakes& f) {
                   f.network.path = platform::NetworkPath{true, false};
                   f.network.updateAfterMs = 800;
                   f.wifi.ssid = "Home";
                 },
                 R"("wifi": {"triggerIndex": 2, "triggerParams": {"ssid": "Home"}, "items": []})", 300, false},
        // The probe of the Ethernet trigger.
        WaitCase{"EthernetPathProbe",
                 [](Fakes& f) {
                   f.network.path = platform::NetworkPath{false, true};
                   f.network.updateAfterMs = 800;
                 },
                 R"("wired": {"triggerIndex": 3, "items": []})", 300, false},
        // The wait for a fresh position of a GPS set.
        WaitCase{"FreshFixWait",
                 [](Fakes& f) {
                   f.location.freshFix = platform::LocationFix{0, 0, 5, 0};
                   f.location.fixAfterMs = 5'000;
                 },
                 R"("gps": {"triggerIndex": 4, "triggerParams": {"latitude": "0", "longitude": "0"}, "items": []})",
                 1'000, false}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
