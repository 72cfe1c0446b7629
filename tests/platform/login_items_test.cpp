// The login items service on a temporary XDG_CONFIG_HOME: order, display names, resolving,
// never overwriting, and entries that GIO loads and that start exactly the target file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include <gio/gdesktopappinfo.h>

#include <chrono>
#include <thread>

#include "../../platform/linux/LoginItemsXdg.h"
#include "FakeLoginItems.h"
#include "ScopedEnv.h"
#include "fw/Files.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace fs = std::filesystem;
using platform::LoginItemPosition;

namespace {

// Points the service at a fresh folder per test. The autostart folder inside it is not made here:
// the tests that need a missing one, or a file in its place, rely on that.
class LoginItemsXdgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumarel-login-items-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable array and not a literal.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    xdg_.emplace("XDG_CONFIG_HOME", root_.string());
    autostart_ = root_ / "autostart";
  }
  // The variable is restored before the folder goes, so the environment does not name a deleted
  // folder.
  void TearDown() override {
    xdg_.reset();
    fs::remove_all(root_);
  }

  // Asks the service for a list at each call, so that a check through it judges what is in the
  // folder and not what an earlier list remembers.
  std::unique_ptr<platform::LoginItemsList> open() {
    return platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
  }

  // Writes an entry as another program would, past the service. A file of the same name is
  // replaced.
  void writeForeign(const std::string& fileName, const std::string& body) {
    fs::create_directories(autostart_);
    std::ofstream(autostart_ / fileName) << body;
  }

  // Gives an empty string when the file cannot be opened.
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // An executable file to point entries at.
  std::string prog(const std::string& name) {
    // Programs lie beside the autostart folder, not in it, so they do not count as entries.
    fs::path p = root_ / "bin" / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\nexit 0\n";
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }

  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& e : open()->Snapshot()) out.push_back(e.displayName);
    return out;
  }

  fs::path root_, autostart_;
  // Optional because it can be set only once the folder's name is known, and has to end in
  // TearDown before the folder is removed.
  std::optional<ScopedEnv> xdg_;
};

// A user without an autostart folder is the normal case, so neither opening nor listing may report
// an error.
TEST_F(LoginItemsXdgTest, MissingFolderIsAnEmptyListWithoutError) {
  auto list = open();
  EXPECT_EQ(list->LastError(), 0);
  EXPECT_TRUE(list->Snapshot().empty());
  EXPECT_EQ(list->LastError(), 0);
}

// Here the path exists but is no folder. The error has to hold through opening, listing and
// inserting, and the insert must give no entry.
TEST_F(LoginItemsXdgTest, FolderThatIsAFileReportsAnError) {
  std::ofstream(root_ / "autostart") << "not a folder";
  auto list = open();
  EXPECT_GT(list->LastError(), 0);
  EXPECT_TRUE(list->Snapshot().empty());
  EXPECT_GT(list->LastError(), 0);
  EXPECT_FALSE(list->InsertFile(LoginItemPosition::Last, "X", fw::FolderItem("/bin/true")).has_value());
  EXPECT_GT(list->LastError(), 0);
}

