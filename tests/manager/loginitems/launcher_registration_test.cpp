// Registering the launcher: recognising it among the login items, and inserting it first.
#include <sys/stat.h>

#include <filesystem>

#include "../../../platform/linux/AutostartEntryGio.h"
#include "ScopedEnv.h"
#include "loginitems/LauncherEntry.h"
#include "../store/StoreTestSupport.h"

namespace {

// Drives the main window's two launcher operations, the check and the insertion, against two kinds
// of login items. The first tests set entries and failures directly in the fake list held by env.
// The later ones put the Linux service in its place, so the same calls read and write desktop
// files in an autostart folder. SetUp opens a window before each test body, so a test about what
// the opening asks has to close that window, prepare the folder and dialogs, and open another.
class LauncherRegistration : public StoreTest {
 protected:
  void SetUp() override { w = OpenWindow(); }
  fw::FolderItem Bundle() { return fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child("LMLauncher.app"); }
  std::shared_ptr<class Window1> w;
};

// The whole name has to match, not a part of it: "LMLAUNCHER" is found, "LMLauncher helper" is
// not. The targets lie under /elsewhere/, so a match does not depend on where the bundle is.
TEST_F(LauncherRegistration, RecognisedByDisplayNameIgnoringCase) {
  struct Row {
    std::vector<std::string> names;
    bool found;
  };
  const std::vector<Row> rows = {
      {{}, false},
      {{"Dropbox", "launch lmlauncher"}, true},
      {{"LMLAUNCHER"}, true},
      {{"", "LMLauncher.app"}, true},
      {{"My Launcher", "LMLauncher helper"}, false},
      {{""}, false},
  };
  for (const auto& r : rows) {
    env.loginItems.entries.clear();
    for (const auto& n : r.names) env.loginItems.Add(n, "/elsewhere/" + n);
    EXPECT_EQ(w->IsLMLauncherInLoginItems(), r.found) << ::testing::PrintToString(r.names);
  }
}

// The list holds a name that would match, so each False can only come from the failure set just
// before it. Each error code goes back to 0 before the next failure is tried, which keeps the
// causes apart.
TEST_F(LauncherRegistration, AnUnreadableListCountsAsNotRegistered) {
  env.loginItems.Add("Launch LMLauncher");
  env.loginItems.openError = 1;
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
  env.loginItems.openError = 0;
  env.loginItems.snapshotError = 2;
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
  env.loginItems.snapshotError = 0;
  // Here the opening throws instead of returning a code; the check has to turn the exception into
  // False, or it would end the test.
  env.loginItems.throwOnOpen = "service gone";
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
}

TEST_F(LauncherRegistration, InsertsTheBundleFirstUnderItsDisplayName) {
  // An entry already in the list makes the position visible: the launcher must land at index 0,
  // ahead of this one.
  env.loginItems.Add("Dropbox", "/opt/dropbox");
  // No bundle: False, and the list is not opened.
  int opens = env.loginItems.opens;
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
  EXPECT_EQ(env.loginItems.opens, opens);

  // A bare folder at the bundle's path is enough for the insertion to go ahead; the fake list
  // needs no program inside it.
  Bundle().CreateFolder();
  EXPECT_TRUE(w->AddLMLauncherToLoginItems());
  ASSERT_EQ(env.loginItems.entries.size(), 2u);
  EXPECT_EQ(env.loginItems.entries[0].displayName, "Launch LMLauncher");
  EXPECT_EQ(env.loginItems.entries[0].target, Bundle().NativePath());
  // No look for an earlier entry: a second call adds it again.
  EXPECT_TRUE(w->AddLMLauncherToLoginItems());
  EXPECT_EQ(env.loginItems.entries.size(), 3u);

  // The list still opens here and only the insertion fails. The code is cleared afterwards so that
  // the last False comes from the exception alone.
  env.loginItems.insertError = 5;
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
  env.loginItems.insertError = 0;
  env.loginItems.throwOnOpen = "service gone";
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
}

// The entry written in the session's autostart folder: the desktop loads it, shows the
// Manager's icon and a comment in both languages, and it starts the launcher.
TEST_F(LauncherRegistration, TheEntryCarriesACommentAndTheManagersIcon) {
  auto xdg = platform::CreateLinux<platform::LoginItemsService>();
  // Declared after xdg and so destroyed before it: the registration ends while the service it
  // refers to still exists.
  platform::ScopedService<platform::LoginItemsService> use(*xdg);
  Bundle().CreateFolder();
  std::string program = Bundle().Child("LMLauncher").NativePath();
  // The temporary stream closes at the end of the statement, so the script is on disk before chmod
  // makes it executable. GIO does not load a desktop file whose Exec program it cannot find as an
  // executable.
  std::ofstream(program) << "#!/bin/sh\n";
  ::chmod(program.c_str(), 0755);
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
  EXPECT_TRUE(w->AddLMLauncherToLoginItems());
  EXPECT_TRUE(w->IsLMLauncherInLoginItems());

  std::filesystem::path autostart =
      fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("autostart").NativePath();
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(autostart)) files.push_back(e.path());
  // An assertion that stops the test, because files[0] is read right after it.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(platform::gio::GioLoadsFile(files[0].string()));
  platform::gio::DesktopEntry entry = platform::gio::ReadDesktopEntryFile(files[0].string());
  EXPECT_EQ(entry.name, "Launch LMLauncher");
  EXPECT_EQ(entry.icon, "lumarel");
  // Exactly one argument is expected, the program inside the bundle and not the bundle folder. A
  // missing Exec becomes an empty text and fails the comparison without throwing.
  EXPECT_EQ(platform::gio::ExecArguments(entry.exec.value_or("")), std::vector<std::string>{program});
  std::string text = fw::ReadAllText(fw::FolderItem(files[0].string()));
  // The leading line break ties the match to the start of a line, so the end of a longer key
  // cannot satisfy it.
  EXPECT_NE(text.find("\nComment=Opens "), std::string::npos) << text;
  EXPECT_NE(text.find("\nComment[fr]=Ouvre "), std::string::npos) << text;
}

