#include "DefaultApplicationLinux.h"

#include <sys/stat.h>

#include "AppLaunchLinux.h"
#include "DetachedProcess.h"
#include "fw/Text.h"
#include "platform/Applications.h"
#include "platform/DesktopEntries.h"
#include "ProgramFiles.h"
#include "platform/Service.h"

namespace platform::linux_impl {

OpenPlan PlanOpenWithDefaultApplication(const std::string& path) {
  LaunchPlan launch = PlanLaunch(path, /*executablesRunThemselves=*/false);
  return OpenPlan{launch.program, launch.arguments};
}

bool LinuxDefaultApplicationService::OpenWithDefaultApplication(const fw::FolderItem& file, bool /*activate*/,
                                                                std::function<void()> failed) {
  // A desktop entry is an installed application: its program starts, as from the desktop's
  // menu (xdg-open would open the entry file itself, usually in a text editor).
  if (HasDesktopEntryName(file.NativePath()) && !file.IsFolder())
    return Get<DesktopEntryService>().Launch(file.NativePath()).application.has_value();
  OpenPlan plan = PlanOpenWithDefaultApplication(file.NativePath());
  if (plan.program.empty()) return false;
  // Detached: we do not wait for it, and it outlives the Manager. xdg-open ends in failure
  // when nothing opens the file; a bundle's program ends as its user makes it end.
  if (plan.program != "xdg-open") return StartDetached(plan.program, plan.arguments);
  return StartDetached(plan.program, plan.arguments, nullptr, {}, ReportFailure(std::move(failed)));
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::DefaultApplicationService> platform::CreateLinux<platform::DefaultApplicationService>() {
  return std::make_unique<platform::linux_impl::LinuxDefaultApplicationService>();
}
