// The Wi-Fi trigger (permission, path probe, network name, run rule) and the Ethernet
// trigger.
#include "LauncherFixture.h"

using namespace testing_launcher;

namespace {

// Only part of the trigger's log lines carry this prefix: "SSID détecté : Home" and the lines
// about the connection or the Wi-Fi interface come without it, so each expected line must be
// written in its own form.
const std::string P = "LMLauncher: ";

// Starts from a state in which a set for "Home" fires: an active Wi-Fi path and a network of that
// name. Each test then changes only the one condition it is about, so a set that stays silent has
// a single cause.
class WiFiTrigger : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    // The first flag stands for Wi-Fi, the second for a wired connection; the Ethernet cases
    // further down use the same order.
    network.path = platform::NetworkPath{true, false};
    wifi.ssid = "Home";
    item = MakeFile("item");
  }
  std::string item;
};

TEST_F(WiFiTrigger, AMatchingNetworkFiresWithTheCheckLinesInOrder) {
  // Location access refused, as where no location service answers: the network name has
  // an access of its own.
  location.status = platform::kAuthorizationDenied;
  // The second argument is the trigger: "1" fires without a condition, "2" is Wi-Fi, "3" is
  // Ethernet. The last one is the JSON text of the set's trigger parameters.
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"Home\"}")});
  // The whole log is compared, so an added, missing or moved line fails here. The last network
  // name is still empty on the first set, which is why it counts as different from "Home" and the
  // set may fire.
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===",
                                       "Configuration chargée avec succès",
                                       P + "Status autorisation localisation = 3",
                                       P + "Autorisation accordée - Traitement trigger Wi-Fi...",
                                       "SSID détecté : Home",
                                       P + "SSID actuel = 'Home' (longueur: 4)",
                                       P + "SSID configuré = 'Home' (longueur: 4)",
                                       P + "mLastWiFiSSID = ''",
                                       P + "currentSSID = configuredSSID ? OUI",
                                       P + "mLastWiFiSSID <> currentSSID ? OUI",
                                       P + "✅ Trigger Wi-Fi ACTIVÉ pour SSID 'Home'",
                                       "Déclencheur activé pour : W",
                                       "Application lancée : item",
                                       "Aucune autorisation en attente - Fermeture immédiate",
                                       "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  EXPECT_EQ(Lines(), expected);
  // The refused location status set above must not even be read. The Wi-Fi access is read once,
  // and since it is already granted no request is created.
  EXPECT_EQ(location.managersCreated, 0);
  EXPECT_EQ(location.statusReads, 0);
  EXPECT_EQ(wifiAccess.statusReads, 1);
  EXPECT_EQ(wifiAccess.requestsCreated, 0);
}

struct PermissionCase {
  const char* label;
  // Status values: 0 is not yet asked, 1 restricted, 2 denied, 3 authorised, 4 granted while in
  // use. Of these only 3 lets the trigger go on; 4 is turned down like a refusal.
  int64_t initial;
  int64_t answer;  // -1: never answered
  bool fires;
  std::vector<std::string> lines;  // in this order, other lines between them allowed
  // A lower bound only: 0 for the statuses that are settled from the start and need no answer.
  int64_t minimumWaitMs;
};

