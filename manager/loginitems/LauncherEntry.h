#pragma once
// The launcher in the login items: the display names that count as its registration, the
// name and details its registration writes, and which entries start it.
#include <filesystem>
#include <string>
#include <system_error>

#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/DesktopEntries.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace loginitems {

inline constexpr const char* kLauncherProgram = "LMLauncher";
inline constexpr const char* kLauncherBundle = "LMLauncher.app";
inline constexpr const char* kLauncherDisplayName = "Launch LMLauncher";
// The display names by which the registration is recognised, in the order they are tested.
inline constexpr const char* kLauncherDisplayNames[] = {"LMLauncher", "LMLauncher.app", "Launch LMLauncher"};

// Whether the entry starts our launcher (the registration's entry, or any other that runs
// "LMLauncher", in its bundle or not).
inline bool IsLauncherEntry(const platform::LoginItemEntry& entry) {
  return !entry.program.empty() && fw::EqualsIgnoreCase(fw::FolderItem(entry.program).Name(), kLauncherProgram);
}

// Whether `path`, once its links are followed, is the launcher's program or its bundle.
inline bool IsLauncherFile(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path, error);
  std::string name = (error ? std::filesystem::path(path) : real).filename().string();
  return fw::EqualsIgnoreCase(name, kLauncherProgram) || fw::EqualsIgnoreCase(name, kLauncherBundle);
}

// Whether the entry, resolved to the application `file`, starts our launcher: its program or
// its bundle, also through a link, or a desktop entry whose program is one of those.
inline bool LeadsToLauncher(const platform::LoginItemEntry& entry, const fw::FolderItem& file) {
  if (!entry.programFile.empty() && IsLauncherFile(entry.programFile)) return true;
  if (IsLauncherFile(file.NativePath())) return true;
  if (!platform::HasDesktopEntryName(file.NativePath())) return false;
  std::optional<platform::DesktopApplicationEntry> application =
      platform::Get<platform::DesktopEntryService>().ReadApplicationEntry(file.NativePath(), "");
  return application && !application->program.empty() && IsLauncherFile(application->program);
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
