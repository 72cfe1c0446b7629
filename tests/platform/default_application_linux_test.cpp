// Opening files, folders and web addresses with their default application: bundles run their
// executable, desktop entries start their program, and everything else opens with the
// application GIO names (its content type's default, its scheme's for a web address), started
// as its desktop entry is started, with the file or address as one argument and in a detached
// process. Whether anything opens it is known at once, from GIO; how the application ends later
// says nothing. The program runs on a desktop of its own (PrivateDesktop): GLib reads the XDG
// folders once, so this is a test program of its own whose environment is set before GIO's
// first use.
#include <gio/gdesktopappinfo.h>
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
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AppLaunchLinux.h"
#include "AutostartEntryGio.h"
#include "DefaultApplicationLinux.h"
#include "FakeLocale.h"
#include "PrivateDesktop.h"
#include "ProgramMarker.h"
#include "ScopedEnv.h"
#include "platform/Service.h"
#include "platform/SystemSettings.h"
#include "platform/UrlOpener.h"

namespace fs = std::filesystem;
using platform::OpenResult;
using platform::linux_impl::LaunchPlan;
using platform::linux_impl::LinuxAppLaunchService;
using platform::linux_impl::LinuxDefaultApplicationService;
using platform::linux_impl::PlanLaunch;

namespace {

// The program's desktop, in place before the first test (and before GIO's first use).
class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    desktop_.emplace(fs::path(dir_.path().toStdString()));
    for (const auto& [name, value] : desktop_->Environment()) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
    // Nothing read GLib's folders earlier in this process: they are the desktop's.
    ASSERT_EQ(std::string(g_get_user_data_dir()), (desktop_->Root() / "data").string());
    ASSERT_EQ(std::string(g_get_user_config_dir()), (desktop_->Root() / "config").string());
  }
  void TearDown() override { desktop_.reset(); }

  static const PrivateDesktop& Desktop() { return *desktop_; }

 private:
  QTemporaryDir dir_;
  static inline std::optional<PrivateDesktop> desktop_;
};

[[maybe_unused]] ::testing::Environment* const kDesktop = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

const PrivateDesktop& Desktop() { return DesktopEnvironment::Desktop(); }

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
// anybody asking.
void ExpectDetached(const std::vector<std::string>& marker) {
  ASSERT_FALSE(marker.empty()) << "the program did not run";
  EXPECT_NE(marker[0], std::to_string(getpid()));
  ExpectReaped(static_cast<pid_t>(std::stol(marker[0])));
}

// A path that a shell would split or expand reaches the program whole.
const char* const kAwkwardName = "it's $(touch pwned); \"odd\" `x` #1";

// Each test starts with none of the desktop's programs having run.
class DefaultApplications : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* app : {"viewer", "browser", "files"}) fs::remove(Desktop().Opened(app));
  }
  fs::path Folder() const { return fs::path(dir_.path().toStdString()); }
  // What the desktop's program `app` was given, once it ran (nothing after 10 s).
  static std::vector<std::string> OpenedBy(const std::string& app) { return AwaitMarkerLines(Desktop().Opened(app)); }
  // None of the desktop's programs ran.
  static bool NothingOpened() {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (const char* app : {"viewer", "browser", "files"})
      if (fs::exists(Desktop().Opened(app))) return false;
    return true;
  }

  QTemporaryDir dir_;
};

// How each kind of file is opened, without opening it.
struct PlanCase {
  const char* title;
  std::function<fs::path(const fs::path& folder)> make;  // lays out the file, returns its path
  enum { BundleExecutable, DefaultApplication, Refused } how;
  const char* executable;  // for BundleExecutable: the executable's name inside the bundle
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.title; }

