#include "DefaultApplicationLinux.h"


#include "AppLaunchLinux.h"
#include "AutostartEntryGio.h"
#include "DesktopEntriesLinux.h"
#include "DetachedProcess.h"
#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace platform::linux_impl {

namespace {

// Starts the application entry GIO named with `uri`; nothing named, nothing started.
DefaultOpening StartDefault(const std::optional<std::string>& entry, const std::string& uri) {
  DefaultOpening opening;
  if (!entry) {
    opening.noApplication = true;
    return opening;
  }
  opening.outcome = StartDesktopEntry(*entry, uri);
  return opening;
}

}  // namespace

DefaultOpening OpenFileWithDefaultApplication(const std::string& path) {
  return StartDefault(gio::DefaultEntryForFile(path), gio::FileUri(path));
}

DefaultOpening OpenUriWithDefaultApplication(const std::string& uri) {
  return StartDefault(gio::DefaultEntryForUri(uri), uri);
}

OpenResult LinuxDefaultApplicationService::OpenWithDefaultApplication(const fw::FolderItem& file, bool /*activate*/) {
  auto result = [](const LaunchOutcome& outcome) {
    return outcome.application ? OpenResult::kOpened : OpenResult::kFailed;
  };
  // A desktop entry is an installed application: its program starts, as from the desktop's
  // menu (its type's default application would open the entry file itself, usually in a text
  // editor).
  if (HasDesktopEntryName(file.NativePath()) && !file.IsFolder())
    return result(Get<DesktopEntryService>().Launch(file.NativePath()));
  LaunchPlan plan = PlanLaunch(file.NativePath(), /*executablesRunThemselves=*/false);
  // Detached: we do not wait for it, and it outlives the Manager; how it ends is its own
  // business.
  if (!plan.program.empty()) return StartDetached(plan.program, {}) ? OpenResult::kOpened : OpenResult::kFailed;
  if (!plan.withDefaultApplication) return OpenResult::kFailed;
  DefaultOpening opening = OpenFileWithDefaultApplication(file.NativePath());
  return opening.noApplication ? OpenResult::kNoApplication : result(opening.outcome);
}

}  // namespace platform::linux_impl

template <>
std::unique_ptr<platform::DefaultApplicationService> platform::CreateLinux<platform::DefaultApplicationService>() {
  return std::make_unique<platform::linux_impl::LinuxDefaultApplicationService>();
}
