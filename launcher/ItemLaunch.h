#pragma once
// Starting one item of a set: a desktop entry is started as the entry (its program, as the
// desktop's menu would start it); any other file goes to the application launch.
#include <cstdint>

#include "fw/Files.h"
#include "platform/AppLaunch.h"

namespace launcher {

platform::LaunchOutcome LaunchItem(const fw::FolderItem& file, uint32_t options);

}  // namespace launcher
