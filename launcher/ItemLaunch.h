#pragma once
// Starting one item of a set: a desktop entry is started as the entry (its program, as the
// desktop's menu would start it); any other file goes to the application launch.
#include <cstdint>

#include "fw/Files.h"
#include "platform/AppLaunch.h"

namespace launcher {

// Starts the item; returns once its program runs or could not be started.
platform::LaunchOutcome LaunchItem(const fw::FolderItem& file, uint32_t options);

// Whether the item at `file` would start this very program: a desktop entry whose Exec
// program, a bundle whose executable, or a file that is, once links are followed, the file
// this process runs; or the launcher by its name, as the Manager refuses it
// (lumarel::ItemStartsTheLauncher).
bool StartsThisProgram(const fw::FolderItem& file);

}  // namespace launcher