class WiFiPermission : public WiFiTrigger, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(WiFiPermission, EachStatusTakesItsPath) {
  const PermissionCase& c = GetParam();
  wifiAccess.status = c.initial;
  // The answer is set up before the run because the launcher waits for it inside the run. With -1
  // nothing is scheduled and the wait has to reach its own limit.
  if (c.answer >= 0) wifiAccess.ScheduleAuthorizationChange(c.answer, 2500);
  // The name is configured as "home" while the network is "Home", so the cases that fire also
  // depend on the match ignoring letter case.
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"home\"}")});

  EXPECT_EQ(Fired("W"), c.fires);
  // Starting at -1 lets the first expected line stand at index 0. Each later line must have a
  // strictly higher index than the one before, which checks the order without fixing what is
  // logged in between.
  long at = -1;
  for (const std::string& line : c.lines) {
    long next = IndexOf(line);
    EXPECT_GT(next, at) << line;
    at = next;
  }
  EXPECT_GE(clock->Microseconds() - startUs, c.minimumWaitMs * 1000);
  // The user is asked only from the undetermined status. The request must then be stopped once
  // however the wait ends: granted, refused, restricted or timed out.
  bool asked = c.initial == platform::kAuthorizationNotDetermined;
  EXPECT_EQ(wifiAccess.promptsShown, asked ? 1 : 0);
  EXPECT_EQ(wifiAccess.stopCalls, asked ? 1 : 0);
  EXPECT_EQ(wifiAccess.LiveRequests(), 0u);  // the request is dropped
  EXPECT_EQ(location.statusReads, 0);        // location access plays no part
  EXPECT_EQ(location.managersCreated, 0);
}

// The wait goes by attempts of 100 ms: an answer after 2500 ms is seen at attempt 25, and without
// one the wait gives up after 300 attempts, 30000 ms. A restricted answer (1) ends the wait at
// attempt 25 but shares the timeout's log line, while an answer of 0 is no decision and the wait
// runs to its limit. The labels become test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Statuses, WiFiPermission,
    ::testing::Values(
        PermissionCase{"Authorised", 3, -1, true, {P + "Autorisation accordée - Traitement trigger Wi-Fi..."}, 0},
        PermissionCase{"Restricted",
                       1,
                       -1,
                       false,
                       {P + "Trigger Wi-Fi ignoré - autorisation de localisation non accordée (status: 1)"},
                       0},
        PermissionCase{"Denied",
                       2,
                       -1,
                       false,
                       {P + "Trigger Wi-Fi ignoré - autorisation de localisation non accordée (status: 2)"},
                       0},
        PermissionCase{"WhenInUse",
                       4,
                       -1,
                       false,
                       {P + "Trigger Wi-Fi ignoré - autorisation de localisation non accordée (status: 4)"},
                       0},
        PermissionCase{
            "AskedAndGranted",
            0,
            3,
            true,
            {P + "Première demande d'autorisation de localisation...", P + "Attente de la réponse d'autorisation...",
             P + "Réponse d'autorisation reçue - Status = 3", P + "✅ Autorisation accordée - Continuer le traitement",
             P + "Autorisation accordée - Traitement trigger Wi-Fi...", "SSID détecté : Home"},
            2500},
        PermissionCase{"AskedAndRefused",
                       0,
                       2,
                       false,
                       {P + "Réponse d'autorisation reçue - Status = 2", P + "❌ Autorisation refusée"},
                       2500},
        PermissionCase{"AskedAndRestricted",
                       0,
                       1,
                       false,
                       {P + "Réponse d'autorisation reçue - Status = 1",
                        P + "⏰ Timeout ou statut inconnu après 25 tentatives (1)"},
                       2500},
        PermissionCase{
            "AskedNeverAnswered",
            0,
            -1,
            false,
            {P + "Attente de la réponse d'autorisation...", P + "⏰ Timeout ou statut inconnu après 300 tentatives (0)"},
            30000},
        PermissionCase{"AskedAndAnsweredUndetermined",
                       0,
                       0,
                       false,
                       {P + "⏰ Timeout ou statut inconnu après 300 tentatives (0)"},
                       30000}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WiFiTrigger, APermissionRequestThatFailsIsLoggedAndDoesNotFire) {
  wifiAccess.status = platform::kAuthorizationNotDetermined;
  wifiAccess.failCreate = true;
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"Home\"}")});
  // Only the start of the line is checked, as the rest depends on the error. The run must still
  // come to its normal end.
  EXPECT_EQ(CountPrefix(P + "Erreur demande autorisation = "), 1);
  EXPECT_FALSE(Fired("W"));
  EXPECT_TRUE(Quit());
}

