#include "AppLaunchLinux.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "DetachedProcess.h"
#include "fw/Text.h"
#include "platform/Applications.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string Quoted(const std::string& text) { return "\u201C" + text + "\u201D"; }

}  // namespace

LaunchPlan PlanLaunch(const std::string& path) {
  LaunchPlan plan;
  std::string name = std::filesystem::path(path).filename().string();
  plan.name = name;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) {
    plan.problem = "The file " + Quoted(path) + " does not exist.";
    return plan;
  }
  std::optional<std::string> bundleExecutable = BundleExecutable(path);
  if (S_ISDIR(st.st_mode) && bundleExecutable) {
    const std::string& executable = *bundleExecutable;
    plan.name = std::filesystem::path(executable).filename().string();
    if (!IsExecutableFile(executable)) {
      plan.problem = "The application " + Quoted(plan.name) + " cannot be opened because its executable " +
                     Quoted(name + "/" + plan.name) + " is missing or not executable.";
      return plan;
    }
    plan.program = executable;
    return plan;
  }
  if (S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) {
    plan.program = path;
    return plan;
  }
  plan.program = "xdg-open";
  plan.arguments = {path};
  return plan;
}

LaunchOutcome LinuxAppLaunchService::LaunchApplicationAtFile(const fw::FolderItem& file, uint32_t options) {
  return BeginLaunchApplicationAtFile(file, options).Outcome();
}

PendingLaunch LinuxAppLaunchService::BeginLaunchApplicationAtFile(const fw::FolderItem& file, uint32_t /*options*/) {
  LaunchPlan plan = PlanLaunch(file.NativePath());
  if (plan.program.empty()) {
    LaunchOutcome outcome;
    outcome.error = LaunchError{plan.problem};
    return PendingLaunch(outcome);
  }
  // Detached: the launcher does not wait for it, and the program outlives the launcher.
  std::shared_ptr<DetachedStart> start = BeginDetached(plan.program, plan.arguments);
  return PendingLaunch([start, name = plan.name] {
    LaunchOutcome outcome;
    std::string why;
    if (start->Finish(&why))
      outcome.application = RunningApplication{name};
    else
      outcome.error = LaunchError{"The application " + Quoted(name) + " could not be launched (" + why + ")."};
    return outcome;
  });
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::AppLaunchService> platform::CreateLinux<platform::AppLaunchService>() {
  return std::make_unique<platform::linux_impl::LinuxAppLaunchService>();
}