class OpenPlanning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(OpenPlanning, ChoosesWhatRuns) {
  const PlanCase& c = GetParam();
  QTemporaryDir dir;
  fs::path file = c.make(fs::path(dir.path().toStdString()));
  LaunchPlan plan = PlanLaunch(file.string(), /*executablesRunThemselves=*/false);
  switch (c.how) {
    case PlanCase::BundleExecutable:
      EXPECT_EQ(plan.program, (file / c.executable).string());
      EXPECT_FALSE(plan.withDefaultApplication);
      break;
    case PlanCase::DefaultApplication:
      EXPECT_TRUE(plan.program.empty());
      EXPECT_TRUE(plan.withDefaultApplication);
      break;
    case PlanCase::Refused:
      EXPECT_TRUE(plan.program.empty());
      EXPECT_FALSE(plan.withDefaultApplication);
      EXPECT_FALSE(plan.problem.empty());
      break;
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
                                           // An executable script is opened, not run: its type's
                                           // application takes it.
                                           PlanCase{"ExecutableScriptOpensWithItsApplication",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "backup.sh", "#!/bin/sh\n", true);
                                                      return f / "backup.sh";
                                                    },
                                                    PlanCase::DefaultApplication, nullptr},
                                           PlanCase{"FileNamedAppOpensWithItsApplication",
                                                    [](const fs::path& f) {
                                                      WriteFile(f / "plain.app", "not a folder", false);
                                                      return f / "plain.app";
                                                    },
                                                    PlanCase::DefaultApplication, nullptr},
                                           PlanCase{"FolderOpensWithItsApplication",
                                                    [](const fs::path& f) {
                                                      fs::create_directories(f / "Docs");
                                                      return f / "Docs";
                                                    },
                                                    PlanCase::DefaultApplication, nullptr},
                                           PlanCase{"MissingFileIsRefused",
                                                    [](const fs::path& f) { return f / "gone.sh"; }, PlanCase::Refused,
                                                    nullptr}),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.title); });

