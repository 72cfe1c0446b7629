// Opening files with their default application: bundles run their executable, everything
// else goes to xdg-open, always as one argument and in a detached process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DefaultApplicationLinux.h"
#include "ProgramMarker.h"
#include "PumpUntil.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;
using platform::linux_impl::LinuxDefaultApplicationService;
using platform::linux_impl::OpenPlan;
using platform::linux_impl::PlanOpenWithDefaultApplication;

namespace {

void WriteFile(const fs::path& p, const std::string& text, bool executable) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
  fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// A script that writes its pid, then each argument on a line of its own, into `marker`
// (through a temporary file, so a reader never sees half of it).
std::string RecordingScript(const fs::path& marker) {
  return "#!/bin/sh\n{ echo \"$$\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + marker.string() + ".tmp'\nmv '" +
         marker.string() + ".tmp' '" + marker.string() + "'\n";
}

// The opened program ran as a process of its own, and once it ended it was reaped without
// anybody asking: no zombie of it is left (a zombie still answers kill with 0).
void ExpectDetached(const std::vector<std::string>& marker) {
  ASSERT_FALSE(marker.empty()) << "the program did not run";
  EXPECT_NE(marker[0], std::to_string(getpid()));
  ExpectReaped(static_cast<pid_t>(std::stol(marker[0])));
}

struct PlanCase {
  const char* title;
  std::function<fs::path(const fs::path& folder)> make;  // lays out the file, returns its path
  enum { BundleExecutable, XdgOpen, Refused } how;
  const char* executable;  // for BundleExecutable: the executable's name inside the bundle
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class OpenPlanning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OpenPlanning, ChoosesWhatRuns) {
  const PlanCase& c = GetParam();
  QTemporaryDir dir;
  fs::path file = c.make(fs::path(dir.path().toStdString()));
  OpenPlan plan = PlanOpenWithDefaultApplication(file.string());
  switch (c.how) {
    case PlanCase::BundleExecutable:
      EXPECT_EQ(plan.program, (file / c.executable).string());
      EXPECT_TRUE(plan.arguments.empty());
      break;
    case PlanCase::XdgOpen:
      EXPECT_EQ(plan.program, "xdg-open");
      EXPECT_EQ(plan.arguments, std::vector<std::string>{file.string()});
      break;
    case PlanCase::Refused: EXPECT_TRUE(plan.program.empty()); break;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenPlanning,
                         ::testing::Values(PlanCase{"BundleRunsItsNamesake",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "My Tool.app/My Tool", "#!/bin/sh\n", true);
                                                      return f / "My Tool.app";
                                                    },
                                                    PlanCase::BundleExecutable, "My Tool"},
                                           PlanCase{"BundleSuffixInCapitals",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "Big.APP/Big", "#!/bin/sh\n", true);
                                                      return f / "Big.APP";
                                                    },
                                                    PlanCase::BundleExecutable, "Big"},
                                           PlanCase{"BundleWithoutExecutable",
                                                    [](const fs::path& f) {
                                                      fs::create_directories(f / "Empty.app");
                                                      return f / "Empty.app";
                                                    },
                                                    PlanCase::Refused, nullptr},
                                           PlanCase{"BundleWhoseExecutableMayNotRun",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "Locked.app/Locked", "#!/bin/sh\n", false);
                                                      return f / "Locked.app";
                                                    },
                                                    PlanCase::Refused, nullptr},
                                           // An executable script is opened, not run: xdg-open decides what opens it.
                                           PlanCase{"ExecutableScriptGoesToXdgOpen",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "backup.sh", "#!/bin/sh\n", true);
                                                      return f / "backup.sh";
                                                    },
                                                    PlanCase::XdgOpen, nullptr},
                                           PlanCase{"FileNamedAppGoesToXdgOpen",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "plain.app", "not a folder", false);
                                                      return f / "plain.app";
                                                    },
                                                    PlanCase::XdgOpen, nullptr},
                                           PlanCase{"MissingFileIsRefused",
                                                    [](const fs::path& f) { return f / "gone.sh"; }, PlanCase::Refused,
                                                    nullptr}),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.title); });

// A path that a shell would split or expand reaches the program whole.
const char* const kAwkwardName = "it's $(touch pwned); \"odd\" `x`";

