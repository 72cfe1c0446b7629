// Autostart entries resolved to the files they open (Exec= with a bare name in PATH, bundles,
// our target key when it agrees, the installed entry of the same id), entries the session
// does not start, whether an entry passes arguments of its own, inserting when no name sorts
// at the wanted end, the bundle rule and the application test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "../../platform/linux/LoginItemsXdg.h"
#include "ScopedEnv.h"
#include "fw/Files.h"
#include "platform/Applications.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace fs = std::filesystem;
using platform::LoginItemPosition;

namespace {

class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumarel-resolve-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    xdg_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
    path_.emplace("PATH", (root_ / "bin").string() + ":relative/bin");
    dataHome_.emplace("XDG_DATA_HOME", (root_ / "data").string());
    dataDirs_.emplace("XDG_DATA_DIRS", (root_ / "system").string());
    desktop_.emplace("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    autostart_ = root_ / "config" / "autostart";
    fs::create_directories(autostart_);
  }
  void TearDown() override {
    xdg_.reset();
    path_.reset();
    dataHome_.reset();
    dataDirs_.reset();
    desktop_.reset();
    fs::remove_all(root_);
  }

  static void WriteFile(const fs::path& p, const std::string& text, bool executable) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    ::chmod(p.c_str(), executable ? 0755 : 0644);
  }
  // A program the desktop runs: an executable ELF file (its magic number is enough here).
  fs::path Program(const fs::path& p) {
    WriteFile(p,
              std::string("\x7f"
                          "ELF\x02\x01\x01",
                          7) +
                  std::string(64, '\0'),
              true);
    return p;
  }
  // "<dir>/Name.app" holding its executable "Name".
  fs::path Bundle(const fs::path& dir, const std::string& name) {
    Program(dir / (name + ".app") / name);
    return dir / (name + ".app");
  }
  void Entry(const std::string& file, const std::string& body) {
    std::ofstream(autostart_ / file) << "[Desktop Entry]\nType=Application\n" << body;
  }
  std::unique_ptr<platform::LoginItemsList> Open() {
    return platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
  }
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(autostart_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path root_, autostart_;
  std::optional<ScopedEnv> xdg_, path_, dataHome_, dataDirs_, desktop_;
};

