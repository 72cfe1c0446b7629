// Items are launched without waiting for each outcome: the next item may begin before the
// previous one's outcome is known, yet the log reads as if every launch had been awaited.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "LauncherFixture.h"
#include "ProgramMarker.h"
#include "lumarel/ConfigurationFile.h"
#include "platform/Service.h"

using namespace testing_launcher;

namespace {

// Launches whose outcomes are known only when asked for, noting both moments in `events`.
class DeferredLaunchService : public platform::AppLaunchService {
 public:
  // The list is held by reference and shared with the fixture, so it must outlive this service.
  explicit DeferredLaunchService(std::vector<std::string>& events) : events_(events) {}

  // Outcome by file name: the named ones fail with this error, "" fails without an error.
  std::map<std::string, std::string> failures;

  // The awaited form is the deferred one with its outcome asked for at once, so it notes "begin"
  // and "outcome" side by side.
  platform::LaunchOutcome LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) override {
    return BeginLaunchApplicationAtFile(file, options).Outcome();
  }
  platform::PendingLaunch BeginLaunchApplicationAtFile(const fw::FolderItem& file, uint32_t) override {
    std::string name = file.Name();
    events_.push_back("begin " + name);
    // The name is copied because the file object may be gone when the outcome is asked for. The
    // service itself is captured by pointer and must still exist then. The failure table is also
    // read at that moment, not when the launch begins.
    return platform::PendingLaunch([this, name] {
      events_.push_back("outcome " + name);
      platform::LaunchOutcome outcome;
      auto failure = failures.find(name);
      // There are three results: a name not in the table gives a running application, a text gives
      // an error, and an empty text leaves both fields unset, a failure without a reason.
      if (failure == failures.end())
        outcome.application = platform::RunningApplication{name};
      else if (!failure->second.empty())
        outcome.error = platform::LaunchError{failure->second};
      return outcome;
    });
  }

 private:
  std::vector<std::string>& events_;
};

// Power sources that note each time a power trigger is checked.
class NotedPowerSources : public platform::FakePowerSourcesService {
 public:
  explicit NotedPowerSources(std::vector<std::string>& events) : events_(events) {}
  // The note goes into the same list as the launches, which places each power check between their
  // begins and outcomes.
  std::vector<std::optional<fw::Dictionary>> Snapshot() override {
    events_.push_back("power check");
    return FakePowerSourcesService::Snapshot();
  }

 private:
  std::vector<std::string>& events_;
};

class HeldLines : public LauncherWithOpenedItems {
 protected:
  // The order of these members matters: the list comes before the services that refer to it, and
  // each service before the scope that installs it, so destruction in reverse order leaves no
  // dangling reference.
  std::vector<std::string> events;
  DeferredLaunchService deferred{events};
  platform::ScopedService<platform::AppLaunchService> useDeferred{deferred};
  NotedPowerSources notedPower{events};
  platform::ScopedService<platform::PowerSourcesService> useNotedPower{notedPower};
};

