#include "fw/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fw {

namespace fs = std::filesystem;

FolderItem::FolderItem(std::string nativePath) : path_(std::move(nativePath)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

std::string FolderItem::Name() const { return fs::path(path_).filename().string(); }

FolderItem FolderItem::Child(const std::string& name) const {
  if (path_.empty() || path_ == "/") return FolderItem("/" + name);
  return FolderItem(path_ + "/" + name);
}

FolderItem FolderItem::Parent() const {
  auto p = fs::path(path_).parent_path().string();
  return FolderItem(p.empty() ? "/" : p);
}

bool FolderItem::Exists() const {
  struct stat st;
  return !path_.empty() && ::stat(path_.c_str(), &st) == 0;
}

bool FolderItem::IsFolder() const {
  struct stat st;
  return !path_.empty() && ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsReadable() const { return !path_.empty() && ::access(path_.c_str(), R_OK) == 0; }

void FolderItem::CreateFolder() const {
  std::error_code ec;
  fs::create_directories(path_, ec);
  if (ec) throw IOException("Cannot create folder " + path_ + ": " + ec.message(), ec.value());
}

void FolderItem::Remove() const {
  std::error_code ec;
  if (!fs::remove(path_, ec) || ec)
    throw IOException("Cannot remove " + path_ + (ec ? ": " + ec.message() : std::string()), ec.value());
}

static std::string home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/";
}

FolderItem GetSpecialFolder(SpecialFolder which) {
  switch (which) {
    case SpecialFolder::Preferences: {
      const char* x = std::getenv("XDG_CONFIG_HOME");
      if (x && *x == '/') return FolderItem(x);
      return FolderItem(home()).Child(".config");
    }
    case SpecialFolder::Applications: return FolderItem(home()).Child("Applications");
  }
  return FolderItem(home());
}

FolderItem ExecutableFile() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? FolderItem() : FolderItem(exe.string());
}

std::string ReadAllText(const FolderItem& file) {
  // A folder opens as a stream that reads nothing: report it instead of an empty text.
  if (file.IsFolder()) throw IOException("Cannot read " + file.NativePath() + ": " + std::strerror(EISDIR), EISDIR);
  std::ifstream in(file.NativePath(), std::ios::binary);
  if (!in) {
    int err = errno;
    throw IOException("Cannot open " + file.NativePath() + ": " + std::strerror(err), err);
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw IOException("Cannot read " + file.NativePath(), EIO);
  return ss.str();
}

void WriteAllTextAtomically(const FolderItem& target, const std::string& text) {
  // A symbolic link keeps pointing where it did: the file it leads to is the one replaced.
  FolderItem file = target;
  std::error_code linkError;
  if (fs::is_symlink(target.NativePath(), linkError)) {
    fs::path resolved = fs::weakly_canonical(target.NativePath(), linkError);
    if (!linkError) file = FolderItem(resolved.string());
  }
  std::string tmpl = file.Parent().Child("." + file.Name() + ".XXXXXX").NativePath();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    int err = errno;
    throw IOException("Cannot write " + file.NativePath() + ": " + std::strerror(err), err);
  }
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(tmpl.c_str());
    throw IOException("Cannot write " + file.NativePath() + ": " + std::strerror(err), err);
  };
  // Keep the permissions of the file being replaced; a new file gets the usual 0644.
  struct stat st;
  mode_t mode = ::stat(file.NativePath().c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) fail(errno);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    throw IOException("Cannot write " + file.NativePath() + ": " + std::strerror(err), err);
  }
  if (::rename(tmpl.c_str(), file.NativePath().c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    throw IOException("Cannot write " + file.NativePath() + ": " + std::strerror(err), err);
  }
}

}  // namespace fw
