// Launching files as detached processes: executables and flat bundles; how documents are
// planned (their opening is default_application_linux_test's).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "AppLaunchLinux.h"
#include "FakeLocale.h"
#include "ProgramMarker.h"
#include "platform/Service.h"

namespace fs = std::filesystem;
using platform::linux_impl::LaunchPlan;
using platform::linux_impl::LinuxAppLaunchService;
using platform::linux_impl::PlanLaunch;

namespace {

// The permissions are replaced outright with 0700 or 0600, so the result does not depend on the
// umask. The stream is a temporary that closes at the end of its statement: the text is flushed
// before the mode changes, and no writer still holds the file when a test executes it.
void WriteFile(const fs::path& p, const std::string& text, bool executable) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
  fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

// A descriptor of the test's own, open without close-on-exec: a launched program must not get it.
constexpr int kOwnDescriptor = 57;

// A shell script that writes into `marker` (through a temporary file, so a reader never sees
// half of it) its pid, its session, what its standard input is, whether it holds the test's
// own descriptor, and then each of its arguments on a line of its own.
constexpr size_t kHeaderLines = 4;
// The session is taken from /proc/<pid>/stat, where the program name in parentheses may itself
// hold blanks. The greedy sed drops everything through the last ") ", after which the session is
// the fourth field: "812 (start it.sh) S 700 812 812 ..." becomes "S 700 812 812 ..." and yields
// 812. The paths use $$ rather than "self", which would describe sed or readlink instead of the
// script. The marker's path stands between single quotes, so it must not contain one. The header
// must stay at kHeaderLines lines, in the order ExpectDetached indexes them.
std::string RecordingScript(const fs::path& marker) {
  return "#!/bin/sh\n"
         "{ echo \"$$\"; sed 's/.*) //' /proc/$$/stat | cut -d' ' -f4; readlink /proc/$$/fd/0;\n"
         "  if [ -e /proc/$$/fd/" +
         std::to_string(kOwnDescriptor) +
         " ]; then echo inherited; else echo closed; fi;\n"
         "  for a in \"$@\"; do echo \"$a\"; done; } > '" +
         marker.string() +
         ".tmp'\n"
         "mv '" +
         marker.string() + ".tmp' '" + marker.string() + "'\n";
}

// The launched program led a session of its own, read nothing from our standard input, got
// none of our other descriptors, and, once ended, was reaped without anybody asking: no
// zombie of it is left (a zombie still answers kill with 0).
void ExpectDetached(const std::vector<std::string>& marker) {
  // Guards the fixed indexes below. A fatal failure returns from this helper only, so the calling
  // test goes on with its own checks.
  ASSERT_GE(marker.size(), kHeaderLines) << "the program did not run";
  EXPECT_NE(marker[0], std::to_string(getpid()));
  EXPECT_EQ(marker[1], marker[0]) << "not the leader of a session of its own";
  EXPECT_EQ(marker[2], "/dev/null");
  // This proves something only while the test process really holds kOwnDescriptor open, which
  // AppLaunchTest::SetUp arranges; without it the script would report "closed" in any case.
  EXPECT_EQ(marker[3], "closed");
  ExpectReaped(static_cast<pid_t>(std::stol(marker[0])));
}

// How each kind of file is launched, without launching it.
struct PlanCase {
  const char* title;
  std::function<fs::path(const fs::path& folder)> make;  // lays out the file, returns its path
  // Self expects the file's own path as the program, BundleExecutable a file inside the bundle;
  // the other two expect an empty program and differ in withDefaultApplication.
  enum { Self, BundleExecutable, DefaultApplication, Refused } how;
  // The expected plan.name. It also serves as the executable's file name inside a bundle, and as
  // the text that a refusal's problem must contain.
  std::string name;
};

// Test names in listings show the case title, not the bytes of the case.
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class LaunchPlanning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LaunchPlanning, ChoosesWhatRuns) {
  const PlanCase& c = GetParam();
  // Must outlive the PlanLaunch call: the folder and the files laid out in it are deleted when
  // this object goes out of scope.
  QTemporaryDir dir;
  fs::path file = c.make(fs::path(dir.path().toStdString()));
  LaunchPlan plan = PlanLaunch(file.string());
  // Checked for refusals too: a plan carries its name even when nothing can run.
  EXPECT_EQ(plan.name, c.name);
  switch (c.how) {
    case PlanCase::Self:
      EXPECT_EQ(plan.program, file.string());
      break;
    case PlanCase::BundleExecutable:
      // For "Flat.app" with the name "Flat" this is "Flat.app/Flat", directly inside the bundle
      // folder.
      EXPECT_EQ(plan.program, (file / c.name).string());
      break;
    case PlanCase::DefaultApplication:
      EXPECT_TRUE(plan.program.empty());
      EXPECT_TRUE(plan.withDefaultApplication);
      break;
    case PlanCase::Refused:
      EXPECT_TRUE(plan.program.empty());
      // An empty program alone would not tell a refusal from a document, so both fields are
      // checked.
      EXPECT_FALSE(plan.withDefaultApplication);
      EXPECT_NE(plan.problem.find(c.name), std::string::npos) << plan.problem;
      break;
  }
}