TEST_F(LoginItemsXdgTest, InsertBeforeFirstAndAtEndAmongForeignEntries) {
  writeForeign("nm-applet.desktop", "[Desktop Entry]\nType=Application\nName=Network\nExec=nm-applet\n");
  writeForeign("org.example.Zed.desktop", "[Desktop Entry]\nName=Zed\nName[fr]=Zède\nExec=/usr/bin/zed %U\n");
  // The parser has to take blanks around the equals sign and a comment before the group, and to
  // leave out a Name of another group.
  writeForeign("Alpha.desktop", "# comment\n[Desktop Entry]\nName = Alpha\n[Other Group]\nName=Wrong\n");

  // The order is that of the file names: Alpha.desktop, nm-applet.desktop,
  // org.example.Zed.desktop. Name[fr] does not replace the plain Name.
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "Network", "Zed"}));

  auto list = open();
  auto first = list->InsertFile(LoginItemPosition::BeforeFirst, "Launch LMLauncher", fw::FolderItem(prog("a")));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(list->LastError(), 0);
  EXPECT_EQ(first->displayName, "Launch LMLauncher");
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, "Tail", fw::FolderItem(prog("b"))));
  // Goes before the entry that was just put first, so Head precedes Launch LMLauncher; in the same
  // way Tail 2 follows Tail.
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::BeforeFirst, "Head", fw::FolderItem(prog("c"))));
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, "Tail 2", fw::FolderItem(prog("d"))));

  EXPECT_EQ(names(),
            (std::vector<std::string>{"Head", "Launch LMLauncher", "Alpha", "Network", "Zed", "Tail", "Tail 2"}));
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(autostart_)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(LoginItemsXdgTest, SameNameTwiceGivesTwoEntriesAndOverwritesNothing) {
  auto list = open();
  auto a = list->InsertFile(LoginItemPosition::BeforeFirst, "Launch LMLauncher", fw::FolderItem(prog("one")));
  ASSERT_TRUE(a);
  // Read before the second insert, to be compared with the same file after it.
  std::string firstText = read(autostart_ / a->id);
  auto b = list->InsertFile(LoginItemPosition::BeforeFirst, "Launch LMLauncher", fw::FolderItem(prog("two")));
  ASSERT_TRUE(b);
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(read(autostart_ / a->id), firstText);

  auto snap = open()->Snapshot();
  ASSERT_EQ(snap.size(), 2u);
  // The second insert also asked for the front, so it comes first.
  EXPECT_EQ(snap[0].id, b->id);
  EXPECT_EQ(snap[1].id, a->id);
  // The entry comes from one list and is resolved by another: it carries what is needed, and is
  // not tied to the list that made it.
  EXPECT_EQ(open()->Resolve(snap[0])->NativePath(), (root_ / "bin" / "two").string());
  EXPECT_EQ(open()->Resolve(snap[1])->NativePath(), (root_ / "bin" / "one").string());
}

TEST_F(LoginItemsXdgTest, ResolveGivesTheExactTargetOrTheForeignProgram) {
  // The quotes go, and the argument and field code are no part of the path.
  writeForeign("abs.desktop", "[Desktop Entry]\nName=Abs\nExec=\"/usr/local/bin/my tool\" --flag %f\n");
  writeForeign("rel.desktop", "[Desktop Entry]\nName=Rel\nExec=sh -c true\n");
  writeForeign("none.desktop", "[Desktop Entry]\nName=None\n");
  auto list = open();
  // A bundle whose name holds a blank, both kinds of quote and a dollar sign. Its executable has
  // the same name without ".app", and resolving must give the bundle, not the executable.
  const std::string odd = (root_ / "dir with blank" / "it's \"odd\" $HOME.app").string();
  fs::create_directories(odd);
  std::ofstream(odd + "/it's \"odd\" $HOME") << "#!/bin/sh\n";
  fs::permissions(odd + "/it's \"odd\" $HOME", fs::perms::owner_all);
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, "Odd", fw::FolderItem(odd)));

  std::map<std::string, std::optional<std::string>> got;
  for (const auto& e : list->Snapshot()) {
    auto f = list->Resolve(e);
    got[e.displayName] = f ? std::optional<std::string>(f->NativePath()) : std::nullopt;
  }
  EXPECT_EQ(got["Abs"], "/usr/local/bin/my tool");
  ASSERT_TRUE(got["Rel"].has_value());
  // The folder of sh depends on the machine's PATH, so only the file name is compared.
  EXPECT_EQ(fs::path(*got["Rel"]).filename(), "sh");
  EXPECT_EQ(got["None"], std::nullopt);
  EXPECT_EQ(got["Odd"], odd);
}

// A hidden entry stays in the list and is only marked as off. Removing deletes the file itself.
TEST_F(LoginItemsXdgTest, HiddenEntriesAreSwitchedOffAndRemoveDeletesTheFile) {
  writeForeign("gone.desktop", "[Desktop Entry]\nName=Gone\nHidden=true\n");
  writeForeign("kept.desktop", "[Desktop Entry]\nName=Kept\n");
  auto list = open();
  auto snap = list->Snapshot();
  ASSERT_EQ(snap.size(), 2u);
  EXPECT_EQ(snap[0].displayName, "Gone");
  EXPECT_FALSE(snap[0].switchedOn);
  EXPECT_EQ(snap[1].displayName, "Kept");
  EXPECT_TRUE(snap[1].switchedOn);
  list->Remove(snap[1]);
  EXPECT_EQ(list->LastError(), 0);
  EXPECT_FALSE(fs::exists(autostart_ / "kept.desktop"));
  platform::LoginItemEntry escape;
  // An id is a file name within the folder. One that leads out of it is refused with an error.
  escape.id = "../escape.desktop";
  list->Remove(escape);
  EXPECT_GT(list->LastError(), 0);
}