TEST_F(WiFiTrigger, NoPathWithinOneSecondCountsAsNotWiFi) {
  network.path.reset();
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"Home\"}")});
  EXPECT_TRUE(Has("Connexion active n'est pas Wi-Fi (probablement Ethernet)"));
  EXPECT_TRUE(Has(P + "SSID actuel = '' (longueur: 0)"));
  EXPECT_TRUE(Has(P + "SSID actuel vide - trigger ignoré"));
  EXPECT_FALSE(Fired("W"));
  // The clock counts microseconds. The probe must wait its full second for a path, and may end at
  // most 10 ms after it.
  int64_t waitedMs = (clock->Microseconds() - startUs) / 1000;
  EXPECT_GE(waitedMs, 1000);
  EXPECT_LE(waitedMs, 1010);
  // Without a Wi-Fi path the network name is not looked up at all; the empty name in the log comes
  // from the path check alone.
  EXPECT_EQ(wifi.lookups, 0);
}

TEST_F(WiFiTrigger, AWiredPathEndsTheProbeAtItsFirstUpdate) {
  network.path = platform::NetworkPath{false, true};
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"Home\"}")});
  EXPECT_TRUE(Has("Connexion active n'est pas Wi-Fi (probablement Ethernet)"));
  // 100 ms, a tenth of the probe's one-second limit: the wait has to end on the update and not on
  // the timeout.
  EXPECT_LT(clock->Microseconds() - startUs, 100'000);
  EXPECT_FALSE(Fired("W"));
}

struct NameFailure {
  const char* label;
  // A plain function pointer is enough because the lambdas below capture nothing; each one breaks
  // a single step of the name lookup.
  void (*script)(platform::FakeWiFiService&);
  const char* line;
};

class WiFiName : public WiFiTrigger, public ::testing::WithParamInterface<NameFailure> {};

