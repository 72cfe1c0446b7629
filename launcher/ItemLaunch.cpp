#include "ItemLaunch.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "lumarel/LauncherIdentity.h"
#include "platform/Applications.h"
#include "platform/DesktopEntries.h"
#include "platform/Service.h"

namespace launcher {

platform::LaunchOutcome LaunchItem(const fw::FolderItem& file, uint32_t options) {
  // The hide options have no meaning for an entry, whose program decides its own windows.
  if (platform::HasDesktopEntryName(file.NativePath()))
    return platform::Get<platform::DesktopEntryService>().Launch(file.NativePath());
  return platform::Get<platform::AppLaunchService>().LaunchApplicationAtFile(file, options);
}

bool StartsThisProgram(const fw::FolderItem& file) {
  const std::string& path = file.NativePath();
  // What the Manager refuses as the launcher, by its name: another copy of it, too.
  if (lumarel::ItemStartsTheLauncher(path, platform::BundleExecutable, platform::DesktopEntryProgram)) return true;
  std::optional<std::string> program;
  if (platform::HasDesktopEntryName(path)) {
    program = platform::DesktopEntryProgram(path);  // already found in PATH, as an absolute path
  } else if (file.IsFolder()) {
    program = platform::BundleExecutable(path);
  } else {
    program = path;
  }
  // The same file, whatever links or other names lead to it. Our own file is looked at once.
  static const std::optional<struct stat> ours = []() -> std::optional<struct stat> {
    struct stat st;
    if (::stat("/proc/self/exe", &st) != 0) return std::nullopt;
    return st;
  }();
  struct stat theirs;
  return program && ours && ::stat(program->c_str(), &theirs) == 0 && ours->st_dev == theirs.st_dev &&
         ours->st_ino == theirs.st_ino;
}

}  // namespace launcher