// The last argument turns each title into the end of a test name, such as
// Cases/LaunchPlanning.ChoosesWhatRuns/ExecutableRunsItself. Titles must therefore be unique and
// made of letters and digits, without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchPlanning,
                         ::testing::Values(PlanCase{"ExecutableRunsItself",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "My Tools/run me.sh", "#!/bin/sh\n", true);
                                                      return f / "My Tools/run me.sh";
                                                    },
                                                    PlanCase::Self, "run me.sh"},
                                           PlanCase{"FlatBundleRunsItsNamesake",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "Flat.app/Flat", "#!/bin/sh\n", true);
                                                      return f / "Flat.app";
                                                    },
                                                    PlanCase::BundleExecutable, "Flat"},
                                           PlanCase{"BundleSuffixInCapitals",
                                                    [](const fs::path& f) {
                                                      // The suffix is recognised whatever its case, and
                                                      // taking it off leaves the rest as written: "Big
                                                      // Tool.APP" gives "Big Tool".
                                                      WriteFile(f / "Big Tool.APP/Big Tool", "#!/bin/sh\n", true);
                                                      return f / "Big Tool.APP";
                                                    },
                                                    PlanCase::BundleExecutable, "Big Tool"},
                                           PlanCase{"BundleWithoutExecutable",
                                                    [](const fs::path& f) {
                                                      // A bundle with nothing to run is refused; it does
                                                      // not fall back to being opened as a folder, as
                                                      // "Docs" is below.
                                                      fs::create_directories(f / "Empty.app");
                                                      return f / "Empty.app";
                                                    },
                                                    PlanCase::Refused, "Empty"},
                                           PlanCase{"BundleWhoseExecutableMayNotRun",
                                                    [](const fs::path& f) {
                                                      // The namesake is present but has mode 0600, so its
                                                      // existence alone is not enough.
                                                      WriteFile(f / "Locked.app/Locked", "#!/bin/sh\n", false);
                                                      return f / "Locked.app";
                                                    },
                                                    PlanCase::Refused, "Locked"},
                                           PlanCase{"DocumentOpensWithItsApplication",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "notes.txt", "hello", false);
                                                      return f / "notes.txt";
                                                    },
                                                    PlanCase::DefaultApplication, "notes.txt"},
                                           PlanCase{"FolderThatIsNoBundleOpensWithItsApplication",
                                                    [](const fs::path& f) {
                                                      // Folders normally carry execute bits, which mean
                                                      // search permission for them, so a check of those
                                                      // bits alone would take this one for a program.
                                                      fs::create_directories(f / "Docs");
                                                      return f / "Docs";
                                                    },
                                                    PlanCase::DefaultApplication, "Docs"},
                                           PlanCase{"MissingFileIsRefused",
                                                    [](const fs::path& f) { return f / "gone.sh"; }, PlanCase::Refused,
                                                    "gone.sh"}),
                         [](const auto& info) { return std::string(info.param.title); });

class AppLaunchTest : public ::testing::Test {
 protected:
  // dup2 leaves close-on-exec off on the new descriptor, so it would survive into a launched
  // program unless the launch closes it. The fixed number is what the script looks for.
  void SetUp() override {
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, kOwnDescriptor), kOwnDescriptor);
    ::close(fd);
  }
  void TearDown() override { ::close(kOwnDescriptor); }

  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
  platform::LaunchOutcome Launch(const fs::path& file, uint32_t options = 0) {
    return service_.LaunchApplicationAtFile(fw::FolderItem(file.string()), options);
  }

  // Deleted with the fixture, so a test that starts a script has to await its marker before it
  // ends, or the script would lose the folder it writes to.
  QTemporaryDir dir_;
  LinuxAppLaunchService service_;
};