// Whichever step fails, the result is an empty name, so the second line checked is the same for
// all cases and only the first one tells them apart.
TEST_P(WiFiName, EachFailingStepLogsItsOwnLine) {
  GetParam().script(wifi);
  RunWith({Set("W", "2", {Item(item)}, "{\"ssid\": \"Home\"}")});
  EXPECT_EQ(CountPrefix(GetParam().line), 1);
  EXPECT_TRUE(Has(P + "SSID actuel vide - trigger ignoré"));
  EXPECT_FALSE(Fired("W"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WiFiName,
    ::testing::Values(NameFailure{"NoClientClass", [](platform::FakeWiFiService& w) { w.hasClientClass = false; },
                                  "Classe CWWiFiClient non trouvée"},
                      NameFailure{"NoSharedClient", [](platform::FakeWiFiService& w) { w.hasSharedClient = false; },
                                  "Client Wi-Fi CoreWLAN indisponible"},
                      NameFailure{"NoInterface", [](platform::FakeWiFiService& w) { w.hasInterface = false; },
                                  "Interface Wi-Fi CoreWLAN non accessible"},
                      NameFailure{"NoName", [](platform::FakeWiFiService& w) { w.ssid.clear(); },
                                  "Interface Wi-Fi trouvée mais aucun SSID disponible"},
                      NameFailure{"Raises", [](platform::FakeWiFiService& w) { w.failClass = true; }, "Erreur : "}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WiFiTrigger, NamesMatchIgnoringLetterCaseButNotBlanks) {
  wifi.ssid = "Café Wi-Fi";
  // The set with the trailing blank comes first, while no network name is remembered yet: if
  // blanks were ignored it would fire, and nothing else could hold it back.
  RunWith({Set("blank", "2", {Item(item)}, "{\"ssid\": \"Café Wi-Fi \"}"),
           Set("case", "2", {Item(item)}, "{\"ssid\": \"CAFÉ wi-fi\"}")});
  EXPECT_FALSE(Fired("blank"));
  EXPECT_TRUE(Has(P + "SSID configuré = 'Café Wi-Fi ' (longueur: 11)"));
  EXPECT_TRUE(Has(P + "❌ SSID différent - trigger non activé"));
  EXPECT_TRUE(Fired("case"));
  // Lengths count characters, not bytes: "é" takes two bytes in UTF-8, so this name has 11 bytes
  // but 10 characters, and 11 characters with the trailing blank above.
  EXPECT_TRUE(Has(P + "SSID actuel = 'Café Wi-Fi' (longueur: 10)"));
}

// "HOME" matches the current network, so the second set gets past the name comparison and is
// stopped only by the remembered name of the set that fired before it.
TEST_F(WiFiTrigger, ASecondSetForTheSameNetworkDoesNotFire) {
  RunWith({Set("first", "2", {Item(item)}, "{\"ssid\": \"Home\"}"),
           Set("second", "2", {Item(item)}, "{\"ssid\": \"HOME\"}")});
  EXPECT_TRUE(Fired("first"));
  EXPECT_FALSE(Fired("second"));
  EXPECT_TRUE(Has(P + "mLastWiFiSSID = 'Home'"));
  EXPECT_TRUE(Has(P + "mLastWiFiSSID <> currentSSID ? NON"));
  EXPECT_TRUE(Has(P + "❌ Pas de nouvelle connexion (déjà connecté à ce SSID)"));
  EXPECT_EQ(launcher.launches.size(), 1u);
  // Each probe replaces the previous monitor.
  EXPECT_EQ(network.monitorsCreated, 2);
  EXPECT_EQ(network.LiveMonitors(), 1u);  // the last one stays until the launcher ends
  app.reset();
  EXPECT_EQ(network.LiveMonitors(), 0u);
}

// The remembered name goes from empty to "Home", then to "Office". "office again" is blocked by
// "Office"; "home again" fires because the name in between replaced "Home", although that network
// had fired earlier in the same run.
TEST_F(WiFiTrigger, OnlyTheNameOfTheLastFiringSetBlocksALaterSet) {
  // The launch hooks of the sets with trigger 1 switch the network between the Wi-Fi sets.
  AppLauncher::SetLaunchObserver([this](const std::string& set, const std::string&) {
    if (set == "to office") wifi.ssid = "Office";
    if (set == "to home") wifi.ssid = "Home";
  });
  // The switching sets need an item, since the observer is called for a launch. The order of the
  // sets is the test: each switch must come before the set that relies on it.
  RunWith({Set("home", "2", {Item(item)}, "{\"ssid\": \"Home\"}"), Set("to office", "1", {Item(item)}),
           Set("office", "2", {Item(item)}, "{\"ssid\": \"Office\"}"),
           Set("office again", "2", {Item(item)}, "{\"ssid\": \"OFFICE\"}"), Set("to home", "1", {Item(item)}),
           Set("home again", "2", {Item(item)}, "{\"ssid\": \"home\"}")});
  EXPECT_TRUE(Fired("home"));
  EXPECT_TRUE(Fired("office"));
  EXPECT_FALSE(Fired("office again"));
  EXPECT_TRUE(Fired("home again"));
  // Logged by "office again" and by "home again"; the first two Wi-Fi sets log an empty name and
  // "Home".
  EXPECT_EQ(Count(P + "mLastWiFiSSID = 'Office'"), 2u);
}

TEST_F(WiFiTrigger, MissingParametersDoNotFire) {
  // The first set has no parameters at all, the second has some but no "ssid"; each case has its
  // own log line.
  RunWith({Set("noParams", "2", {Item(item)}), Set("noSsid", "2", {Item(item)}, "{\"latitude\": \"1\"}")});
  EXPECT_TRUE(Has(P + "Pas de clé 'triggerParams' dans setData"));
  EXPECT_TRUE(Has(P + "Pas de clé 'ssid' dans triggerParams"));
  EXPECT_TRUE(launcher.launches.empty());
}

struct EthernetCase {
  const char* label;
  // Without a value, the monitor never reports a path and the probe has to time out.
  std::optional<platform::NetworkPath> path;
  bool fires;
};

class EthernetTrigger : public LauncherTest, public ::testing::WithParamInterface<EthernetCase> {};

TEST_P(EthernetTrigger, FiresOnAWiredPathOnlyAndLogsNothingOfItsOwn) {
  network.path = GetParam().path;
  std::string f = MakeFile("f");
  WriteConfig(Config({Set("E", "3", {Item(f)})}));
  Start();
  EXPECT_EQ(Has("Déclencheur activé pour : E"), GetParam().fires);
  // Four lines belong to any run: the start, the configuration and the two closing lines. A firing
  // set adds its trigger line and one launch, which makes six, so a line logged by the probe
  // itself would break the count.
  EXPECT_EQ(Lines().size(), GetParam().fires ? 6u : 4u);
  EXPECT_LE(clock->Microseconds() - startUs, 1'010'000);
  EXPECT_TRUE(Quit());
}

// With both connections present the trigger fires: a wired path is enough, and Wi-Fi beside it
// does not prevent it.
INSTANTIATE_TEST_SUITE_P(Paths, EthernetTrigger,
                         ::testing::Values(EthernetCase{"WiFiOnly", platform::NetworkPath{true, false}, false},
                                           EthernetCase{"Wired", platform::NetworkPath{false, true}, true},
                                           EthernetCase{"Both", platform::NetworkPath{true, true}, true},
                                           EthernetCase{"Neither", platform::NetworkPath{false, false}, false},
                                           EthernetCase{"NoUpdate", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// A plain fixture, because the tests below take no parameter and cannot share a suite with the
// parameterised ones.
class EthernetProbe : public LauncherTest {};

TEST_F(EthernetProbe, AFailingProbeIsLoggedAndDoesNotFire) {
  network.failCreate = true;
  std::string f = MakeFile("f");
  WriteConfig(Config({Set("E", "3", {Item(f)})}));
  Start();
  EXPECT_EQ(CountPrefix("Erreur Ethernet: "), 1);
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_TRUE(Quit());
}

// Each wait for the network path ends with the monitor's first answer: many sets cost the
// answers' own time, not a fixed pause per set.
TEST_F(EthernetProbe, EachPathWaitEndsWithItsFirstAnswer) {
  constexpr int kSets = 200;
  struct Case {
    const char* kind;
    const char* trigger;
    platform::NetworkPath path;
  } cases[] = {{"Ethernet", "3", {false, true}}, {"Wi-Fi", "2", {true, false}}};
  wifi.ssid = "Home";
  for (const Case& c : cases) {
    for (int64_t answerMs : {0, 3, 7}) {
      SCOPED_TRACE(std::string(c.kind) + ", answer after " + std::to_string(answerMs) + " ms");
      network.path = c.path;
      network.updateAfterMs = answerMs;
      std::vector<std::string> sets;
      // The sets have no items, so no launches are mixed into the measured time. The Ethernet sets
      // carry the "ssid" parameter too, but have no use for it.
      for (int i = 0; i < kSets; ++i) sets.push_back(Set("S" + std::to_string(i), c.trigger, {}, "{\"ssid\": \"Home\"}"));
      // Without this, the check on S0 could be met by a line left from the previous pass.
      CapturedLines().clear();
      RunWith(sets);
      // Only the first set is checked: with Wi-Fi the later ones find "Home" already remembered
      // and do not fire, yet they still wait for the path.
      EXPECT_TRUE(Fired("S0"));
      // Exact on purpose: answers after 3 ms give 200 * 3 * 1000 = 600000 microseconds, and
      // immediate answers give 0. A fixed pause of even 1 ms per set would add 200 ms.
      EXPECT_EQ(clock->Microseconds() - startUs, kSets * answerMs * 1000);
    }
  }
}

}  // namespace
