// Desktop entries read, checked and started through GIO: which entries are applications,
// their names and icons, and a start that expands Exec's field codes, honours Path and
// Terminal, runs no shell and leaves a detached program behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProgramMarker.h"
#include "ScopedEnv.h"
#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p, const std::string& text, bool executable = false) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
  fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// A program that writes, each on a line of its own, its parent's pid, its working folder,
// its session id, then its arguments, into `marker` (through a temporary file, so a reader
// never sees half of it).
std::string RecordingScript(const fs::path& marker) {
  return "#!/bin/sh\n{ echo \"$PPID\"; pwd; cut -d' ' -f6 /proc/$$/stat; for a in \"$@\"; do echo \"$a\"; done; } > '" +
         marker.string() + ".tmp'\nmv '" + marker.string() + ".tmp' '" + marker.string() + "'\n";
}

struct Recorded {
  std::string parent, folder, session;
  std::vector<std::string> arguments;
};

std::optional<Recorded> AwaitMarker(const fs::path& marker) {
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  if (lines.size() < 3) return std::nullopt;
  return Recorded{lines[0], lines[1], lines[2], {lines.begin() + 3, lines.end()}};
}

std::string Entry(const std::string& body) { return "[Desktop Entry]\n" + body; }

class DesktopEntries : public ::testing::Test {
 protected:
  fs::path Root() const { return fs::path(dir.path().toStdString()); }
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = Root() / name;
    WriteFile(p, text);
    return p;
  }
  // A program that records how it was started into Root()/marker.
  fs::path Recorder() {
    fs::path p = Root() / "bin/record";
    if (!fs::exists(p)) WriteFile(p, RecordingScript(Marker()), true);
    return p;
  }
  fs::path Marker() const { return Root() / "marker"; }

  QTemporaryDir dir;
  platform::DesktopEntryService& entries = platform::Get<platform::DesktopEntryService>();
};

struct AcceptCase {
  const char* title;
  std::string body;  // after [Desktop Entry]; "@" stands for the recorder's path
  bool accepted;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.title; }

class Acceptance : public DesktopEntries, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(Acceptance, OnlyApplicationsThatCanRun) {
  std::string body = GetParam().body;
  for (size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, Recorder().string());
  fs::path file = Write("tool.desktop", Entry(body));
  EXPECT_EQ(entries.ReadApplicationEntry(file.string(), "").has_value(), GetParam().accepted);
  if (!GetParam().accepted) {
    platform::LaunchOutcome outcome = entries.Launch(file.string());
    EXPECT_FALSE(outcome.application);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.error->localizedDescription.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Acceptance,
    ::testing::Values(
        AcceptCase{"Application", "Type=Application\nName=Tool\nExec=@\n", true},
        AcceptCase{"TryExecInstalled", "Type=Application\nName=Tool\nTryExec=sh\nExec=@\n", true},
        AcceptCase{"Hidden", "Type=Application\nName=Tool\nExec=@\nHidden=true\n", false},
        AcceptCase{"LinkNotApplication", "Type=Link\nName=Tool\nURL=https://example.org/\n", false},
        AcceptCase{"DirectoryNotApplication", "Type=Directory\nName=Tool\n", false},
        AcceptCase{"NoType", "Name=Tool\nExec=@\n", false},
        AcceptCase{"TryExecMissing", "Type=Application\nName=Tool\nTryExec=/nonexistent/tool\nExec=@\n", false},
        AcceptCase{"ExecProgramMissing", "Type=Application\nName=Tool\nExec=/nonexistent/tool %U\n", false},
        AcceptCase{"NoExec", "Type=Application\nName=Tool\n", false}),
    [](const ::testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.title); });

TEST_F(DesktopEntries, FilesThatAreNoEntriesAreRefused) {
  fs::path text = Write("notes.desktop", "just some text\n");
  fs::path otherGroup = Write("other.desktop", "[Something Else]\nType=Application\nExec=sh\n");
  fs::create_directories(Root() / "folder.desktop");
  for (const fs::path& p : {text, otherGroup, Root() / "folder.desktop", Root() / "gone.desktop"}) {
    EXPECT_FALSE(entries.ReadApplicationEntry(p.string(), "")) << p;
    EXPECT_TRUE(entries.Launch(p.string()).error) << p;
  }
}