// Entries that are no regular file, or too large, are listed without a name and never
// block the listing; a dangling link is an entry that cannot be read.
TEST_F(LoginItemsXdgTest, OddEntriesAreListedWithoutANameAndNothingBlocks) {
  writeForeign("a-fine.desktop", "[Desktop Entry]\nName=Fine\n");
  // Opening a pipe for reading waits for a writer, and none comes here: a listing that simply
  // opened it would hang.
  ASSERT_EQ(::mkfifo((autostart_ / "b-pipe.desktop").c_str(), 0600), 0);
  // A link to a device that never ends: reading it to the end would not finish, so the kind of
  // file has to be known first.
  fs::create_symlink("/dev/zero", autostart_ / "c-zero.desktop");
  fs::create_symlink("nowhere.desktop", autostart_ / "d-dangling.desktop");
  writeForeign("e-huge.desktop", "[Desktop Entry]\nName=Huge\n");
  // One byte over the limit. The file still begins with a good Name line, yet the entry has to be
  // listed without it.
  fs::resize_file(autostart_ / "e-huge.desktop", static_cast<uintmax_t>(fw::kMaxTextFileSize) + 1);

  auto list = open();
  auto snap = list->Snapshot();
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& e : snap) got.emplace_back(e.id, e.displayName);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"a-fine.desktop", "Fine"},
                                                                   {"b-pipe.desktop", ""},
                                                                   {"c-zero.desktop", ""},
                                                                   {"d-dangling.desktop", ""},
                                                                   {"e-huge.desktop", ""}}));
  // Starts at 1 to pass over the one readable entry; the other four must neither resolve nor leave
  // the error at zero.
  for (size_t i = 1; i < snap.size(); ++i) {
    SCOPED_TRACE(snap[i].id);
    EXPECT_FALSE(list->Resolve(snap[i]).has_value());
    EXPECT_GT(list->LastError(), 0);
  }
  // The dangling link keeps its name: a new entry takes another one and follows no link.
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, "New", fw::FolderItem(prog("new"))));
  // Had the writer followed the link, its target would exist now.
  EXPECT_FALSE(fs::exists(autostart_ / "nowhere.desktop"));
}

TEST_F(LoginItemsXdgTest, NewEntriesTakeTheUmaskAndStrayTemporariesAreRemoved) {
  // The name begins with a dot and lacks the .desktop ending, so it is no entry. The check at the
  // end expects it gone.
  writeForeign(".lumarel-entry.Ab12Cd", "[Desktop Entry]\nName=half writ");  // left by a killed writer
  // The umask belongs to the whole process, so the old one is kept and put back after the two
  // inserts.
  mode_t old = ::umask(077);
  auto entry = open()->InsertFile(LoginItemPosition::Last, "Private", fw::FolderItem(prog("p")));
  ::umask(022);
  auto shared = open()->InsertFile(LoginItemPosition::Last, "Shared", fw::FolderItem(prog("s")));
  ::umask(old);
  // Checked only once the umask is restored, because a failed ASSERT leaves the test at once.
  ASSERT_TRUE(entry && shared);
  struct stat st;
  ASSERT_EQ(::stat((autostart_ / entry->id).c_str(), &st), 0);
  // The mask drops the bits for the file type. A mode of 0666 under umask 077 gives 0600; under
  // 022 it gives 0644.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat((autostart_ / shared->id).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  for (const auto& e : fs::directory_iterator(autostart_)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(LoginItemsXdgTest, DisplayNamesAreEscapedAndReadBack) {
  auto list = open();
  // A leading blank would be dropped by a key file reader, and a newline would end the value, so
  // both have to be written as escapes, like the backslash and the tab.
  const std::string name = " lead\\ing\nline\ttab é";
  ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, name, fw::FolderItem(prog("x"))));
  auto snap = open()->Snapshot();
  ASSERT_EQ(snap.size(), 1u);
  EXPECT_EQ(snap[0].displayName, name);
  // Exactly one Name= line: the newline did not start a new key.
  std::string text = read(autostart_ / snap[0].id);
  size_t nameLines = 0;
  std::istringstream lines(text);
  // rfind from position 0 is a test for the start of the line, so a localised Name[...] line would
  // count too.
  for (std::string line; std::getline(lines, line);) nameLines += line.rfind("Name", 0) == 0;
  EXPECT_EQ(nameLines, 1u) << text;
}

