// Desktop entries read and checked through GIO and started by us: which entries are
// applications and why the others are refused, their names, icons and programs, and a start
// that expands Exec's field codes, runs the program that was checked, honours Path and
// Terminal, runs no shell, leaves a detached program behind and says why it failed in the
// run's language.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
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
#include <vector>

#include "../../platform/linux/AutostartEntryGio.h"
#include "FakeLocale.h"
#include "PrivateBus.h"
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

// A program that writes, each on a line of its own, its pid, its working folder, its session
// id, then its arguments, into `marker` (through a temporary file, so a reader never sees
// half of it).
std::string RecordingScript(const fs::path& marker) {
  return "#!/bin/sh\n{ echo \"$$\"; pwd; cut -d' ' -f6 /proc/$$/stat; for a in \"$@\"; do echo \"$a\"; done; } > '" +
         marker.string() + ".tmp'\nmv '" + marker.string() + ".tmp' '" + marker.string() + "'\n";
}

struct Recorded {
  std::string pid, folder, session;
  std::vector<std::string> arguments;
};

std::optional<Recorded> AwaitMarker(const fs::path& marker) {
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  if (lines.size() < 3) return std::nullopt;
  return Recorded{lines[0], lines[1], lines[2], {lines.begin() + 3, lines.end()}};
}

// The processes whose command line holds `file` as an argument (a script shows as its shell
// followed by the script).
std::vector<pid_t> ProcessesRunning(const fs::path& file) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(it->path() / "cmdline");
    for (std::string argument; std::getline(in, argument, '\0');)
      if (argument == file.string()) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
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
  platform::DesktopEntryProblem problem;
};

void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.title; }

class Acceptance : public DesktopEntries, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(Acceptance, OnlyApplicationsThatCanRunAndWhyTheOthersAreRefused) {
  std::string body = GetParam().body;
  for (size_t at; (at = body.find('@')) != std::string::npos;) body.replace(at, 1, Recorder().string());
  fs::path file = Write("tool.desktop", Entry(body));
  bool accepted = GetParam().problem == platform::DesktopEntryProblem::kNone;
  platform::DesktopEntryProblem problem = platform::DesktopEntryProblem::kHidden;
  auto entry = entries.ReadApplicationEntry(file.string(), "", &problem);
  EXPECT_EQ(entry.has_value(), accepted);
  EXPECT_EQ(problem, GetParam().problem);
  if (accepted) {
    EXPECT_EQ(entry->program, Recorder().string());
  } else {
    platform::LaunchOutcome outcome = entries.Launch(file.string());
    EXPECT_FALSE(outcome.application);
    ASSERT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.error->localizedDescription.empty());
  }
}

using Problem = platform::DesktopEntryProblem;
INSTANTIATE_TEST_SUITE_P(
    Cases, Acceptance,
    ::testing::Values(
        AcceptCase{"Application", "Type=Application\nName=Tool\nExec=@\n", Problem::kNone},
        AcceptCase{"TryExecInstalled", "Type=Application\nName=Tool\nTryExec=sh\nExec=@\n", Problem::kNone},
        AcceptCase{"DBusActivatable", "Type=Application\nName=Tool\nDBusActivatable=true\nExec=@\n", Problem::kNone},
        AcceptCase{"Hidden", "Type=Application\nName=Tool\nExec=@\nHidden=true\n", Problem::kHidden},
        AcceptCase{"LinkNotApplication", "Type=Link\nName=Tool\nURL=https://example.org/\n", Problem::kNotApplication},
        AcceptCase{"DirectoryNotApplication", "Type=Directory\nName=Tool\n", Problem::kNotApplication},
        AcceptCase{"NoType", "Name=Tool\nExec=@\n", Problem::kNotApplication},
        AcceptCase{"TryExecMissing", "Type=Application\nName=Tool\nTryExec=/nonexistent/tool\nExec=@\n",
                   Problem::kProgramMissing},
        AcceptCase{"ExecProgramMissing", "Type=Application\nName=Tool\nExec=/nonexistent/tool %U\n",
                   Problem::kProgramMissing},
        AcceptCase{"ExecProgramNotInPath", "Type=Application\nName=Tool\nExec=no-such-tool-anywhere\n",
                   Problem::kProgramMissing},
        AcceptCase{"NoExec", "Type=Application\nName=Tool\n", Problem::kNotApplication},
        AcceptCase{"ExecOnlyFieldCodes", "Type=Application\nName=Tool\nExec=%U\n", Problem::kNotApplication}),
    [](const ::testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.title); });