TEST(OpenWithDefaultApplication, RunsTheBundleExecutableDetached) {
  QTemporaryDir dir;
  fs::path root(dir.path().toStdString());
  fs::path marker = root / "marker";
  fs::path bundle = root / (std::string(kAwkwardName) + ".app");
  WriteFile(bundle / kAwkwardName, RecordingScript(marker), true);
  LinuxDefaultApplicationService service;
  ASSERT_TRUE(service.OpenWithDefaultApplication(fw::FolderItem(bundle.string()), true, {}));
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines.size(), 1u);  // no argument
  EXPECT_FALSE(fs::exists(root / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST(OpenWithDefaultApplication, HandsOtherFilesToXdgOpenAsOneArgument) {
  QTemporaryDir dir;
  fs::path root(dir.path().toStdString());
  fs::path marker = root / "marker";
  WriteFile(root / "bin/xdg-open", RecordingScript(marker), true);
  fs::path script = root / (std::string(kAwkwardName) + ".sh");
  WriteFile(script, "#!/bin/sh\n", true);
  ScopedPathPrefix path((root / "bin").string());
  LinuxDefaultApplicationService service;
  bool started = service.OpenWithDefaultApplication(fw::FolderItem(script.string()), true, {});
  ASSERT_TRUE(started);
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{lines.empty() ? "" : lines[0], script.string()}));
  EXPECT_FALSE(fs::exists(root / "pwned"));
}

// A desktop entry is an application: its program starts (xdg-open would edit the entry).
TEST(OpenWithDefaultApplication, StartsTheProgramOfADesktopEntry) {
  QTemporaryDir dir;
  fs::path root(dir.path().toStdString());
  fs::path marker = root / "marker";
  WriteFile(root / "bin/tool", RecordingScript(marker), true);
  WriteFile(root / "bin/xdg-open", "#!/bin/sh\ntouch '" + (root / "xdg-open-ran").string() + "'\n", true);
  fs::path entry = root / "org.example.Tool.desktop";
  WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + (root / "bin/tool").string() + " --new %U\n",
            false);
  fs::path hidden = root / "hidden.desktop";
  WriteFile(hidden,
            "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\nExec=" + (root / "bin/tool").string() + "\n",
            false);
  ScopedPathPrefix path((root / "bin").string());
  LinuxDefaultApplicationService service;
  bool started = service.OpenWithDefaultApplication(fw::FolderItem(entry.string()), true, {});
  bool hiddenStarted = service.OpenWithDefaultApplication(fw::FolderItem(hidden.string()), true, {});
  ASSERT_TRUE(started);
  EXPECT_FALSE(hiddenStarted);
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{lines.empty() ? "" : lines[0], "--new"}));
  EXPECT_FALSE(fs::exists(root / "xdg-open-ran"));
}

TEST(OpenWithDefaultApplication, AMissingFileOpensNothing) {
  LinuxDefaultApplicationService service;
  EXPECT_FALSE(service.OpenWithDefaultApplication(fw::FolderItem("/nonexistent/Tool.app"), true, {}));
}

// A file that nothing opens (xdg-open ends in failure) is told later, from the event loop;
// a bundle's program ending in failure is its own business.
TEST(OpenWithDefaultApplication, AFileThatNothingOpensIsToldFromTheEventLoop) {
  QTemporaryDir dir;
  fs::path root(dir.path().toStdString());
  WriteFile(root / "bin/xdg-open", "#!/bin/sh\nexit 3\n", true);
  WriteFile(root / "Tool.app/Tool", "#!/bin/sh\nexit 3\n", true);
  WriteFile(root / "notes.txt", "notes", false);
  ScopedPathPrefix path((root / "bin").string());
  LinuxDefaultApplicationService service;
  int failures = 0;
  auto failed = [&] { ++failures; };
  ASSERT_TRUE(service.OpenWithDefaultApplication(fw::FolderItem((root / "Tool.app").string()), true, failed));
  ASSERT_TRUE(service.OpenWithDefaultApplication(fw::FolderItem((root / "notes.txt").string()), true, failed));
  EXPECT_EQ(failures, 0);  // not before the event loop runs
  PumpUntil([&] { return failures > 0; }, 5000);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(failures, 1);
}

}  // namespace
