/*
 * Decides what opening a file means, then does it. PlanLaunch looks at the file and fills a plan
 * that holds a program to run, a request for the default application, or a problem text.
 * LaunchApplicationAtFile follows that plan, by starting the program detached or passing the file
 * to the desktop, and reports a running application or an error.
 */
#include "AppLaunchLinux.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "DefaultApplicationLinux.h"
#include "DetachedProcess.h"
#include "Messages.h"
#include "platform/Applications.h"
#include "ProgramFiles.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

// {0} the application's name, {1} its executable within its bundle.
constexpr Message kExecutableMissing{
    "L'application « {0} » ne peut pas être ouverte : son exécutable « {1} » manque ou ne peut pas être exécuté.",
    "The application \u201C{0}\u201D cannot be opened because its executable \u201C{1}\u201D is missing or not "
    "executable."};
// {0} the file's name.
constexpr Message kNoApplication{"Aucune application n'ouvre le fichier « {0} ».",
                                 "No application opens the file \u201C{0}\u201D."};

}  // namespace

LaunchPlan PlanLaunch(const std::string& path, bool executablesRunThemselves) {
  LaunchPlan plan;
  std::string name = std::filesystem::path(path).filename().string();
  plan.name = name;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    plan.problem = Say(kFileMissing, path);
    return plan;
  }
  // BundleExecutable judges the name alone, so the folder test is needed too: a regular file
  // called x.app goes on to the checks below. For the folder /opt/Foo.app the program is
  // /opt/Foo.app/Foo and the name becomes Foo. A bundle runs even when executablesRunThemselves is
  // false.
  std::optional<std::string> bundleExecutable = BundleExecutable(path);
  if (S_ISDIR(st.st_mode) && bundleExecutable) {
    const std::string& executable = *bundleExecutable;
    plan.name = std::filesystem::path(executable).filename().string();
    if (!IsExecutableFile(executable)) {
      plan.problem = Say(kExecutableMissing, plan.name, name + "/" + plan.name);
      return plan;
    }
    plan.program = executable;
    return plan;
  }
  if (executablesRunThemselves && IsExecutableFile(path)) {
    plan.program = path;
    return plan;
  }
  // Documents, folders that are no bundle and executables that may not run themselves end here.
  // The program stays empty, so a caller must test this flag before it takes an empty program for
  // a failure.
  plan.withDefaultApplication = true;
  return plan;
}

LaunchOutcome LinuxAppLaunchService::LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t /*options*/) {
  LaunchOutcome outcome;
  LaunchPlan plan = PlanLaunch(file.NativePath());
  if (plan.withDefaultApplication) {
    // Named after the file, as a program is; what opens it is the desktop's choice.
    DefaultOpening opening = OpenFileWithDefaultApplication(file.NativePath());
    outcome = opening.outcome;
    if (opening.noApplication) outcome.error = LaunchError{Say(kNoApplication, plan.name)};
    if (outcome.application) outcome.application->localizedName = plan.name;
    return outcome;
  }
  if (plan.program.empty()) {
    outcome.error = LaunchError{plan.problem};
    return outcome;
  }
  // Detached: the launcher does not wait for it, and the program outlives the launcher.
  std::string why;
  if (StartDetached(plan.program, {}, &why))
    outcome.application = RunningApplication{plan.name};
  else
    outcome.error = LaunchError{Say(kNotLaunched, plan.name, why)};
  return outcome;
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::AppLaunchService> platform::CreateLinux<platform::AppLaunchService>() {
  return std::make_unique<platform::linux_impl::LinuxAppLaunchService>();
}
