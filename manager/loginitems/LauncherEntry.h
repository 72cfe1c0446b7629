#pragma once
// The launcher in the login items: the display names that count as its registration, the
// name and details its registration writes, and which entries start it.
#include <string>

#include "fw/Files.h"
#include "fw/Text.h"
#include "lumarel/LauncherIdentity.h"
#include "platform/Applications.h"
#include "platform/DesktopEntries.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace loginitems {

inline constexpr const char* kLauncherDisplayName = "Launch LMLauncher";
// The display names by which the registration is recognised, in the order they are tested.
inline constexpr const char* kLauncherDisplayNames[] = {lumarel::kLauncherProgramName, lumarel::kLauncherBundleName,
                                                        kLauncherDisplayName};

// Whether the entry starts our launcher (the registration's entry, or any other that runs
// "LMLauncher", in its bundle or not).
inline bool IsLauncherEntry(const platform::LoginItemEntry& entry) {
  return !entry.program.empty() && fw::EqualsIgnoreCase(fw::FolderItem(entry.program).Name(), lumarel::kLauncherProgramName);
}

// Whether the entry, resolved to the application `file`, starts our launcher: its program or
// its bundle, also through a link, a bundle whose program is the launcher, or a desktop entry
// whose program is one of those.
inline bool LeadsToLauncher(const platform::LoginItemEntry& entry, const fw::FolderItem& file) {
  auto startsTheLauncher = [](const std::string& path) {
    return lumarel::StartsTheLauncher(path, platform::BundleExecutable);
  };
  if (startsTheLauncher(entry.programFile) || startsTheLauncher(file.NativePath())) return true;
  if (!platform::HasDesktopEntryName(file.NativePath())) return false;
  std::optional<platform::DesktopApplicationEntry> application =
      platform::Get<platform::DesktopEntryService>().ReadApplicationEntry(file.NativePath(), "");
  return application && !application->program.empty() && startsTheLauncher(application->program);
}

// What the registration's entry carries for the desktop to show: a comment and the Manager's icon.
inline platform::LoginItemDetails LauncherEntryDetails() {
  platform::LoginItemDetails details;
  details.comments[""] = "Opens the applications of your Lumarel sets whose trigger holds at login";
  details.comments["fr"] =
      "Ouvre à l'ouverture de session les applications des jeux Lumarel dont le déclencheur est rempli";
  details.icon = "lumarel";
  return details;
}

}  // namespace loginitems
