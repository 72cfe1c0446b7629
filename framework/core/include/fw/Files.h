#pragma once
// Files and folders, special folders and whole-file text streams.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace fw {

class IOException : public std::runtime_error {
 public:
  IOException(const std::string& message, int errorNumber = 0)
      : std::runtime_error(message), errorNumber_(errorNumber) {}
  int ErrorNumber() const { return errorNumber_; }

 private:
  int errorNumber_;
};

// A file or folder named by its native path. A value type: copies name the same path.
class FolderItem {
 public:
  FolderItem() = default;
  explicit FolderItem(std::string nativePath);

  const std::string& NativePath() const { return path_; }
  std::string Name() const;  // last path component
  FolderItem Child(const std::string& name) const;
  FolderItem Parent() const;  // the root's parent is the root
  bool Exists() const;
  bool IsFolder() const;
  bool IsReadable() const;
  void CreateFolder() const;  // also creates missing parents; throws IOException
  void Remove() const;        // a file or an empty folder; throws IOException

  bool operator==(const FolderItem& o) const { return path_ == o.path_; }

 private:
  std::string path_;
};

enum class SpecialFolder { Preferences, Applications };
// Preferences: $XDG_CONFIG_HOME, else ~/.config. Applications: ~/Applications.
FolderItem GetSpecialFolder(SpecialFolder which);

// The running program's executable file (its bundle is the folder that holds it).
FolderItem ExecutableFile();

// The largest file ReadAllText reads unless told otherwise: far above any text file of ours.
constexpr int64_t kMaxTextFileSize = 16 * 1024 * 1024;

// Reads the whole file's bytes. Throws IOException when it cannot be opened or read, when it
// is not a regular file (a folder, a named pipe, a device: none of them is waited for), and
// when it holds more than maxBytes.
std::string ReadAllText(const FolderItem& file, int64_t maxBytes = kMaxTextFileSize);

// Writes the whole text atomically: the new content is written to a file in the same folder
// that has no name yet where the filesystem allows it (else a hidden temporary file
// ".<name>.XXXXXX"), flushed, then put in place of the target. On any failure the earlier
// file is left whole and IOException is raised. A symbolic link stays and the file it
// leads to is written, created when missing. A replaced file keeps its permissions; a new
// one gets those the user's umask gives. Temporary files that a killed writer left behind
// are removed.
void WriteAllTextAtomically(const FolderItem& file, const std::string& text);

// Creates `file` holding `text`, written and flushed before it gets its name, so that it
// appears whole or not at all; it never replaces anything: returns false, leaving nothing,
// when the name is taken. The mode is the one the user's umask gives. Hidden temporary
// files, where needed, are named temporaryPrefix + six characters (".<name>." when empty).
// Throws IOException on any other failure.
bool CreateFileAtomically(const FolderItem& file, const std::string& text, const std::string& temporaryPrefix = {});

}  // namespace fw
