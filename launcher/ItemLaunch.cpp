#include "ItemLaunch.h"

#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace launcher {

platform::PendingLaunch BeginLaunchItem(const fw::FolderItem& file, uint32_t options) {
  // The hide options have no meaning for an entry, whose program decides its own windows.
  if (platform::HasDesktopEntryName(file.NativePath())) {
    return platform::PendingLaunch(platform::Get<platform::DesktopEntryService>().Launch(file.NativePath()));
  }
  return platform::Get<platform::AppLaunchService>().BeginLaunchApplicationAtFile(file, options);
}

}  // namespace launcher