TEST_F(DesktopEntries, NameInTheAskedLanguageElseNameElseTheFileName) {
  fs::path both = Write("org.example.Editor.desktop",
                        Entry("Type=Application\nName=Editor\nName[fr]=Éditeur\nName[de]=Bearbeiter\nIcon=accessories-"
                              "text-editor\nExec=sh\n"));
  fs::path plain = Write("plain.desktop", Entry("Type=Application\nName=Plain\nExec=sh\n"));
  fs::path unnamed = Write("org.example.Unnamed.DESKTOP", Entry("Type=Application\nExec=sh\n"));

  struct Case {
    fs::path file;
    std::string language, name, icon;
  };
  for (const Case& c :
       {Case{both, "fr", "Éditeur", "accessories-text-editor"}, Case{both, "", "Editor", "accessories-text-editor"},
        Case{plain, "fr", "Plain", ""}, Case{unnamed, "fr", "org.example.Unnamed", ""}}) {
    auto entry = entries.ReadApplicationEntry(c.file.string(), c.language);
    ASSERT_TRUE(entry) << c.file;
    EXPECT_EQ(entry->name, c.name) << c.file << " " << c.language;
    EXPECT_EQ(entry->icon, c.icon) << c.file;
  }
}

TEST_F(DesktopEntries, HasDesktopEntryNameLooksAtTheFileNameOnly) {
  EXPECT_TRUE(platform::HasDesktopEntryName("/usr/share/applications/vim.desktop"));
  EXPECT_TRUE(platform::HasDesktopEntryName("Tool.DESKTOP"));
  EXPECT_FALSE(platform::HasDesktopEntryName("/home/me/.desktop"));
  EXPECT_FALSE(platform::HasDesktopEntryName("/x.desktop/tool.sh"));
  EXPECT_FALSE(platform::HasDesktopEntryName("/x/tool.desktop.bak"));
}

// Exec's field codes expanded for no files, quoting honoured, no shell, the entry's Path as
// working folder; the program is detached: not our child, nothing to reap, its own session.
TEST_F(DesktopEntries, LaunchRunsExecWithItsFieldCodesInItsPathDetached) {
  fs::path work = Root() / "work folder";
  fs::create_directories(work);
  fs::path file =
      Write("org.example.Tool.desktop", Entry("Type=Application\nName=Tool\nIcon=tool-icon\nPath=" + work.string() +
                                              "\nExec=" + Recorder().string() +
                                              " %f %F %u %U --flag %i %c %k \"two words\" '$(touch pwned)' 100%%\n"));
  platform::LaunchOutcome outcome = entries.Launch(file.string());
  ASSERT_TRUE(outcome.application) << (outcome.error ? outcome.error->localizedDescription : "");
  EXPECT_EQ(outcome.application->localizedName, "Tool");
  std::optional<Recorded> run = AwaitMarker(Marker());
  ASSERT_TRUE(run) << "the program did not run";
  EXPECT_EQ(run->arguments, (std::vector<std::string>{"--flag", "--icon", "tool-icon", "Tool", file.string(),
                                                      "two words", "$(touch pwned)", "100%"}));
  EXPECT_EQ(run->folder, work.string());
  EXPECT_NE(run->parent, std::to_string(getpid()));
  EXPECT_NE(run->session, std::to_string(getsid(0)));
  int status = 0;
  errno = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_FALSE(fs::exists(work / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// Terminal=true: the program runs inside a terminal that the desktop's library finds in PATH.
TEST_F(DesktopEntries, LaunchOfATerminalEntryGoesThroughATerminal) {
  fs::path bin = Root() / "terminals";
  // The first terminals the library looks for (newer versions ask xdg-terminal-exec first);
  // they record how they were asked to run the program.
  for (const char* terminal : {"xdg-terminal-exec", "gnome-terminal"})
    WriteFile(bin / terminal, RecordingScript(Marker()), true);
  fs::path file =
      Write("console.desktop", Entry("Type=Application\nName=Console\nTerminal=true\nExec=/bin/true --quiet\n"));
  ScopedPathPrefix path(bin.string());
  platform::LaunchOutcome outcome = entries.Launch(file.string());
  ASSERT_TRUE(outcome.application) << (outcome.error ? outcome.error->localizedDescription : "");
  std::optional<Recorded> run = AwaitMarker(Marker());
  ASSERT_TRUE(run) << "no terminal ran";
  ASSERT_GE(run->arguments.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(run->arguments.end() - 2, run->arguments.end()),
            (std::vector<std::string>{"/bin/true", "--quiet"}));
}

TEST_F(DesktopEntries, ALaunchThatCannotStartSaysWhy) {
  fs::path file =
      Write("elsewhere.desktop",
            Entry("Type=Application\nName=Elsewhere\nPath=/nonexistent/folder\nExec=" + Recorder().string() + "\n"));
  platform::LaunchOutcome outcome = entries.Launch(file.string());
  EXPECT_FALSE(outcome.application);
  ASSERT_TRUE(outcome.error);
  EXPECT_NE(outcome.error->localizedDescription.find("Elsewhere"), std::string::npos)
      << outcome.error->localizedDescription;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fs::exists(Marker()));
}

}  // namespace
