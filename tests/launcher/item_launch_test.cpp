// Items started by the system's own launch (real programs: scripts with and without "#!",
// ones that cannot run), and items that would start the launcher itself, which are skipped.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakeDesktopEntries.h"
#include "FakeLocale.h"
#include "LauncherFixture.h"
#include "ProgramMarker.h"
#include "lumarel/ConfigurationFile.h"
#include "platform/Service.h"

using namespace testing_launcher;

namespace {

namespace fs = std::filesystem;

class ItemLaunch : public LauncherWithOpenedItems {};

// Each program runs once its line is written; the lines come in the items' order.
TEST_F(ItemLaunch, RealProgramsRunWithTheirLinesInOrder) {
  std::unique_ptr<platform::AppLaunchService> system = platform::CreateLinux<platform::AppLaunchService>();
  platform::ScopedService<platform::AppLaunchService> useSystem{*system};
  // A French session: the system's errors are French too, as the lines around them.
  platform::FakeLocale french("fr_FR.UTF-8");
  platform::ScopedService<platform::Locale> useFrench{french};
  struct Script {
    const char* name;
    const char* text;
    bool runs;
  };
  // The marker is written under a temporary name and renamed: it is never read half-written.
  const Script scripts[] = {
      {"with interpreter.sh", "#!/bin/sh\necho \"$1$0\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n", true},
      {"missing interpreter.sh", "#!/nonexistent/interpreter\n", false},
      {"plain.sh", "echo \"$0\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n", true},  // no "#!": /bin/sh runs it
      {"empty.sh", "", true},
  };
  std::vector<std::string> items;
  std::vector<std::string> expected = {"=== AppLauncher Constructor appelé ===", "Configuration chargée avec succès",
                                       "Déclencheur activé pour : Jeu"};
  for (const Script& s : scripts) {
    std::string script = Dir() + "/" + s.name;
    std::ofstream(script) << s.text;
    fs::permissions(script, fs::perms::owner_all);
    items.push_back(Item(lumarel::EscapePath(script), 0, false, s.name));
    expected.push_back(s.runs ? std::string("Application lancée : ") + s.name
                              : std::string("Erreur lors du lancement : L'application « ") + s.name +
                                    " » n'a pas pu être lancée (aucun fichier ou dossier de ce nom).");
  }
  expected.push_back("Aucune autorisation en attente - Fermeture immédiate");
  expected.push_back("Tous les déclencheurs ont été traités - Fermeture de l'application");
  RunWith({Set("Jeu", "1", items)});

  EXPECT_EQ(Lines(), expected);
  for (const Script& s : scripts) {
    if (!s.runs || !*s.text) continue;
    std::string script = Dir() + "/" + s.name;
    EXPECT_EQ(AwaitMarkerLines(script + ".ran"), (std::vector<std::string>{script})) << s.name;
  }
}

// An item that resolves to the launcher's own program, or to the launcher by its name, is
// skipped with its line, whichever way it leads there; the items around it still open.
TEST_F(ItemLaunch, AnItemThatWouldStartTheLauncherItselfIsSkipped) {
  platform::FakeDesktopEntryService entries;
  platform::ScopedService<platform::DesktopEntryService> useEntries{entries};
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string before = MakeFile("before"), after = MakeFile("after");

  fs::create_directories(Dir() + "/LMLauncher.app");
  fs::create_symlink(self, Dir() + "/LMLauncher.app/LMLauncher");  // a bundle of this program
  fs::create_symlink(self, Dir() + "/link to me");                  // a link to it
  ASSERT_EQ(::link(self.c_str(), (Dir() + "/hard").c_str()) == 0 || errno == EXDEV, true);
  bool hardLink = fs::exists(Dir() + "/hard");
  std::string entry = MakeFile("me.desktop");  // a desktop entry whose Exec runs it
  entries.entries[entry] = {"Moi", "", "", self};
  std::string other = MakeFile("other.desktop");
  entries.entries[other] = {"Autre", "", "", "/bin/true"};

  // Another copy of the launcher, by its name, as the Manager refuses it.
  std::string copy = MakeFile("LMLauncher");
  std::vector<std::string> selfItems = {Dir() + "/LMLauncher.app", Dir() + "/link\\ to\\ me", entry, copy};
  if (hardLink) selfItems.push_back(Dir() + "/hard");
  std::vector<std::string> items = {Item(before, 0, false, "avant")};
  for (const std::string& s : selfItems) items.push_back(Item(s, 0, false, "moi"));
  items.push_back(Item(other, 0, false, "autre"));
  items.push_back(Item(after, 0, false, "après"));
  RunWith({Set("Jeu", "1", items)});

  for (const std::string& s : selfItems) EXPECT_EQ(Count("Élément ignoré (c'est LMLauncher lui-même) : " + s), 1u) << s;
  ASSERT_EQ(launcher.launches.size(), 2u);
  EXPECT_EQ(launcher.launches[0].path, before);
  EXPECT_EQ(launcher.launches[1].path, after);
  EXPECT_EQ(entries.launches, (std::vector<std::string>{other}));
  EXPECT_EQ(hooks, (std::vector<std::string>{"Jeu/avant", "Jeu/autre", "Jeu/après"}));
  EXPECT_EQ(ExitCode(), 0);
}

}  // namespace
