#pragma once
// The launcher in the login items: the display names that count as its registration, the
// name and details its registration writes, and which entries start it.
#include <string>

#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/LoginItems.h"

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
