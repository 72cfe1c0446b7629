// The application test on Linux: a "Name.app" folder whose "Name" is an executable file, a
// desktop entry that the desktop would start, or an executable regular file that starts with
// the ELF magic number.
#include "platform/Applications.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/DesktopEntries.h"
#include "ProgramFiles.h"
#include "platform/Service.h"

namespace platform {

namespace {

bool StartsWithElfMagic(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char magic[4] = {};
  ssize_t n;
  do {
    n = ::read(fd, magic, sizeof magic);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n == 4 && std::memcmp(magic,
                               "\x7f"
                               "ELF",
                               4) == 0;
}

}  // namespace

bool IsApplication(const fw::FolderItem& file) {
  const std::string& path = file.NativePath();
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    std::optional<std::string> executable = BundleExecutable(path);
    return executable && IsExecutableFile(*executable);
  }
  // A regular file only: a FIFO or a device is never opened.
  if (!S_ISREG(st.st_mode)) return false;
  if (HasDesktopEntryName(file.Name())) return Get<DesktopEntryService>().ReadApplicationEntry(path, "").has_value();
  return IsExecutableFile(path) && StartsWithElfMagic(path);
}

std::string ApplicationDisplayName(const fw::FolderItem& file, const std::string& language) {
  std::string name = file.Name();
  if (HasDesktopEntryName(name) && !file.IsFolder()) {
    if (std::optional<DesktopApplicationEntry> entry =
            Get<DesktopEntryService>().ReadApplicationEntry(file.NativePath(), language))
      return entry->name;
    return name.substr(0, name.size() - std::string_view(".desktop").size());
  }
  if (BundleExecutable(file.NativePath())) return WithoutBundleSuffix(name);
  return name;
}

}  // namespace platform