// What the marker program wrote, waiting for it a little: the program it was started as (a
// path relative to the folder it started in made absolute) and its count of arguments.
std::string waitForMarker(const fs::path& marker) {
  // At most 500 waits of 10 ms, about five seconds. The launcher can return before the program has
  // written, so the file may be missing or half written at first.
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(marker);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The script ends its line with a newline, so a text without one at its end is not complete
    // yet.
    if (!text.empty() && text.back() == '\n') {
      // "$0|$#|$PWD"
      size_t first = text.find('|'), last = text.rfind('|');
      // A file name may hold a bar itself, as the first case does. The split is then inside the
      // name, but the two parts are joined with a bar again on return, so the text up to the last
      // bar comes back unchanged. Only a bar in the working folder would upset this.
      std::string program = text.substr(0, first);
      std::string count = text.substr(first + 1, last - first - 1);
      // For "./tool|0|/tmp/x" and its newline, the last bar is at 8 and the size is 16, so 16 - 8
      // - 2 = 6 characters give "/tmp/x"; with "/tool" added this is "/tmp/x/tool".
      if (program.rfind("./", 0) == 0) program = text.substr(last + 1, text.size() - last - 2) + program.substr(1);
      return program + "|" + count;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Failures come back as text that no expected value equals, so the comparison shows the reason.
  return "no marker";
}

// Starts the entry file as the desktop does (GIO, no files) and returns what the started
// program wrote to `marker`; empty when GIO does not load the file.
std::string startWithGio(const fs::path& entry, const fs::path& marker) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  if (!info) return {};
  GError* error = nullptr;
  gboolean started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
  // The reference is given up before the result is looked at, so both ways out release it. The
  // error is a separate object and is freed on its own.
  g_object_unref(info);
  if (!started) {
    std::string message = error ? error->message : "";
    if (error) g_error_free(error);
    return "not started: " + message;
  }
  return waitForMarker(marker);
}