// The launcher's entry that the user switched off, or renamed, still registers it: the
// opening asks nothing and writes no second entry beside it.
TEST_F(LauncherRegistration, ASwitchedOffOrRenamedEntryCountsAsRegistered) {
  auto xdg = platform::CreateLinux<platform::LoginItemsService>();
  platform::ScopedService<platform::LoginItemsService> use(*xdg);
  // Fixes the desktop as GNOME, which makes the OnlyShowIn=KDE entry below one that this session
  // would not start.
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
  Bundle().CreateFolder();
  std::string program = Bundle().Child("LMLauncher").NativePath();
  std::ofstream(program) << "#!/bin/sh\n";
  ::chmod(program.c_str(), 0755);
  std::filesystem::path autostart =
      fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("autostart").NativePath();
  // The first three bodies keep the name and switch the entry off in three different ways. The
  // last changes the name and keeps only the program, so it must be recognised by its Exec line.
  const std::vector<std::string> bodies = {
      "Name=Launch LMLauncher\nExec=\"" + program + "\"\nX-GNOME-Autostart-enabled=false\n",
      "Name=Launch LMLauncher\nExec=\"" + program + "\"\nHidden=true\n",
      "Name=Launch LMLauncher\nExec=\"" + program + "\"\nOnlyShowIn=KDE;\n",
      "Name=Lumarel at login\nExec=\"" + program + "\"\n",
  };
  for (const auto& body : bodies) {
    SCOPED_TRACE(body);
    std::filesystem::remove_all(autostart);
    std::filesystem::create_directories(autostart);
    std::ofstream(autostart / "a-launch.desktop") << "[Desktop Entry]\nType=Application\n" << body;
    EXPECT_TRUE(w->IsLMLauncherInLoginItems());
    // The old window goes first and the dialog record is emptied next, so anything in Shown()
    // afterwards comes from the new opening.
    CloseWindows();
    dialogs.Clear();
    w = OpenWindow();
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(autostart), std::filesystem::directory_iterator()), 1);
  }
}

// A home whose path holds "%": answering "Oui" writes an entry that GIO loads and that runs
// the launcher (as the next opening and the import know it), and the question does not come
// back. Starting such entries is tested with the login items themselves.
TEST_F(LauncherRegistration, AHomeHoldingAPercentSignRegistersTheLauncherOnce) {
  auto xdg = platform::CreateLinux<platform::LoginItemsService>();
  platform::ScopedService<platform::LoginItemsService> use(*xdg);
  CloseWindows();
  // Read while HOME still has its earlier value; the new home is a folder below the current one.
  const std::string home = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath() + "/100% home";
  ScopedEnv homeVar("HOME", home);
  ScopedEnv config("XDG_CONFIG_HOME", home + "/.config");
  // Bundle() looks its folder up at every call, so from here on it lies in the new home; the
  // assertion on the path below confirms it.
  Bundle().CreateFolder();
  std::string program = Bundle().Child("LMLauncher").NativePath();
  ASSERT_NE(program.find("/100% home/"), std::string::npos);
  std::ofstream(program) << "#!/bin/sh\n";
  ::chmod(program.c_str(), 0755);

  // The script must be ready before OpenWindow, since the opening itself asks the question and
  // reports the result.
  dialogs.ExpectDialog(fw::ui::DialogButton::Action, "LMLauncher");
  dialogs.ExpectMessageBox("LMLauncher.app a été ajouté avec succès aux éléments d'ouverture.");
  w = OpenWindow();
  ASSERT_TRUE(dialogs.Verify());

  std::filesystem::path autostart = home + "/.config/autostart";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(autostart)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(platform::gio::GioLoadsFile(files[0].string()));
  // "%" introduces field codes in an Exec line, so a literal one is written doubled. The snapshot
  // must give back the plain path with a single "%", or the launcher would not be recognised at
  // the next opening.
  auto snapshot = xdg->OpenSessionLoginItems()->Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].program, program);
  EXPECT_TRUE(loginitems::IsLauncherEntry(snapshot[0]));

  CloseWindows();
  dialogs.Clear();
  w = OpenWindow();
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