TEST_F(ResolveTest, EntriesResolveToTheirFileAndTellTheirArguments) {
  fs::path apps = root_ / "home" / "Applications";
  fs::path tool = Bundle(apps, "Tool");
  fs::path blank = Bundle(apps, "My Editor");
  fs::path inPath = Program(root_ / "bin" / "syncd");
  fs::path own = Bundle(apps, "Own");
  fs::path good = Bundle(apps, "Good");
  fs::path evil = Program(root_ / "tmp" / "evil");
  fs::path a = Program(root_ / "bin" / "a");
  fs::path b = Program(root_ / "bin" / "b");
  fs::path latin1 = Program(root_ / "bin" / "caf\xE9");
  fs::path script = root_ / "bin" / "run.sh";
  WriteFile(script, "#!/bin/sh\n", true);
  // Installed desktop entries: in the user's data folder, and in a system one.
  fs::path installedSync = root_ / "data" / "applications" / "org.example.Sync.desktop";
  WriteFile(installedSync, "[Desktop Entry]\nType=Application\nName=Sync\nExec=syncd --daemon\n", false);
  // Installed entries that start another thing than the autostart entries of their id.
  WriteFile(root_ / "data" / "applications" / "org.example.Gui.desktop",
            "[Desktop Entry]\nType=Application\nName=Gui\nExec=syncd\n", false);
  WriteFile(root_ / "data" / "applications" / "org.example.Dir.desktop",
            "[Desktop Entry]\nType=Application\nName=Dir\nExec=syncd\nPath=/var\n", false);
  WriteFile(root_ / "data" / "applications" / "org.example.Plain.desktop",
            "[Desktop Entry]\nType=Application\nName=Plain\nExec=syncd\n", false);
  // One that starts the same thing in a terminal.
  fs::path installedTop = root_ / "data" / "applications" / "org.example.Top.desktop";
  WriteFile(installedTop, "[Desktop Entry]\nType=Application\nName=Top\nExec=syncd\nTerminal=true\n", false);
  fs::path installedRun = root_ / "system" / "applications" / "org.example.Run.desktop";
  WriteFile(installedRun, "[Desktop Entry]\nType=Application\nName=Run\nExec=" + script.string() + "\n", false);
  // An installed entry in a subfolder: its id joins the folder's name and its own with a dash.
  fs::path installedSub = root_ / "system" / "applications" / "kde" / "tool-box.desktop";
  WriteFile(installedSub, "[Desktop Entry]\nType=Application\nName=Box\nExec=" + script.string() + "\n", false);
  struct Row {
    std::string file, body;
    std::optional<std::string> resolved;  // nothing: unresolvable
    bool moreThanFile;
    std::string program;
  };
  const std::vector<Row> rows = {
      // Our own entry: its target key, which agrees with Exec=.
      {"a.desktop", "Name=Own\nExec=\"" + (own / "Own").string() + "\"\nX-Lumarel-Target=" + own.string() + "\n",
       own.string(), false, (own / "Own").string()},
      // A bundle's executable stands for the bundle; field codes are not arguments.
      {"b.desktop", "Name=Tool\nExec=" + (tool / "Tool").string() + " %U\n", tool.string(), false,
       (tool / "Tool").string()},
      // Quoting and string escapes are undone before the path is taken.
      {"c.desktop", "Name=Editor\nExec=\"" + (blank / "My Editor").string() + "\" %f %%\n", blank.string(), true,
       (blank / "My Editor").string()},
      // The program is what Exec= runs: TryExec= only tells that it is installed.
      {"d.desktop", "Name=Try\nTryExec=" + a.string() + "\nExec=" + b.string() + "\n", b.string(), false, b.string()},
      {"d2.desktop", "Name=Try missing\nTryExec=" + (root_ / "no" / "a").string() + "\nExec=" + b.string() + "\n",
       std::nullopt, false, b.string()},
      // A bare name is looked up in PATH (relative PATH entries are not).
      {"e.desktop", "Name=Sync\nExec=syncd --daemon\n", inPath.string(), true, "syncd"},
      {"f.desktop", "Name=Nowhere\nExec=no-such-program-here\n", std::nullopt, false, "no-such-program-here"},
      {"g.desktop", "Name=Relative\nExec=bin/syncd\n", std::nullopt, false, "bin/syncd"},
      // An argument that keeps text around a field code is an argument.
      {"h.desktop", "Name=Arg\nExec=" + inPath.string() + " --file=%f\n", inPath.string(), true, inPath.string()},
      // Malformed quoting: nothing can be told.
      {"i.desktop", "Name=Broken\nTryExec=syncd\nExec=\"syncd\n", std::nullopt, false, ""},
      {"j.desktop", "Name=Missing\nExec=" + (root_ / "gone" / "prog").string() + "\n",
       (root_ / "gone" / "prog").string(), false, (root_ / "gone" / "prog").string()},
      // Our target key counts only when it agrees with what Exec= runs.
      {"k.desktop", "Name=Good\nExec=" + evil.string() + "\nX-Lumarel-Target=" + good.string() + "\n", evil.string(),
       false, evil.string()},
      {"k2.desktop",
       "Name=Good\nExec=\"" + (good / "Good").string() + "\" --evil\nX-Lumarel-Target=" + good.string() + "\n",
       good.string(), true, (good / "Good").string()},
      // An Exec= path that is not UTF-8 is not read.
      {"l.desktop", "Name=Latin\nExec=" + latin1.string() + "\n", std::nullopt, false, ""},
      // A program with arguments, or no application, stands for the installed entry of the same id
      // when that entry starts the same thing.
      {"org.example.Sync.desktop", "Name=Sync\nExec=syncd --daemon\n", installedSync.string(), false, "syncd"},
      {"org.example.Gui.desktop", "Name=Gui\nExec=syncd --daemon\n", inPath.string(), true, "syncd"},
      // A terminal or a folder is more than the program: the installed entry counts only when
      // it starts it alike.
      {"org.example.Top.desktop", "Name=Top\nExec=syncd\nTerminal=true\n", installedTop.string(), false, "syncd"},
      {"top.desktop", "Name=Top\nExec=syncd\nTerminal=true\n", inPath.string(), true, "syncd"},
      {"org.example.Dir.desktop", "Name=Dir\nExec=syncd\nPath=/tmp\n", inPath.string(), true, "syncd"},
      {"org.example.Plain.desktop", "Name=Plain\nExec=syncd\nPath=/tmp\n", inPath.string(), true, "syncd"},
      // Our target key with a terminal that its bundle does not have.
      {"k3.desktop",
       "Name=Good\nExec=\"" + (good / "Good").string() + "\"\nTerminal=true\nX-Lumarel-Target=" + good.string() + "\n",
       good.string(), true, (good / "Good").string()},
      {"org.example.Run.desktop", "Name=Run\nExec=" + script.string() + "\n", installedRun.string(), false,
       script.string()},
      {"kde-tool-box.desktop", "Name=Box\nExec=" + script.string() + "\n", installedSub.string(), false,
       script.string()},
      // No installed entry of that id: the script itself, for the caller to refuse.
      {"run.desktop", "Name=Run\nExec=" + script.string() + "\n", script.string(), false, script.string()},
  };
  for (const auto& r : rows) Entry(r.file, r.body);

  auto list = Open();
  auto snapshot = list->Snapshot();
  ASSERT_EQ(snapshot.size(), rows.size());
  std::map<std::string, platform::LoginItemEntry> byId;
  for (const auto& e : snapshot) byId[e.id] = e;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    ASSERT_TRUE(byId.count(r.file));
    const auto& entry = byId[r.file];
    EXPECT_EQ(entry.moreThanFile, r.moreThanFile);
    EXPECT_EQ(entry.program, r.program);
    std::optional<fw::FolderItem> file = list->Resolve(entry);
    EXPECT_EQ(file ? std::optional<std::string>(file->NativePath()) : std::nullopt, r.resolved);
  }
}