TEST_F(AppLaunchTest, ScriptInFolderWithBlankRunsDetached) {
  fs::path marker = Folder() / "ran";
  fs::path script = Folder() / "My Scripts/start it.sh";
  WriteFile(script, RecordingScript(marker), true);

  auto outcome = Launch(script);
  // Stops the test before the outcome's application is dereferenced below.
  ASSERT_TRUE(outcome.application.has_value()) << (outcome.error ? outcome.error->localizedDescription : "");
  EXPECT_FALSE(outcome.error.has_value());
  EXPECT_EQ(outcome.application->localizedName, "start it.sh");
  // The script runs in a process of its own, so its marker may not exist yet when Launch returns.
  auto lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines.size(), kHeaderLines) << "the script gets no argument";
}

TEST_F(AppLaunchTest, FlatBundleRunsItsExecutableUnderTheBundleName) {
  fs::path marker = Folder() / "ran";
  WriteFile(Folder() / "Flat Tool.app/Flat Tool", RecordingScript(marker), true);

  // Both options are set together to show that they do not prevent the launch or alter how the
  // program is detached.
  auto outcome = Launch(Folder() / "Flat Tool.app", platform::kLaunchAndHide | platform::kLaunchWithoutAddingToRecents);
  ASSERT_TRUE(outcome.application.has_value());
  // The application's name is the folder's without ".app".
  EXPECT_EQ(outcome.application->localizedName, "Flat Tool");
  ExpectDetached(AwaitMarkerLines(marker));
}

TEST_F(AppLaunchTest, FailuresComeAsErrorsWithDescription) {
  // Even the parent folder is missing; the message must still give the whole path, not just the
  // file name.
  fs::path missing = Folder() / "No Such/tool.sh";
  auto outcome = Launch(missing);
  EXPECT_FALSE(outcome.application.has_value());
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_NE(outcome.error->localizedDescription.find(missing.string()), std::string::npos)
      << outcome.error->localizedDescription;

  // Exists and may be executed, but its interpreter does not exist.
  WriteFile(Folder() / "broken.sh", "#!/nonexistent/interpreter\n", true);
  // Planning accepts this file, since it exists with mode 0700. Only the exec fails, because the
  // kernel cannot find the interpreter, and that late failure must still come back in the outcome.
  outcome = Launch(Folder() / "broken.sh");
  EXPECT_FALSE(outcome.application.has_value());
  ASSERT_TRUE(outcome.error.has_value());
  EXPECT_NE(outcome.error->localizedDescription.find("broken.sh"), std::string::npos)
      << outcome.error->localizedDescription;
}

// The errors are the run's, reasons included, with the same words whatever the C library's
// own catalogues: French in a French session, English otherwise.
TEST_F(AppLaunchTest, ErrorsAreInTheRunsLanguage) {
  WriteFile(Folder() / "badinterp.sh", "#!/nonexistent/interpreter\n", true);
  fs::create_directories(Folder() / "Empty.app");
  const fs::path gone = Folder() / "gone.sh";
  struct Case {
    fs::path file;
    std::string french, english;
  };
  // One case for each origin of an error: the exec itself, with its reason in parentheses; a
  // missing file, named by its whole path; and a bundle refused while planning, named relative to
  // its folder.
  const Case cases[] = {
      {Folder() / "badinterp.sh",
       "L'application « badinterp.sh » n'a pas pu être lancée (aucun fichier ou dossier de ce nom).",
       "The application \u201Cbadinterp.sh\u201D could not be launched (No such file or directory)."},
      {gone, "Le fichier « " + gone.string() + " » n'existe pas.",
       "The file \u201C" + gone.string() + "\u201D does not exist."},
      {Folder() / "Empty.app",
       "L'application « Empty » ne peut pas être ouverte : son exécutable « Empty.app/Empty » manque ou ne peut pas "
       "être exécuté.",
       "The application \u201CEmpty\u201D cannot be opened because its executable \u201CEmpty.app/Empty\u201D is "
       "missing or not executable."},
  };
  for (const Case& c : cases) {
    // The empty locale stands for a session that names no language, and expects English.
    for (const char* locale : {"fr_FR.UTF-8", "en_US.UTF-8", ""}) {
      SCOPED_TRACE(c.file.string() + " " + locale);
      platform::FakeLocale language(locale);
      // Declared after the locale it puts in use, so it ends first on each pass and the next pass
      // starts with its own.
      platform::ScopedService<platform::Locale> use(language);
      auto outcome = Launch(c.file);
      ASSERT_TRUE(outcome.error.has_value());
      // Only a locale beginning with "fr" selects the French text: "fr_FR.UTF-8" does, while
      // "en_US.UTF-8" and "" take the English one.
      EXPECT_EQ(outcome.error->localizedDescription, std::string(locale).starts_with("fr") ? c.french : c.english);
    }
  }
}

}  // namespace
