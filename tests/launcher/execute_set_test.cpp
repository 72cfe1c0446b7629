// Opening a set's items: delays, the existence check, unescaping, launch options, the
// outcome lines and the launch hook.
#include <filesystem>

#include "LauncherFixture.h"

using namespace testing_launcher;

namespace {

// Writes a set with trigger 1, which fires at once, runs the launcher on it and reads the result
// from three records: the launches kept by the fake service, the captured log lines and the names
// given to the launch hook. Times are virtual, so long delays cost no real waiting. A missing file
// or a launch error costs only its own item, while a failure that carries no error ends the whole
// run.
class ExecuteSet : public LauncherWithOpenedItems {};

TEST_F(ExecuteSet, EachDelayIsWaitedBeforeItsItemEvenWhenTheFileIsMissing) {
  std::string a = MakeFile("a"), b = MakeFile("b"), c = MakeFile("c");
  std::string missing = Dir() + "/gone\\ away";
  // Five items but four launches: the missing one still spends its 5 s, which pushes back the
  // items after it.
  WriteConfig(Config({Set("S", "1", {Item(a, 2), Item(b, 0), Item(missing, 5), Item(c, 4), Item(a, -3)})}));
  Start();

  ASSERT_EQ(launcher.launches.size(), 4u);
  EXPECT_EQ(LaunchMs(0), 2000);
  EXPECT_EQ(LaunchMs(1), 2000);
  EXPECT_EQ(LaunchMs(2), 11000);  // 2 + 0 + 5 (missing item) + 4
  EXPECT_EQ(LaunchMs(3), 11000);  // a negative delay does not wait
  EXPECT_EQ(launcher.launches[2].path, c);
  EXPECT_EQ(Count("Fichier introuvable : " + missing), 1u);  // the stored, escaped path
  EXPECT_EQ(CountPrefix("Application lancée : "), 4);
}

TEST_F(ExecuteSet, OnlyBackslashBlankIsUnescaped) {
  std::string spaced = MakeFile("My App.app");
  std::string backslashed = MakeFile("odd\\name");  // a real backslash in the file name
  WriteConfig(Config(
      {Set("S", "1",
           {Item(Dir() + "/My\\ App.app"), Item(backslashed), Item(Dir() + "/odd\\\\ name"), Item("relative/file")})}));
  MakeFile("relative/file");
  // Run from the temporary folder, where "relative/file" does name a file: it is still refused.
  std::filesystem::path previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back right after the run.
  std::filesystem::current_path(Dir());
  Start();
  std::filesystem::current_path(previous);

  ASSERT_EQ(launcher.launches.size(), 2u);
  EXPECT_EQ(launcher.launches[0].path, spaced);
  EXPECT_EQ(launcher.launches[1].path, backslashed);
  // "odd\\ name" becomes "odd\ name", which does not exist; a relative path names no file.
  EXPECT_TRUE(Has("Fichier introuvable : " + Dir() + "/odd\\\\ name"));
  EXPECT_TRUE(Has("Fichier introuvable : relative/file"));
}

TEST_F(ExecuteSet, HiddenItemsLaunchWithHideAndNoRecentsOthersWithNoOption) {
  std::string a = MakeFile("a"), b = MakeFile("b");
  WriteConfig(Config({Set("S", "1", {Item(a, 0, true), Item(b, 0, false)})}));
  Start();
  ASSERT_EQ(launcher.launches.size(), 2u);
  EXPECT_EQ(launcher.launches[0].options, 0x100100u);
  EXPECT_EQ(launcher.launches[1].options, 0u);
}

TEST_F(ExecuteSet, AHandEditedHideFlagIsReadAsTheManagerShowsItAndNeverStopsTheRun) {
  std::string a = MakeFile("a");
  struct Flag {
    const char* json;
    bool hidden;
  };
  // A number hides when it is not zero, even 2.5. Text hides for "TRUE" but not for "yes", "false"
  // or "". Null, a list and an object count as false, even a list holding true.
  const Flag flags[] = {{"1", true},     {"0", false},    {"2.5", true},     {"\"TRUE\"", true}, {"\"yes\"", false},
                        {"\"\"", false}, {"null", false}, {"[true]", false}, {"{}", false},      {"\"false\"", false}};
  // Built by hand because Item() can only write true or false for the flag.
  std::string items;
  for (const Flag& flag : flags)
    items += std::string(items.empty() ? "" : ", ") + "{\"path\": \"" + a + "\", \"hideWindow\": " + flag.json + "}";
  WriteConfig("{\"loginSets\": {\"S\": {\"triggerIndex\": 1, \"items\": [" + items + "]}}}");
  Start();

  ASSERT_EQ(launcher.launches.size(), std::size(flags));
  // Launches come in item order, so launch i belongs to flag i.
  for (size_t i = 0; i < std::size(flags); ++i)
    EXPECT_EQ(launcher.launches[i].options, flags[i].hidden ? 0x100100u : 0u) << flags[i].json;
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 0);
  EXPECT_EQ(ExitCode(), 0);
}