// Starts the entry file with a desktop's command ("gio launch", "dex") and returns what the
// started program wrote to `marker`.
std::string startWithCommand(std::vector<std::string> command, const fs::path& entry, const fs::path& marker) {
  // Appended before the pointers are taken: `argv` points into these strings, and growing the
  // vector could move them.
  command.push_back(entry.string());
  std::vector<char*> argv;
  for (auto& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Looks the command up in PATH and returns an error number itself, so zero is the success value.
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return "cannot run " + command[0];
  int status = 0;
  ::waitpid(pid, &status, 0);
  // This judges the launcher alone. The program it started may still be running, hence the wait
  // for the marker.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return command[0] + " failed";
  return waitForMarker(marker);
}

// Every entry written loads with GIO and starts exactly its target with no arguments, whatever
// the path holds: through GIO itself, "gio launch" and dex (where the case says so: dex reads
// no escape inside quotes). A path holding "%" starts from its deepest folder holding "%",
// which no Exec can name for both GIO and dex. A path no entry can start (a file name holding
// "%", an "=" after that folder, bytes that are not UTF-8) is refused and nothing is written.
TEST_F(LoginItemsXdgTest, EntriesLoadInGioAndStartExactlyTheTarget) {
  // The flags say what to expect of a path: whether an entry can be written for it at all, and
  // whether dex can start that entry as GIO does.
  struct Case {
    std::string folder;  // under root_
    std::string file;
    bool bundle;   // the target is "<file>.app" (or .APP) holding the executable "<file>"
    bool written;  // else refused
    bool dex;      // also started with dex
  };
  // By the rule above, "a%b/x=y" is refused for the equals sign after the folder with "%", while
  // "per%cent" is started from that folder as "./tool". "100% App" has the sign in its own name,
  // so no folder can take it out of the command.
  const std::vector<Case> cases = {
      {"dir with blank", "it's \"quoted\" $HOME `x` \\ ; & | rm -rf", false, true, false},
      {"Apps", "My App", true, true, true},
      {"Caps", "Caps.APP", true, true, true},
      {"tab\tand\nnewline", "prog", false, true, false},
      {"per%cent", "tool", false, true, true},
      {"my 100% \"home\"/Applications", "LMLauncher", true, true, true},
      {"100%home/%u %%/it's \"quoted\" $HOME", "tool", false, true, false},
      {"Apps", "100% App", true, false, false},
      {"Apps", "trailing%", false, false, false},
      {"a%b/x=y", "tool", false, false, false},
      {"latin", "caf\xE9", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + "/" + c.file);
    fs::path dir = root_ / c.folder;
    // `target` is what the entry is asked to open, `exe` what must run. They are the same for a
    // plain program.
    fs::path target = dir / c.file, exe = target;
    if (c.bundle) {
      std::string stem = c.file;
      // "Caps.APP" already carries its ending: the target keeps it and the executable is
      // "Caps.APP/Caps". "My App" gets ".app" added, and its executable is "My App.app/My App".
      if (fs::path(c.file).extension() == ".APP")
        stem = fs::path(c.file).stem().string();
      else
        target = dir / (c.file + ".app");
      exe = target / stem;
    }
    fs::create_directories(exe.parent_path());
    // An absolute path, because the program may be started from another folder.
    fs::path marker = root_ / "ran";
    // The script reports how it was called: its own path, its count of arguments and its folder.
    // The doubled backslash leaves the newline escape for the shell's printf.
    std::ofstream(exe) << "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$0\" \"$#\" \"$PWD\" > '" << marker.string() << "'\n";
    fs::permissions(exe, fs::perms::owner_all);

    // Entries of earlier cases stay in the folder, so a refusal is seen by an unchanged count, not
    // by an empty list.
    auto before = open()->Snapshot().size();
    auto list = open();
    auto entry = list->InsertFile(LoginItemPosition::Last, "Entry", fw::FolderItem(target.string()));
    if (!c.written) {
      EXPECT_FALSE(entry.has_value());
      EXPECT_GT(list->LastError(), 0);
      EXPECT_EQ(open()->Snapshot().size(), before);
      continue;
    }
    ASSERT_TRUE(entry);
    // For a bundle too, the program is the executable inside it, while resolving gives the bundle.
    EXPECT_EQ(entry->program, exe.string());
    const fs::path file = autostart_ / entry->id;
    // Removed before each start; otherwise the wait would find the text of the previous run and
    // pass without a new one.
    fs::remove(marker);
    EXPECT_EQ(startWithGio(file, marker), exe.string() + "|0");
    fs::remove(marker);
    EXPECT_EQ(startWithCommand({"gio", "launch"}, file, marker), exe.string() + "|0");
    if (c.dex) {
      fs::remove(marker);
      EXPECT_EQ(startWithCommand({"dex"}, file, marker), exe.string() + "|0");
    }
    // Read back, the entry is its target alone, and runs the program written.
    EXPECT_EQ(open()->Resolve(*entry)->NativePath(), target.string());
    auto snapshot = open()->Snapshot();
    // Found by id, as the entries of earlier cases are listed too.
    auto listed = std::find_if(snapshot.begin(), snapshot.end(), [&](const auto& e) { return e.id == entry->id; });
    ASSERT_NE(listed, snapshot.end());
    EXPECT_EQ(listed->program, exe.string());
    EXPECT_FALSE(listed->moreThanFile);
  }
}

// Checks a key against one neighbour at a time. Names compare byte by byte: "-" comes before the
// digits, digits before capitals, capitals before small letters, and the bytes of an accented
// letter after them all. So nothing fits before "-x" or after the accented name.
TEST(LoginItemsOrderKeys, KeysSortWhereAsked) {
  struct Row {
    std::string stem;
    bool before;
    bool possible;
  };
  const std::vector<Row> rows = {
      {"org.gnome.Foo", true, true},
      {"1-x", true, true},
      {"0i-x", true, true},
      {"Alpha", true, true},
      {"000", true, false},
      {"-x", true, false},
      {"zeta", false, true},
      {"Zed", false, true},
      {"z", false, true},
      {"\xC3\xA9t\xC3\xA9", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.stem);
    auto key = r.before ? platform::xdg::OrderKeyBefore(r.stem) : platform::xdg::OrderKeyAfter(r.stem);
    if (!r.possible) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    ASSERT_TRUE(key.has_value());
    // The key never stands alone in a file name, so the order is tested with the dash and a name
    // behind it.
    std::string stem = *key + "-slug";
    if (r.before)
      EXPECT_LT(stem, r.stem);
    else
      EXPECT_GT(stem, r.stem);
    // No key ends in "0". That is why "000" has none before it: "0-slug" would sort there, as the
    // dash precedes "0", but its key would end in "0".
    EXPECT_NE(key->back(), '0');
  }
}

TEST(LoginItemsOrderKeys, ManyInsertsAtBothEndsKeepTheirOrder) {
  // A fixed seed gives the same mix of front and back inserts in each run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  std::vector<std::string> stems = {"org.example.app"};
  std::vector<int> expected = {0};
  for (int i = 1; i <= 300; ++i) {
    bool before = rng() % 2;
    // A key is made from the outermost name alone, so that name has to be the true first or last
    // one.
    auto key = before ? platform::xdg::OrderKeyBefore(stems.front()) : platform::xdg::OrderKeyAfter(stems.back());
    ASSERT_TRUE(key) << i;
    std::string stem = *key + "-n";
    if (before)
      stems.insert(stems.begin(), stem), expected.insert(expected.begin(), i);
    else
      stems.push_back(stem), expected.push_back(i);
    // Checked after each insert, so a failure names the step that broke the order.
    ASSERT_TRUE(std::is_sorted(stems.begin(), stems.end())) << i;
  }
}

// Appending again and again (and inserting first again and again) keeps names short: each
// key is the next one of the same width, not a longer one.
TEST(LoginItemsOrderKeys, TwoThousandAppendsStayShort) {
  // The two directions are run apart, each from the same first name, since one could stay short
  // while the other grows.
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "before the first" : "after the last");
    std::vector<std::string> stems = {"i-first"};
    size_t longest = 0;
    for (int i = 0; i < 2000; ++i) {
      auto key = before ? platform::xdg::OrderKeyBefore(stems.front()) : platform::xdg::OrderKeyAfter(stems.back());
      ASSERT_TRUE(key) << i;
      std::string stem = *key + "-entry";
      if (before) {
        // Strictly less: an equal name would mean a clash of files.
        ASSERT_LT(stem, stems.front()) << i;
        stems.insert(stems.begin(), stem);
      } else {
        ASSERT_GT(stem, stems.back()) << i;
        stems.push_back(stem);
      }
      EXPECT_NE(key->back(), '0');
      longest = std::max(longest, key->size());
    }
    // Four characters have to do for 2000 inserts in one direction. Keys that grew with each
    // insert would pass this bound early.
    EXPECT_LE(longest, 4u);
  }
}

