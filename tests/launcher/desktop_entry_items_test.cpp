// Items that are desktop entries (installed applications): started as the entry, with the
// same delays, order and log lines as every other item.
#include <chrono>
#include <filesystem>
#include <thread>

#include "FakeDesktopEntries.h"
#include "LauncherFixture.h"

using namespace testing_launcher;

namespace {

// Runs whole login sets that mix desktop entries with ordinary items, and checks which service
// each one reaches. Entries go to the desktop-entry service and leave no trace in the fixture's
// app-launch fake, so an empty or short launch list there proves the routing. One test scripts the
// entry service with a fake; the other leaves the real one in place and looks for the effect of
// the program it starts.
class DesktopEntryItems : public LauncherWithOpenedItems {};

class FakeDesktopEntryItems : public DesktopEntryItems {
 protected:
  // Declared before the scope object that refers to it, so it is also destroyed after it.
  platform::FakeDesktopEntryService entries;
  platform::ScopedService<platform::DesktopEntryService> entriesService{entries};
};

TEST_F(FakeDesktopEntryItems, AnEntryIsStartedAsTheEntryInItsTurn) {
  std::string tool = MakeFile("Tool.app");
  // The upper-case extension and the blank in the folder check that an entry is recognised in
  // either case and that its path is unescaped first.
  std::string editor = MakeFile("My Apps/org.example.Editor.DESKTOP");
  std::string broken = MakeFile("broken.desktop");
  entries.entries[editor] = {"Editor", "Éditeur", "accessories-text-editor", ""};
  platform::LaunchOutcome failed;
  failed.error = platform::LaunchError{"Unable to find terminal required for application"};
  entries.outcomes[broken] = failed;
  WriteConfig(Config(
      {Set("Matin", "1",
           {Item(tool, 2, false, "outil"), Item(Dir() + "/My\\ Apps/org.example.Editor.DESKTOP", 3, true, "éditeur"),
            Item(Dir() + "/gone.desktop", 0, false, "absent"), Item(broken, 0, false, "cassé")})}));
  Start();

  // The entry goes to the desktop-entry service, unescaped; nothing else does.
  EXPECT_EQ(entries.launches, (std::vector<std::string>{editor, broken}));
  ASSERT_EQ(launcher.launches.size(), 1u);
  EXPECT_EQ(launcher.launches[0].path, tool);
  EXPECT_EQ(clock->Microseconds() - startUs, 5'000'000);  // both delays waited
  long toolLine = IndexOf("Application lancée : Tool");
  long editorLine = IndexOf("Application lancée : Editor");
  ASSERT_GE(toolLine, 0);
  EXPECT_GT(editorLine, toolLine);
  EXPECT_TRUE(Has("Fichier introuvable : " + Dir() + "/gone.desktop"));
  EXPECT_TRUE(Has("Erreur lors du lancement : Unable to find terminal required for application"));
  // The missing item and the entry that failed to start do not reach the hook.
  EXPECT_EQ(hooks, (std::vector<std::string>{"Matin/outil", "Matin/éditeur"}));
}

// The real service: the entry's program runs, and the success line names the application.
TEST_F(DesktopEntryItems, ARealEntryRunsItsProgram) {
  std::string marker = Dir() + "/ran";
  std::string entry = Dir() + "/marker.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Marker Tool\nExec=touch " << marker << "\n";
  WriteConfig(Config({Set("S", "1", {Item(entry, 0, false, "marqueur")})}));
  Start();

  EXPECT_TRUE(Has("Application lancée : Marker Tool"));
  EXPECT_TRUE(launcher.launches.empty());
  EXPECT_EQ(hooks, (std::vector<std::string>{"S/marqueur"}));
  // Real time, not the fixture's virtual clock: the entry's program is a separate process that may
  // still be running when Start returns.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