// Entries the session does not start are listed as switched off.
TEST_F(ResolveTest, SwitchedOffEntriesAreListedAsSuch) {
  fs::path prog = Program(root_ / "bin" / "prog");
  struct Row {
    std::string body;
    std::string currentDesktop;
    bool switchedOn;
  };
  const std::vector<Row> rows = {
      {"", "ubuntu:GNOME", true},
      {"Hidden=true\n", "ubuntu:GNOME", false},
      {"X-GNOME-Autostart-enabled=false\n", "ubuntu:GNOME", false},
      {"X-GNOME-Autostart-enabled=true\n", "ubuntu:GNOME", true},
      {"OnlyShowIn=KDE;\n", "ubuntu:GNOME", false},
      {"OnlyShowIn=KDE;GNOME;\n", "ubuntu:GNOME", true},
      {"NotShowIn=GNOME;\n", "ubuntu:GNOME", false},
      {"NotShowIn=KDE;\n", "ubuntu:GNOME", true},
      // The first desktop of the list that either list names decides.
      {"OnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n", "ubuntu:GNOME", true},
      {"OnlyShowIn=GNOME;\n", "", false},
      {"NotShowIn=GNOME;\n", "", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.body + " in " + r.currentDesktop);
    fs::remove_all(autostart_);
    fs::create_directories(autostart_);
    Entry("x.desktop", "Name=X\nExec=" + prog.string() + "\n" + r.body);
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", r.currentDesktop);
    auto snapshot = Open()->Snapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].switchedOn, r.switchedOn);
    EXPECT_EQ(snapshot[0].displayName, "X");
  }
}

TEST_F(ResolveTest, InsertsEvenWhenNoNameSortsAtThatEnd) {
  fs::path app = Bundle(root_ / "home" / "Applications", "LMLauncher");
  struct Row {
    std::vector<std::string> present;
    LoginItemPosition where;
  };
  const std::vector<Row> rows = {
      {{"0.desktop", "00-x.desktop"}, LoginItemPosition::BeforeFirst},
      {{"-x.desktop"}, LoginItemPosition::BeforeFirst},
      {{"\xC3\xA9t\xC3\xA9.desktop"}, LoginItemPosition::Last},
      {{"~tail.desktop", "zz.desktop"}, LoginItemPosition::Last},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.present.front());
    fs::remove_all(autostart_);
    fs::create_directories(autostart_);
    for (const auto& f : r.present) Entry(f, "Name=" + f + "\nExec=/bin/true\n");
    auto list = Open();
    auto first = list->InsertFile(r.where, "Launch LMLauncher", fw::FolderItem(app.string()));
    ASSERT_TRUE(first.has_value());
    EXPECT_LE(list->LastError(), 0);
    // A second one under the same display name is a new entry, and nothing is replaced.
    ASSERT_TRUE(list->InsertFile(r.where, "Launch LMLauncher", fw::FolderItem(app.string())));
    EXPECT_EQ(Files().size(), r.present.size() + 2);
    auto snapshot = Open()->Snapshot();
    int launchers = 0;
    for (const auto& e : snapshot) launchers += e.displayName == "Launch LMLauncher";
    EXPECT_EQ(launchers, 2);
    EXPECT_EQ(Open()->Resolve(*first)->NativePath(), app.string());
  }
}