TEST_F(DefaultApplications, ABundleRunsItsExecutableDetached) {
  fs::path marker = Folder() / "marker";
  fs::path bundle = Folder() / (std::string(kAwkwardName) + ".app");
  WriteFile(bundle / kAwkwardName, RecordingScript(marker), true);
  LinuxDefaultApplicationService service;
  ASSERT_EQ(service.OpenWithDefaultApplication(fw::FolderItem(bundle.string()), true), OpenResult::kOpened);
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines.size(), 1u);  // no argument
  EXPECT_FALSE(fs::exists(Folder() / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// A desktop entry is an application: its program starts (its type's application would edit the
// entry).
TEST_F(DefaultApplications, ADesktopEntryStartsItsProgram) {
  fs::path marker = Folder() / "marker";
  WriteFile(Folder() / "bin/tool", RecordingScript(marker), true);
  fs::path entry = Folder() / "org.example.Tool.desktop";
  WriteFile(entry,
            "[Desktop Entry]\nType=Application\nName=Tool\nExec=" + (Folder() / "bin/tool").string() + " --new %U\n",
            false);
  fs::path hidden = Folder() / "hidden.desktop";
  WriteFile(
      hidden,
      "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\nExec=" + (Folder() / "bin/tool").string() + "\n",
      false);
  LinuxDefaultApplicationService service;
  EXPECT_EQ(service.OpenWithDefaultApplication(fw::FolderItem(entry.string()), true), OpenResult::kOpened);
  EXPECT_EQ(service.OpenWithDefaultApplication(fw::FolderItem(hidden.string()), true), OpenResult::kFailed);
  std::vector<std::string> lines = AwaitMarkerLines(marker);
  ExpectDetached(lines);
  EXPECT_EQ(lines, (std::vector<std::string>{lines.empty() ? "" : lines[0], "--new"}));
  EXPECT_TRUE(NothingOpened());
}

TEST_F(DefaultApplications, AMissingFileOpensNothing) {
  LinuxDefaultApplicationService service;
  EXPECT_EQ(service.OpenWithDefaultApplication(fw::FolderItem("/nonexistent/Tool.app"), true), OpenResult::kFailed);
  EXPECT_EQ(service.OpenWithDefaultApplication(fw::FolderItem("/nonexistent/notes.lmnote"), true), OpenResult::kFailed);
  EXPECT_TRUE(NothingOpened());
}

// A file, a folder and a web address each open with the application GIO names, which gets
// exactly it as its one argument; that application ends with status 1 afterwards, which is no
// failure of the opening. With no application named, the answer is there when the call returns
// and nothing starts.
TEST_F(DefaultApplications, EachOpensWithTheApplicationGioNamesOrSaysAtOnceThatNoneDoes) {
  const fs::path note = Folder() / (std::string(kAwkwardName) + ".lmnote");
  const fs::path orphan = Folder() / "data.lmorphan";
  const fs::path folder = Folder() / "My Documents";
  WriteFile(note, "a note", false);
  WriteFile(orphan, "data", false);
  fs::create_directories(folder);
  const std::string url = "https://lumarel.test/a b;touch pwned$(id)`x`#top";

  LinuxDefaultApplicationService files;
  auto browser = platform::CreateLinux<platform::UrlOpener>();
  struct Case {
    const char* what;
    std::function<bool()> open;  // whether it opened, as its caller hears it
    const char* app;             // the program that opens it; none: nothing does
    std::string argument;
  } cases[] = {
      {"file",
       [&] { return files.OpenWithDefaultApplication(fw::FolderItem(note.string()), true) == OpenResult::kOpened; },
       "viewer", note.string()},
      {"folder",
       [&] { return files.OpenWithDefaultApplication(fw::FolderItem(folder.string()), true) == OpenResult::kOpened; },
       "files", folder.string()},
      {"web address", [&] { return browser->OpenUrl(url); }, "browser", url},
      {"web address in capitals", [&] { return browser->OpenUrl("HTTPS://lumarel.test/"); }, "browser",
       "HTTPS://lumarel.test/"},
      {"file of a type nothing opens",
       [&] {
         return files.OpenWithDefaultApplication(fw::FolderItem(orphan.string()), true) == OpenResult::kNoApplication;
       },
       nullptr, ""},
      {"web address of a scheme nothing opens", [&] { return !browser->OpenUrl("http://lumarel.test/"); }, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* app : {"viewer", "browser", "files"}) fs::remove(Desktop().Opened(app));
    EXPECT_TRUE(c.open());
    if (!c.app) {
      EXPECT_TRUE(NothingOpened());
      continue;
    }
    EXPECT_EQ(OpenedBy(c.app), std::vector<std::string>{c.argument});
  }
  EXPECT_FALSE(fs::exists(Folder() / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(DefaultApplications, OnlyWebAddressesReachTheBrowser) {
  auto browser = platform::CreateLinux<platform::UrlOpener>();
  for (const char* url : {"file:///etc/passwd", "--help", "-h", "/home/user/Lumarel.json", "javascript:alert(1)",
                          "ftp://lumarel.test/", "https:", ""})
    EXPECT_FALSE(browser->OpenUrl(url)) << url;
  EXPECT_TRUE(NothingOpened());
}

// The startup folder opens with the folders' application: the autostart folder, or the
// configuration folder while there is none.
TEST_F(DefaultApplications, TheStartupFolderOpensWithTheFoldersApplication) {
  auto settings = platform::CreateLinux<platform::SystemSettings>();
  const fs::path config = Desktop().Root() / "config";
  EXPECT_EQ(settings->OpenLoginItemsSettings(), std::nullopt);
  EXPECT_EQ(OpenedBy("files"), std::vector<std::string>{config.string()});
  fs::remove(Desktop().Opened("files"));
  fs::create_directories(config / "autostart");
  EXPECT_EQ(settings->OpenLoginItemsSettings(), std::nullopt);
  EXPECT_EQ(OpenedBy("files"), std::vector<std::string>{(config / "autostart").string()});
  fs::remove(config / "autostart");
}

// The launcher's start of a file that is no program: its type's application opens it, under the
// file's name; with none, an error that says so, in the run's language.
TEST_F(DefaultApplications, TheLaunchOfADocumentOpensItOrSaysThatNothingDoes) {
  const fs::path note = Folder() / "Report $(touch pwned) 'q'.lmnote";
  const fs::path orphan = Folder() / "data.lmorphan";
  WriteFile(note, "text", false);
  WriteFile(orphan, "data", false);
  LinuxAppLaunchService launch;

  platform::LaunchOutcome outcome = launch.LaunchApplicationAtFile(fw::FolderItem(note.string()), 0);
  ASSERT_TRUE(outcome.application.has_value()) << (outcome.error ? outcome.error->localizedDescription : "");
  EXPECT_EQ(outcome.application->localizedName, note.filename().string());
  EXPECT_EQ(OpenedBy("viewer"), std::vector<std::string>{note.string()});
  EXPECT_FALSE(fs::exists(Folder() / "pwned"));
  fs::remove(Desktop().Opened("viewer"));

  for (const char* locale : {"fr_FR.UTF-8", "en_US.UTF-8"}) {
    platform::FakeLocale language(locale);
    platform::ScopedService<platform::Locale> use(language);
    outcome = launch.LaunchApplicationAtFile(fw::FolderItem(orphan.string()), 0);
    EXPECT_FALSE(outcome.application.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->localizedDescription, std::string(locale).starts_with("fr")
                                                       ? "Aucune application n'ouvre le fichier « data.lmorphan »."
                                                       : "No application opens the file \u201Cdata.lmorphan\u201D.");
  }
  EXPECT_TRUE(NothingOpened());
}

// The field codes of an Exec line get, for one file or address, exactly what GIO's own launch
// gives the program: GIO starts an entry with the URI, and its program's arguments are compared
// with ours.
TEST_F(DefaultApplications, FieldCodesAreExpandedAsGioExpandsThemForOneUri) {
  const fs::path marker = Folder() / "marker";
  const fs::path recorder = Folder() / "bin/recorder";
  WriteFile(recorder,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + marker.string() + ".tmp'\nmv '" +
                marker.string() + ".tmp' '" + marker.string() + "'\n",
            true);
  const fs::path file = Folder() / "a b's #1 é.txt";
  WriteFile(file, "text", false);
  const std::string fileUri = platform::gio::FileUri(file.string());
  EXPECT_EQ(fileUri.find('#'), std::string::npos) << fileUri;
  struct Case {
    const char* codes;
    std::string uri;
    bool noFuse;
  } cases[] = {
      {"%f", fileUri, false},
      {"%u", fileUri, false},
      {"%u", fileUri, true},
      {"%U", fileUri, false},
      {"%F", fileUri, false},
      {"--in %d --name %n", fileUri, false},
      {"%D %N", fileUri, false},
      {"%f %u %F", fileUri, false},
      {"--open", fileUri, false},
      {"%u", "https://x.test/p?q=1#a", false},
      {"%f", "https://x.test/", false},
      {"%U --", "https://x.test/ a", false},
      {"--open", "https://x.test/", false},
      {"'%u'", "https://x.test/", false},
      {"%i %c %k %%", fileUri, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codes) + " " + c.uri + (c.noFuse ? " no fuse" : ""));
    const std::string exec = "\"" + recorder.string() + "\" " + c.codes;
    const std::string entry = std::string("[Desktop Entry]\nType=Application\nName=Rec\nIcon=rec-icon\nExec=") + exec +
                              "\n" + (c.noFuse ? "X-GIO-NoFuse=true\n" : "");
    const fs::path entryFile = Folder() / "rec.desktop";
    WriteFile(entryFile, entry, false);
    fs::remove(marker);
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entryFile.c_str());
    ASSERT_NE(info, nullptr);
    GList uris{const_cast<char*>(c.uri.c_str()), nullptr, nullptr};
    GError* error = nullptr;
    gboolean launched = g_app_info_launch_uris(G_APP_INFO(info), &uris, nullptr, &error);
    g_object_unref(info);
    if (error) g_error_free(error);
    ASSERT_TRUE(launched);
    std::vector<std::string> byGio = AwaitMarkerLines(marker);

    std::optional<std::vector<std::string>> ours =
        platform::gio::ExecArguments(exec, "rec-icon", "Rec", entryFile.string(), c.uri, c.noFuse);
    ASSERT_TRUE(ours.has_value());
    ASSERT_FALSE(ours->empty());
    EXPECT_EQ(ours->front(), recorder.string());
    EXPECT_EQ(std::vector<std::string>(ours->begin() + 1, ours->end()), byGio);
  }
}

}  // namespace