// The program is the file that runs, found in PATH when Exec names it bare.
TEST_F(DesktopEntries, TheProgramIsTheAbsolutePathFoundInPath) {
  Recorder();
  ScopedPathPrefix path((Root() / "bin").string());
  fs::path file = Write("bare.desktop", Entry("Type=Application\nName=Bare\nExec=record --now\n"));
  auto entry = entries.ReadApplicationEntry(file.string(), "");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->program, Recorder().string());
}

// An entry that starts a path holding "%" from its folder (as the login items write one)
// stands for that path, and starts it.
TEST_F(DesktopEntries, AnEntryStartingAPathWithAPercentSignFromItsFolderIsThatProgram) {
  fs::path program = Root() / "100% home/Applications/Tool.app/Tool";
  WriteFile(program, RecordingScript(Marker()), true);
  std::optional<platform::gio::ProgramStart> start = platform::gio::StartOfProgram(program.string());
  ASSERT_TRUE(start && start->folder);
  fs::path file = Write("tool.desktop", Entry("Type=Application\nName=Tool\nExec=" + start->exec + "\nPath=" +
                                              *start->folder + "\n"));
  auto entry = entries.ReadApplicationEntry(file.string(), "");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->program, program.string());
  EXPECT_TRUE(entries.Launch(file.string()).application);
  EXPECT_FALSE(AwaitMarkerLines(Marker()).empty());
}

// A relative program would be checked from the caller's folder and run from the entry's Path:
// it is refused, by the check and by the start alike, wherever the caller runs.
TEST_F(DesktopEntries, ARelativeExecProgramIsRefusedByTheCheckAndTheStart) {
  fs::path work = Root() / "work";
  for (const fs::path& folder : {Root(), work})
    WriteFile(folder / "bin/probe", RecordingScript(folder / "probe-ran"), true);
  fs::path file =
      Write("relative.desktop", Entry("Type=Application\nName=Relative\nPath=" + work.string() + "\nExec=./bin/probe\n"));
  fs::path previous = fs::current_path();
  fs::current_path(Root());  // where ./bin/probe names a program too
  platform::DesktopEntryProblem problem = platform::DesktopEntryProblem::kNone;
  auto entry = entries.ReadApplicationEntry(file.string(), "", &problem);
  platform::LaunchOutcome outcome = entries.Launch(file.string());
  fs::current_path(previous);
  EXPECT_FALSE(entry);
  EXPECT_EQ(problem, platform::DesktopEntryProblem::kNotApplication);
  EXPECT_FALSE(outcome.application);
  EXPECT_TRUE(outcome.error);
}

// An entry larger than any real one is refused before it is parsed; one at the limit is read.
TEST_F(DesktopEntries, AnEntryIsReadUpToOneMegabyte) {
  std::string head = Entry("Type=Application\nName=Big\nExec=" + Recorder().string() + "\n");
  auto padded = [&](size_t size) {
    std::string text = head;
    while (text.size() + 80 < size) text += "# " + std::string(77, 'x') + "\n";
    text += "#" + std::string(size - text.size() - 2, 'x') + "\n";
    return text;
  };
  constexpr size_t kLimit = 1024 * 1024;
  fs::path atLimit = Write("limit.desktop", padded(kLimit));
  fs::path above = Write("above.desktop", padded(kLimit + 1));
  ASSERT_EQ(fs::file_size(atLimit), kLimit);
  ASSERT_EQ(fs::file_size(above), kLimit + 1);
  EXPECT_TRUE(entries.ReadApplicationEntry(atLimit.string(), ""));
  platform::DesktopEntryProblem problem = platform::DesktopEntryProblem::kNone;
  EXPECT_FALSE(entries.ReadApplicationEntry(above.string(), "", &problem));
  EXPECT_EQ(problem, platform::DesktopEntryProblem::kUnreadable);
  EXPECT_TRUE(entries.Launch(above.string()).error);
}