// Both sets have trigger 1 and no delays, so nothing forces an outcome early and all three
// launches begin first. The missing file causes no launch, but its line still has to wait behind
// those of "a" and "b". Hooks run only for items that were launched, so "second" and the missing
// item have none.
TEST_F(HeldLines, LaunchesBeginBeforeAnyOutcomeAndTheLogKeepsTheAwaitedOrder) {
  std::string a = MakeFile("a"), b = MakeFile("b"), c = MakeFile("c");
  deferred.failures["b"] = "Permission refusée";
  RunWith({Set("Un", "1", {Item(a, 0, false, "premier"), Item(b, 0, false, "second")}),
           Set("Deux", "1", {Item(Dir() + "/absent"), Item(c, 0, false, "troisième")})});

  std::vector<std::string> expectedEvents = {"begin a", "begin b", "begin c", "outcome a", "outcome b", "outcome c"};
  EXPECT_EQ(events, expectedEvents);
  std::vector<std::string> expectedLines = {"=== AppLauncher Constructor appelé ===",
                                            "Configuration chargée avec succès",
                                            "Déclencheur activé pour : Un",
                                            "Application lancée : a",
                                            "Erreur lors du lancement : Permission refusée",
                                            "Déclencheur activé pour : Deux",
                                            "Fichier introuvable : " + Dir() + "/absent",
                                            "Application lancée : c",
                                            "Aucune autorisation en attente - Fermeture immédiate",
                                            "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  EXPECT_EQ(Lines(), expectedLines);
  EXPECT_EQ(hooks, (std::vector<std::string>{"Un/premier", "Deux/troisième"}));
  EXPECT_EQ(ExitCode(), 0);
}

// The delay of 3 before "b" forces the outcome of "a", and the power trigger of the next set
// forces that of "b". Without this, a line could appear only after the wait or the check that
// follows it.
TEST_F(HeldLines, OutcomesAreSettledBeforeADelayAndBeforeAnotherTriggerIsChecked) {
  std::string a = MakeFile("a"), b = MakeFile("b"), c = MakeFile("c");
  notedPower.sources = {platform::FakePowerSourcesService::Source("InternalBattery", "AC Power")};
  RunWith({Set("Un", "1", {Item(a), Item(b, 3)}), Set("Secteur", "5", {Item(c)})});

  std::vector<std::string> expectedEvents = {"begin a",     "outcome a", "begin b",  "outcome b",
                                             "power check", "begin c",   "outcome c"};
  EXPECT_EQ(events, expectedEvents);
  // The delayed item's line comes after its wait, as it always did.
  long before = IndexOf("Application lancée : a"), after = IndexOf("Application lancée : b");
  ASSERT_GE(before, 0);
  EXPECT_EQ(after, before + 1);
  EXPECT_EQ(IndexOf("Déclencheur activé pour : Secteur"), after + 1);
  EXPECT_EQ(IndexOf("Application lancée : c"), after + 2);
}

// A hundred items are well above the bound of 32, so a launcher that held back all outcomes until
// the end would fail here.
TEST_F(HeldLines, OnlyABoundedNumberOfLaunchesWaitForTheirOutcomeAtOnce) {
  constexpr int kItems = 100;
  std::vector<std::string> items, expectedHooks;
  for (int i = 0; i < kItems; ++i) {
    items.push_back(Item(MakeFile("f" + std::to_string(i)), 0, false, "n" + std::to_string(i)));
    expectedHooks.push_back("Un/n" + std::to_string(i));
  }
  RunWith({Set("Un", "1", items)});

  int waiting = 0, most = 0;
  for (const std::string& e : events) {
    // Anything that isn't a begin counts as an outcome, which holds because this test has no power
    // trigger. Two begins and one outcome give 1, 2, 1, with a peak of 2.
    waiting += e.rfind("begin ", 0) == 0 ? 1 : -1;
    most = std::max(most, waiting);
  }
  EXPECT_EQ(waiting, 0);
  EXPECT_GT(most, 1) << "launches overlap";
  EXPECT_LE(most, 32);
  EXPECT_EQ(hooks, expectedHooks);
  EXPECT_EQ(CountPrefix("Application lancée : f"), kItems);
  EXPECT_EQ(IndexOf("Application lancée : f0"), IndexOf("Déclencheur activé pour : Un") + 1);
  // The distance of 99 between the first and the last line leaves no room for any other line among
  // them.
  EXPECT_EQ(IndexOf("Application lancée : f99"), IndexOf("Application lancée : f0") + kItems - 1);
}

// The first item's line and hook must come out although the failure of the second ends the run.
// That failure carries no error text to log, so it surfaces as an unhandled error, with a nonzero
// exit code and without the usual closing line.
TEST_F(HeldLines, AFailureWithoutAnErrorStillEndsTheRunAfterTheLinesBeforeIt) {
  std::string a = MakeFile("a"), bad = MakeFile("bad");
  deferred.failures["bad"] = "";
  RunWith({Set("Un", "1", {Item(a, 0, false, "premier"), Item(bad)})});

  EXPECT_TRUE(Has("Application lancée : a"));
  EXPECT_EQ(hooks, (std::vector<std::string>{"Un/premier"}));
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 1);
  EXPECT_FALSE(Has("Tous les déclencheurs ont été traités - Fermeture de l'application"));
  EXPECT_NE(ExitCode(), 0);
}

// The system's own launch: real programs, each begun before the previous one was awaited.
TEST_F(HeldLines, RealProgramsAllRunAndTheirLinesComeInOrder) {
  // For this test the real service takes the place of the fixture's deferred one. It is declared
  // before its scope so that it is still alive when the scope ends.
  std::unique_ptr<platform::AppLaunchService> system = platform::CreateLinux<platform::AppLaunchService>();
  platform::ScopedService<platform::AppLaunchService> useSystem{*system};
  namespace fs = std::filesystem;
  std::vector<std::string> items;
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===", "Configuration chargée avec succès",
                                       "Déclencheur activé pour : Jeu"};
  constexpr int kScripts = 12;
  for (int i = 0; i < kScripts; ++i) {
    std::string script = Dir() + "/run " + std::to_string(i) + ".sh";
    // Every fourth names an interpreter that does not exist: it cannot be executed.
    bool broken = i % 4 == 3;
    // The temporary stream closes the file at the end of this statement. That matters because
    // Linux refuses to execute a file that is still open for writing. A working script leaves an
    // empty marker named after itself.
    std::ofstream(script) << (broken ? "#!/nonexistent/interpreter\n" : "#!/bin/sh\n: > \"$0.ran\"\n");
    fs::permissions(script, fs::perms::owner_all);
    items.push_back(Item(lumarel::EscapePath(script), 0, false, "n" + std::to_string(i)));
    // The script file does exist; the "No such file" reason comes from its missing interpreter.
    expected.push_back(broken ? "Erreur lors du lancement : The application \u201Crun " + std::to_string(i) +
                                    ".sh\u201D could not be launched (No such file or directory)."
                              : "Application lancée : run " + std::to_string(i) + ".sh");
  }
  expected.push_back("Aucune autorisation en attente - Fermeture immédiate");
  expected.push_back("Tous les déclencheurs ont été traités - Fermeture de l'application");
  RunWith({Set("Jeu", "1", items)});

  EXPECT_EQ(Lines(), expected);
  for (int i = 0; i < kScripts; ++i) {
    if (i % 4 == 3) continue;
    fs::path marker = Dir() + "/run " + std::to_string(i) + ".sh.ran";
    // A successful launch means that the program was started, not that it has finished, so the
    // marker may appear after the launcher is done.
    AwaitMarkerLines(marker);
    EXPECT_TRUE(fs::exists(marker)) << "script " << i << " did not run";
  }
}

}  // namespace