// The same through the folder: entries appended one after another keep short names and their order.
TEST_F(LoginItemsXdgTest, AppendedEntriesKeepShortNamesInOrder) {
  // One program for all the entries, so they differ only in name and place.
  std::string program = prog("p");
  auto list = open();
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(list->InsertFile(LoginItemPosition::Last, "n" + std::to_string(i), fw::FolderItem(program))) << i;
  auto snap = open()->Snapshot();
  ASSERT_EQ(snap.size(), 60u);
  for (size_t i = 0; i < snap.size(); ++i) {
    EXPECT_EQ(snap[i].displayName, "n" + std::to_string(i));
    // The bound is 16 characters: a key of four, a dash, "n59" and ".desktop". It fails if keys
    // grow with the number of entries.
    EXPECT_LE(snap[i].id.size(), std::string("i001-n59.desktop").size()) << snap[i].id;
  }
}

// Shows that the fake keeps the contract the other tests lean on: both ends, and errors that a
// test sets.
TEST(FakeLoginItems, InsertsAtBothEndsAndInjectsErrors) {
  platform::FakeLoginItems fake;
  // Puts the fake in place of the real service for this scope. It is declared after the fake and
  // so ends before it.
  platform::ScopedService<platform::LoginItemsService> s(fake);
  fake.Add("Existing", "/a");
  auto list = platform::Get<platform::LoginItemsService>().OpenSessionLoginItems();
  list->InsertFile(LoginItemPosition::BeforeFirst, "First", fw::FolderItem("/b"));
  list->InsertFile(LoginItemPosition::Last, "Last", fw::FolderItem("/c"));
  auto snap = list->Snapshot();
  ASSERT_EQ(snap.size(), 3u);
  EXPECT_EQ(snap[0].displayName, "First");
  EXPECT_EQ(snap[2].displayName, "Last");
  EXPECT_EQ(list->Resolve(snap[0])->NativePath(), "/b");

  // A set error makes the insert give nothing, is told by LastError, and leaves the three entries
  // as they were.
  fake.insertError = 5;
  EXPECT_FALSE(list->InsertFile(LoginItemPosition::Last, "X", fw::FolderItem("/d")));
  EXPECT_EQ(list->LastError(), 5);
  EXPECT_EQ(fake.entries.size(), 3u);
  fake.openError = 3;
  EXPECT_EQ(platform::Get<platform::LoginItemsService>().OpenSessionLoginItems()->LastError(), 3);
  // Both opens count, the one that reported an error included.
  EXPECT_EQ(fake.opens, 2);
}

}  // namespace
