#pragma once
// Opening a file with its default application on Linux: a Name.app bundle (a folder holding
// the executable Name) runs Name.app/Name, a desktop entry starts its application (through
// the desktop entry service), anything else, a folder too, opens with the application that GIO
// names for its content type, and a web address with the one it names for its scheme. That
// application's desktop entry starts as any entry does (linux_impl::StartDesktopEntry), with
// the file or address as its one argument: no shell sees it.
#include <string>

#include "platform/AppLaunch.h"
#include "platform/DefaultApplication.h"

namespace platform::linux_impl {

// An opening with the default application.
struct DefaultOpening {
  bool noApplication = false;  // GIO names no application for it: nothing was started
  LaunchOutcome outcome;       // else the start of that application
};

// Opens the file or folder at `path` with the default application of its content type.
DefaultOpening OpenFileWithDefaultApplication(const std::string& path);
// Opens `uri` with the default application of its scheme ("https" for https://...).
DefaultOpening OpenUriWithDefaultApplication(const std::string& uri);

class LinuxDefaultApplicationService : public DefaultApplicationService {
 public:
  // `activate` has no portable equivalent: a newly started application comes to the front
  // by itself.
  OpenResult OpenWithDefaultApplication(const fw::FolderItem& file, bool activate) override;
};

}  // namespace platform::linux_impl