TEST_F(DesktopEntries, FilesThatAreNoEntriesAreRefused) {
  fs::path text = Write("notes.desktop", "just some text\n");
  fs::path otherGroup = Write("other.desktop", "[Something Else]\nType=Application\nExec=sh\n");
  fs::create_directories(Root() / "folder.desktop");
  fs::path pipe = Root() / "pipe.desktop";  // read, it would wait for a writer
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& p : {text, otherGroup, Root() / "folder.desktop", Root() / "gone.desktop", pipe}) {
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
// working folder; the program is detached: its own session, reaped once it ends.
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
  EXPECT_NE(run->session, std::to_string(getsid(0)));
  ExpectReaped(static_cast<pid_t>(std::stol(run->pid)));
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

// D-Bus activation is not ours to ask for: the entry's Exec runs, as for any entry, also on a
// session bus where no service of the entry's name would answer.
TEST_F(DesktopEntries, ADBusActivatableEntryRunsItsExec) {
  ASSERT_FALSE(PrivateBus::Address().isEmpty()) << "no D-Bus daemon";
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", PrivateBus::Address().toStdString());
  fs::path file = Write("org.example.Activatable.desktop",
                        Entry("Type=Application\nName=Activatable\nDBusActivatable=true\nExec=" +
                              Recorder().string() + " --activated\n"));
  platform::LaunchOutcome outcome = entries.Launch(file.string());
  ASSERT_TRUE(outcome.application) << (outcome.error ? outcome.error->localizedDescription : "");
  std::optional<Recorded> run = AwaitMarker(Marker());
  ASSERT_TRUE(run) << "the program did not run";
  EXPECT_EQ(run->arguments, std::vector<std::string>{"--activated"});
}

// A start that fails says why, names the application, and leaves nothing running: the start
// returns once the program runs or could not, so a program that ran is there to be seen.
TEST_F(DesktopEntries, ALaunchThatCannotStartSaysWhy) {
  fs::path waiting = Root() / "bin/waiting";
  WriteFile(waiting, "#!/bin/sh\n/bin/sleep 30; :\n", true);
  fs::path elsewhere = Write("elsewhere.desktop", Entry("Type=Application\nName=Elsewhere\nPath=/nonexistent/folder\nExec=" +
                                                        waiting.string() + "\n"));
  fs::path console = Write("console.desktop",
                           Entry("Type=Application\nName=Console\nTerminal=true\nExec=" + waiting.string() + "\n"));
  fs::create_directories(Root() / "no-terminal");
  ScopedEnv path("PATH", (Root() / "no-terminal").string());
  for (const fs::path& file : {elsewhere, console}) {
    platform::LaunchOutcome outcome = entries.Launch(file.string());
    EXPECT_FALSE(outcome.application) << file;
    ASSERT_TRUE(outcome.error) << file;
    std::string name = file == elsewhere ? "Elsewhere" : "Console";
    EXPECT_NE(outcome.error->localizedDescription.find(name), std::string::npos) << outcome.error->localizedDescription;
  }
  std::vector<pid_t> running = ProcessesRunning(waiting);
  for (pid_t pid : running) ::kill(pid, SIGKILL);
  EXPECT_TRUE(running.empty()) << "a start reported as failed ran its program";
}

// The errors are the run's: French in a French session, English otherwise.
TEST_F(DesktopEntries, ErrorsAreInTheRunsLanguage) {
  fs::path hidden = Write("hidden.desktop", Entry("Type=Application\nName=Gone\nHidden=true\nExec=sh\n"));
  fs::path link = Write("link.desktop", Entry("Type=Link\nName=Site\nURL=https://example.org/\n"));
  fs::path missing = Write("missing.desktop", Entry("Type=Application\nName=Missing\nExec=/nonexistent/tool\n"));
  fs::path elsewhere = Write("elsewhere.desktop", Entry("Type=Application\nName=Elsewhere\nPath=/nonexistent/folder\nExec=" +
                                                        Recorder().string() + "\n"));
  fs::path gone = Root() / "gone.desktop";
  struct Case {
    fs::path file;
    std::string french, english;
  };
  for (const Case& c : {
           Case{gone, "Le fichier « " + gone.string() + " » n'existe pas.",
                "The file \u201C" + gone.string() + "\u201D does not exist."},
           Case{hidden, "L'application « " + hidden.string() + " » est masquée (supprimée).",
                "The application \u201C" + hidden.string() + "\u201D is hidden (deleted)."},
           Case{link, "Le fichier « " + link.string() + " » n'est pas une application qui peut être lancée.",
                "The file \u201C" + link.string() + "\u201D is not an application that can be started."},
           Case{missing, "Le programme de l'application « " + missing.string() + " » n'est pas installé.",
                "The program of the application \u201C" + missing.string() + "\u201D is not installed."},
           Case{elsewhere,
                "L'application « Elsewhere » n'a pas pu être lancée : son dossier « /nonexistent/folder » est "
                "inaccessible.",
                "The application \u201CElsewhere\u201D could not be launched: its folder \u201C/nonexistent/folder\u201D "
                "cannot be opened."},
       }) {
    for (const char* locale : {"fr_FR.UTF-8", "en_US.UTF-8", ""}) {
      platform::FakeLocale language(locale);
      platform::ScopedService<platform::Locale> use(language);
      platform::LaunchOutcome outcome = entries.Launch(c.file.string());
      ASSERT_TRUE(outcome.error) << c.file;
      EXPECT_EQ(outcome.error->localizedDescription, std::string(locale).starts_with("fr") ? c.french : c.english)
          << locale;
    }
  }
}

}  // namespace