TEST_F(ExecuteSet, OutcomesAreLoggedAndTheHookGetsSetAndItemNamesAfterEachLaunch) {
  std::string ok = MakeFile("Tool.app"), bad = MakeFile("bad.sh"), last = MakeFile("last");
  platform::LaunchOutcome failed;
  failed.error = platform::LaunchError{"Permission refusée"};
  // Outcomes are keyed by path. The file itself exists, so the item passes the existence check and
  // the error comes from the launch.
  launcher.outcomes[bad] = failed;
  WriteConfig(Config({Set("Matin", "1",
                          {Item(ok, 0, false, "Mon outil"), Item(bad, 0, false, "script"),
                           Item(Dir() + "/none", 0, false, "absent"), Item(last, 0, false, "dernier")})}));
  Start();

  EXPECT_TRUE(Has("Application lancée : Tool"));
  EXPECT_TRUE(Has("Erreur lors du lancement : Permission refusée"));
  EXPECT_TRUE(Has("Application lancée : last"));
  // The hook gets the item's configured name, "Mon outil", whereas the log line names the
  // application, "Tool". The failed and the missing item are left out.
  EXPECT_EQ(hooks, (std::vector<std::string>{"Matin/Mon outil", "Matin/dernier"}));
}

// Every field is read before the launch: a hand-edited name that is no text still gives the
// started program its line, and the run goes on.
TEST_F(ExecuteSet, AnItemWhoseNameIsNoTextStartsWithItsLineAndTheRunGoesOn) {
  std::string a = MakeFile("a");
  struct Name {
    const char* json;  // nullptr: no "name" at all
    const char* hooked;
  };
  // A number becomes its text, 12 giving "12"; an object, a list, null and an absent name all give
  // an empty name, so the hook records "S/".
  const Name names[] = {{"{}", ""}, {"[1, 2]", ""}, {"null", ""}, {"12", "12"}, {"\"n\"", "n"}, {nullptr, ""}};
  std::string items;
  for (const Name& n : names)
    items += std::string(items.empty() ? "" : ", ") + "{" + (n.json ? std::string("\"name\": ") + n.json + ", " : "") +
             "\"path\": \"" + a + "\"}";
  WriteConfig("{\"loginSets\": {\"S\": {\"triggerIndex\": 1, \"items\": [" + items + "]}}}");
  Start();

  EXPECT_EQ(launcher.launches.size(), std::size(names));
  EXPECT_EQ(CountPrefix("Application lancée : "), static_cast<long>(std::size(names)));
  std::vector<std::string> expectedHooks;
  for (const Name& n : names) expectedHooks.push_back(std::string("S/") + n.hooked);
  EXPECT_EQ(hooks, expectedHooks);
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 0);
  EXPECT_EQ(ExitCode(), 0);
}

TEST_F(ExecuteSet, AFailureWithoutAnErrorEndsTheRun) {
  std::string bad = MakeFile("bad"), next = MakeFile("next");
  // A default outcome is a failure with no error in it. Unlike the refused launch above, which is
  // logged before the next item opens, it raises, and "next" is never tried.
  launcher.outcomes[bad] = platform::LaunchOutcome{};
  WriteConfig(Config({Set("S", "1", {Item(bad), Item(next)})}));
  Start();
  EXPECT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(CountPrefix("Erreur non gérée : "), 1);
  EXPECT_NE(ExitCode(), 0);
}

TEST_F(ExecuteSet, AnEmptyItemListOpensAndLogsNothing) {
  // "T" has no "items" member at all and behaves like the empty list of "S": the trigger line is
  // logged and the pass closes normally.
  WriteConfig("{\"loginSets\": {\"S\": {\"triggerIndex\": 1, \"items\": []}, \"T\": {\"triggerIndex\": 1}}}");
  Start();
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===",
                                       "Configuration chargée avec succès",
                                       "Déclencheur activé pour : S",
                                       "Déclencheur activé pour : T",
                                       "Aucune autorisation en attente - Fermeture immédiate",
                                       "Tous les déclencheurs ont été traités - Fermeture de l'application"};
  EXPECT_EQ(Lines(), expected);
}

TEST_F(ExecuteSet, AnOverlongDelayIsClampedInsteadOfOverflowing) {
  std::string a = MakeFile("a");
  // Each value overflows at a different point: the first as soon as seconds become milliseconds,
  // 1e300 already as a 64-bit integer, and the last, given as text, still fits in milliseconds
  // (9223372036854775000) but not in microseconds.
  for (const char* delay : {"9223372036854775807", "1e300", "\"9223372036854775\""}) {
    SCOPED_TRACE(delay);
    WriteConfig("{\"loginSets\": {\"S\": {\"triggerIndex\": 1, \"items\": [{\"path\": \"" + a +
                "\", \"delay\": " + delay + "}]}}}");
    // The fake keeps its launches across runs, so without this index 0 would still be the launch
    // of the previous delay.
    launcher.launches.clear();
    Start();
    ASSERT_EQ(launcher.launches.size(), 1u);
    // 2^40 ms is about 34 years; a delay that had wrapped to a negative number would launch at 0
    // ms and fail here.
    EXPECT_GT(LaunchMs(0), int64_t{1} << 40);  // far longer than anyone waits
    EXPECT_EQ(ExitCode(), 0);
    app.reset();
  }
}

}  // namespace
