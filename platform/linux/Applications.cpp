// The application test on Linux: a "Name.app" folder whose "Name" is an executable file, or
// an executable regular file that starts with the ELF magic number.
#include "platform/Applications.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "fw/Text.h"

namespace platform {

namespace {

constexpr std::string_view kBundleSuffix = ".app";

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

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
    std::string name = file.Name();
    if (name.size() <= kBundleSuffix.size() ||
        !fw::EqualsIgnoreCase(std::string_view(name).substr(name.size() - kBundleSuffix.size()), kBundleSuffix))
      return false;
    return IsExecutableFile(file.Child(name.substr(0, name.size() - kBundleSuffix.size())).NativePath());
  }
  // A regular file only: a FIFO or a device is never opened.
  return S_ISREG(st.st_mode) && IsExecutableFile(path) && StartsWithElfMagic(path);
}

}  // namespace platform
