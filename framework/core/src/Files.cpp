#include "fw/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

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

// A path holding NUL names no file: the system would read it only up to the NUL.
static bool usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

bool FolderItem::Exists() const {
  struct stat st;
  return usable(path_) && ::stat(path_.c_str(), &st) == 0;
}

bool FolderItem::IsFolder() const {
  struct stat st;
  return usable(path_) && ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsReadable() const { return usable(path_) && ::access(path_.c_str(), R_OK) == 0; }

void FolderItem::CreateFolder() const {
  if (!usable(path_)) throw IOException("Cannot create folder " + path_ + ": " + std::strerror(ENOENT), ENOENT);
  std::error_code ec;
  fs::create_directories(path_, ec);
  if (ec) throw IOException("Cannot create folder " + path_ + ": " + ec.message(), ec.value());
}

void FolderItem::Remove() const {
  if (!usable(path_)) throw IOException("Cannot remove " + path_ + ": " + std::strerror(ENOENT), ENOENT);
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

namespace {

std::string sizeText(int64_t bytes) {
  constexpr int64_t kMB = 1024 * 1024;
  return bytes % kMB == 0 ? std::to_string(bytes / kMB) + " MB" : std::to_string(bytes) + " bytes";
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string ReadAllText(const FolderItem& file, int64_t maxBytes) {
  const std::string& path = file.NativePath();
  auto refuse = [&](const std::string& why, int err) { return IOException("Cannot read " + path + ": " + why, err); };
  if (!usable(path)) throw IOException("Cannot open " + path + ": " + std::strerror(ENOENT), ENOENT);
  // Only a regular file is read: a named pipe would wait for a writer for ever, and a device
  // such as /dev/zero never ends. The file is looked at before it is opened (opening some
  // devices does something), opened without waiting, and looked at again once open.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw refuse(std::strerror(EISDIR), EISDIR);
    if (!S_ISREG(st.st_mode)) throw refuse("not a regular file", EINVAL);
  }
  Descriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (in.fd < 0) {
    int err = errno;
    throw IOException("Cannot open " + path + ": " + std::strerror(err), err);
  }
  if (::fstat(in.fd, &st) != 0) throw refuse(std::strerror(errno), errno);
  if (S_ISDIR(st.st_mode)) throw refuse(std::strerror(EISDIR), EISDIR);
  if (!S_ISREG(st.st_mode)) throw refuse("not a regular file", EINVAL);
  if (st.st_size > maxBytes) throw refuse("larger than " + sizeText(maxBytes), EFBIG);

  std::string text;
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  while (true) {
    if (done == text.size()) {
      // The file grew while it was read.
      if (static_cast<int64_t>(done) > maxBytes) throw refuse("larger than " + sizeText(maxBytes), EFBIG);
      text.resize(std::min<size_t>(text.size() * 2, static_cast<size_t>(maxBytes) + 1));
    }
    ssize_t n = ::read(in.fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw refuse(std::strerror(errno), errno);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (static_cast<int64_t>(done) > maxBytes) throw refuse("larger than " + sizeText(maxBytes), EFBIG);
  text.resize(done);
  return text;
}

namespace {

// Six characters of the kind mkstemp uses.
std::string randomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string s(6, 'x');
  for (char& c : s) c = kChars[random() % (sizeof kChars - 1)];
  return s;
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Removes the temporary files "<prefix>XXXXXX" that a killed writer left in the folder. A
// writer holds a lock on its temporary file until it is done with it, so a file that can be
// locked is a stray one.
void removeStrayTemporaries(const std::string& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (!isTemporaryName(name, prefix)) continue;
    std::string path = folder + "/" + name;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0) continue;
    struct stat st;
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

// A file being written in a folder before it is put in place. Where the filesystem allows
// it, the file has no name at all until then (O_TMPFILE), so a kill leaves nothing behind;
// elsewhere it is the hidden file "<prefix>XXXXXX", locked while it lives (see
// removeStrayTemporaries). A new file gets the mode that the user's umask gives.
class PendingFile {
 public:
  // Returns 0 or an error number. keepMode: the mode of the file being replaced, if any.
  int Open(const std::string& folder, const std::string& prefix, std::optional<mode_t> keepMode) {
    folder_ = folder;
    prefix_ = prefix;
    mode_t createMode = keepMode ? 0600 : 0666;
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, createMode);
    if (fd_ < 0) {
      for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = folder + "/" + prefix + randomSuffix();
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd_ >= 0) {
          named_ = name;
        } else if (errno != EEXIST) {
          return errno;
        }
      }
      if (fd_ < 0) return EEXIST;
    }
    if (::flock(fd_, LOCK_EX) != 0) return errno;
    if (keepMode && ::fchmod(fd_, *keepMode) != 0) return errno;
    return 0;
  }

  // Writes the whole text and flushes it to the disk. Returns 0 or an error number.
  int Write(std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += static_cast<size_t>(n);
    }
    return ::fsync(fd_) == 0 ? 0 : errno;
  }

  // Puts the file in place of `target`, replacing what is there. Returns 0 or an error number.
  int Replace(const std::string& target) {
    if (named_.empty()) {
      // A target that does not exist yet simply gets the file's first name.
      int err = Link(target);
      if (err != EEXIST) return err;
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder_ + "/" + prefix_ + randomSuffix();
        err = Link(name);
        if (err == 0) {
          named_ = name;
          break;
        }
        if (err != EEXIST) return err;
      }
      if (named_.empty()) return EEXIST;
    }
    if (::rename(named_.c_str(), target.c_str()) != 0) return errno;
    named_.clear();
    return 0;
  }

  // Gives the file the name `target`, never replacing: EEXIST when the name is taken.
  int LinkNew(const std::string& target) {
    if (named_.empty()) return Link(target);
    return ::link(named_.c_str(), target.c_str()) == 0 ? 0 : errno;
  }

  ~PendingFile() {
    if (!named_.empty()) ::unlink(named_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  // Links the unnamed file under `name`.
  int Link(const std::string& name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    int err = errno;
    if (err == EEXIST) return err;
    // Without /proc: the same through the descriptor (needs the right to do so).
    if (::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno == EEXIST ? EEXIST : err;
  }

  std::string folder_, prefix_, named_;
  int fd_ = -1;
};

std::string parentOf(const std::string& path) { return FolderItem(path).Parent().NativePath(); }

// The file a path leads to through symbolic links, whether it exists or not: a link whose
// target is missing names the file to create. Returns 0 or an error number.
int followLinks(std::string& path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    std::string target(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
    target.resize(static_cast<size_t>(n));
    if (target.empty()) return ENOENT;
    path = target[0] == '/' ? target : FolderItem(parentOf(path)).Child(target).NativePath();
  }
  return ELOOP;
}

}  // namespace

void WriteAllTextAtomically(const FolderItem& target, const std::string& text) {
  std::string path = target.NativePath();
  auto fail = [&](int err) { throw IOException("Cannot write " + path + ": " + std::strerror(err), err); };
  if (!usable(path)) fail(ENOENT);
  // A symbolic link keeps pointing where it did: the file it leads to is the one written,
  // also when that file does not exist yet.
  if (int err = followLinks(path)) fail(err);
  FolderItem file(path);
  std::string folder = file.Parent().NativePath();
  std::string prefix = "." + file.Name() + ".";

  // The file being replaced keeps its permissions.
  struct stat st;
  std::optional<mode_t> keepMode;
  if (::stat(path.c_str(), &st) == 0) {
    // Only a regular file is replaced: never a folder, a device or a named pipe that the
    // path (or a link on it) leads to.
    if (S_ISDIR(st.st_mode)) fail(EISDIR);
    if (!S_ISREG(st.st_mode)) fail(EINVAL);
    keepMode = st.st_mode & 07777;
  }

  removeStrayTemporaries(folder, prefix);
  PendingFile pending;
  if (int err = pending.Open(folder, prefix, keepMode)) fail(err);
  if (int err = pending.Write(text)) fail(err);
  if (int err = pending.Replace(path)) fail(err);
}

bool CreateFileAtomically(const FolderItem& file, const std::string& text, const std::string& temporaryPrefix) {
  const std::string& path = file.NativePath();
  auto fail = [&](int err) { throw IOException("Cannot write " + path + ": " + std::strerror(err), err); };
  if (!usable(path)) fail(ENOENT);
  std::string folder = file.Parent().NativePath();
  std::string prefix = temporaryPrefix.empty() ? "." + file.Name() + "." : temporaryPrefix;
  removeStrayTemporaries(folder, prefix);
  PendingFile pending;
  if (int err = pending.Open(folder, prefix, std::nullopt)) fail(err);
  if (int err = pending.Write(text)) fail(err);
  int err = pending.LinkNew(path);
  if (err == EEXIST) return false;
  if (err) fail(err);
  return true;
}

}  // namespace fw