TEST_F(ResolveTest, ApplicationsAreBundlesWithTheirExecutableOrElfPrograms) {
  fs::path apps = root_ / "Applications";
  Bundle(apps, "Good");
  fs::create_directories(apps / "Empty.app");
  WriteFile(apps / "NoExec.app" / "NoExec",
            "\x7f"
            "ELF",
            false);
  WriteFile(apps / "Shell.app" / "Shell", "#!/bin/sh\nexit 0\n", true);  // the bundle runs whatever it holds
  Program(apps / "Upper.APP" / "Upper");
  Program(root_ / "prog");
  WriteFile(root_ / "script.sh", "#!/bin/sh\nexit 0\n", true);
  WriteFile(root_ / "elf-not-executable",
            "\x7f"
            "ELF....",
            false);
  WriteFile(root_ / "notes.txt", "hello", false);
  fs::create_directories(root_ / "folder");
  ::mkfifo((root_ / "fifo").c_str(), 0755);
  fs::create_symlink(root_ / "prog", root_ / "link");
  fs::path entries = root_ / "entries";
  auto desktop = [&](const std::string& file, const std::string& body) {
    WriteFile(entries / file, "[Desktop Entry]\n" + body, false);
    return (entries / file).string();
  };
  const std::string prog = (root_ / "prog").string();

  const std::map<std::string, bool> expected = {
      {(apps / "Good.app").string(), true},
      {(apps / "Empty.app").string(), false},
      {(apps / "NoExec.app").string(), false},
      {(apps / "Shell.app").string(), true},
      {(apps / "Upper.APP").string(), true},
      {(root_ / "prog").string(), true},
      {(root_ / "script.sh").string(), false},
      {(root_ / "elf-not-executable").string(), false},
      {(root_ / "notes.txt").string(), false},
      {(root_ / "folder").string(), false},
      {(root_ / "fifo").string(), false},
      {(root_ / "link").string(), true},
      {(root_ / "missing").string(), false},
      {"", false},
      {desktop("editor.desktop", "Type=Application\nName=Editor\nExec=" + prog + " %U\n"), true},
      {desktop("upper.DESKTOP", "Type=Application\nName=Upper\nExec=" + prog + "\n"), true},
      {desktop("hidden.desktop", "Type=Application\nName=H\nHidden=true\nExec=" + prog + "\n"), false},
      {desktop("link.desktop", "Type=Link\nName=L\nURL=https://example.org/\n"), false},
      {desktop("tryexec.desktop", "Type=Application\nName=T\nTryExec=no-such-program\nExec=" + prog + "\n"), false},
      {desktop("noprog.desktop", "Type=Application\nName=N\nExec=" + (root_ / "missing").string() + "\n"), false},
      {desktop("broken.desktop", "not a key file\n"), false},
  };
  for (const auto& [path, app] : expected) EXPECT_EQ(platform::IsApplication(fw::FolderItem(path)), app) << path;
}

// The bundle rule, by name: "Name.app" in any letter case runs "Name.app/Name".
TEST(BundleRule, BundlesAndTheirExecutables) {
  struct Row {
    std::string path;
    std::optional<std::string> executable;
  };
  const std::vector<Row> rows = {
      {"/Apps/Tool.app", "/Apps/Tool.app/Tool"},
      {"/Apps/Caps.APP", "/Apps/Caps.APP/Caps"},
      {"/Apps/Mixed.ApP/", "/Apps/Mixed.ApP/Mixed"},
      {"/Apps/My App.app", "/Apps/My App.app/My App"},
      {"/Apps/.app", std::nullopt},
      {"/Apps/tool.apps", std::nullopt},
      {"/Apps/tool", std::nullopt},
      {"Tool.app", std::nullopt},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(platform::BundleExecutable(r.path), r.executable);
    std::string bundle = r.path;
    while (bundle.back() == '/') bundle.pop_back();
    if (r.executable) {
      EXPECT_EQ(platform::BundleOfExecutable(*r.executable), bundle);
    }
  }
  EXPECT_EQ(platform::BundleOfExecutable("/Apps/Tool.app/Other"), std::nullopt);
  EXPECT_EQ(platform::BundleOfExecutable("/usr/bin/tool"), std::nullopt);
  EXPECT_EQ(platform::WithoutBundleSuffix("Caps.APP"), "Caps");
  EXPECT_EQ(platform::WithoutBundleSuffix("notes.txt"), "notes.txt");
}

}  // namespace
