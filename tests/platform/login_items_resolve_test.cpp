// Autostart entries resolved to the files they open (our target key, TryExec=, Exec= with a
// bare name in PATH, bundles), whether an entry passes arguments of its own, inserting when
// no name sorts at the wanted end, and the application test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "../../platform/linux/LoginItemsXdg.h"
#include "fw/Files.h"
#include "platform/Applications.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace fs = std::filesystem;
using platform::LoginItemPosition;

namespace {

class ScopedVar {
 public:
  ScopedVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumarel-resolve-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    xdg_.emplace("XDG_CONFIG_HOME", (root_ / "config").string());
    path_.emplace("PATH", (root_ / "bin").string() + ":relative/bin");
    autostart_ = root_ / "config" / "autostart";
    fs::create_directories(autostart_);
  }
  void TearDown() override {
    xdg_.reset();
    path_.reset();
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
  std::optional<ScopedVar> xdg_, path_;
};

TEST_F(ResolveTest, EntriesResolveToTheirFileAndTellTheirArguments) {
  fs::path apps = root_ / "home" / "Applications";
  fs::path tool = Bundle(apps, "Tool");
  fs::path blank = Bundle(apps, "My Editor");
  fs::path inPath = Program(root_ / "bin" / "syncd");
  fs::path own = Bundle(apps, "Own");
  struct Row {
    std::string file, body;
    std::optional<std::string> resolved;  // nothing: unresolvable
    bool withArguments;
  };
  const std::vector<Row> rows = {
      // Our own entry: its target key, whatever Exec= says.
      {"a.desktop", "Name=Own\nExec=\"" + (own / "Own").string() + "\"\nX-Lumarel-Target=" + own.string() + "\n",
       own.string(), false},
      // A bundle's executable stands for the bundle; field codes are not arguments.
      {"b.desktop", "Name=Tool\nExec=" + (tool / "Tool").string() + " %U\n", tool.string(), false},
      // Quoting and string escapes are undone before the path is taken.
      {"c.desktop", "Name=Editor\nExec=\"" + (blank / "My Editor").string() + "\" %f %%\n", blank.string(), true},
      // TryExec= comes first.
      {"d.desktop", "Name=Try\nTryExec=" + (tool / "Tool").string() + "\nExec=/usr/bin/env\n", tool.string(), false},
      // A bare name is looked up in PATH (relative PATH entries are not).
      {"e.desktop", "Name=Sync\nExec=syncd --daemon\n", inPath.string(), true},
      {"f.desktop", "Name=Nowhere\nExec=no-such-program-here\n", std::nullopt, false},
      {"g.desktop", "Name=Relative\nExec=bin/syncd\n", std::nullopt, false},
      // An argument that keeps text around a field code is an argument.
      {"h.desktop", "Name=Arg\nExec=" + inPath.string() + " --file=%f\n", inPath.string(), true},
      // Malformed quoting: what it passes cannot be told.
      {"i.desktop", "Name=Broken\nTryExec=syncd\nExec=\"syncd\n", inPath.string(), true},
      {"j.desktop", "Name=Missing\nExec=" + (root_ / "gone" / "prog").string() + "\n",
       (root_ / "gone" / "prog").string(), false},
  };
  for (const auto& r : rows) Entry(r.file, r.body);

  auto list = Open();
  auto snapshot = list->Snapshot();
  ASSERT_EQ(snapshot.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].file);
    ASSERT_EQ(snapshot[i].id, rows[i].file);
    EXPECT_EQ(snapshot[i].withArguments, rows[i].withArguments);
    std::optional<fw::FolderItem> file = list->Resolve(snapshot[i]);
    EXPECT_EQ(file ? std::optional<std::string>(file->NativePath()) : std::nullopt, rows[i].resolved);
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

  const std::map<std::string, bool> expected = {
      {(apps / "Good.app").string(), true},    {(apps / "Empty.app").string(), false},
      {(apps / "NoExec.app").string(), false}, {(apps / "Shell.app").string(), true},
      {(apps / "Upper.APP").string(), true},   {(root_ / "prog").string(), true},
      {(root_ / "script.sh").string(), false}, {(root_ / "elf-not-executable").string(), false},
      {(root_ / "notes.txt").string(), false}, {(root_ / "folder").string(), false},
      {(root_ / "fifo").string(), false},      {(root_ / "link").string(), true},
      {(root_ / "missing").string(), false},   {"", false},
  };
  for (const auto& [path, app] : expected) EXPECT_EQ(platform::IsApplication(fw::FolderItem(path)), app) << path;
}

}  // namespace
