#pragma once
// Starting one item of a set: a desktop entry is started as the entry (its program, as the
// desktop's menu would start it); any other file goes to the application launch.
#include <cstdint>

#include "fw/Files.h"
#include "platform/AppLaunch.h"

namespace launcher {

// Starts the item at once; the returned launch gives its outcome once it is known. An entry
// is started by the desktop-entry service, which answers once its program runs.
platform::PendingLaunch BeginLaunchItem(const fw::FolderItem& file, uint32_t options);

}  // namespace launcher
