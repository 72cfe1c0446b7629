#pragma once
// The one start of a desktop entry, for every caller in platform/linux: the entry service's
// Launch, and the opening of a file or a web address with its default application.
#include <string>

#include "platform/AppLaunch.h"

namespace platform::linux_impl {

// Reads and checks the application entry at `path` and starts it, as DesktopEntryService's
// Launch describes, its Exec's field codes expanded for the one `uri` (a file's URI, or a web
// address) as GIO expands them, or for no file when `uri` is empty.
LaunchOutcome StartDesktopEntry(const std::string& path, const std::string& uri);

}  // namespace platform::linux_impl
