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

// Reads the whole file as UTF-8 text. Throws IOException when it cannot be opened or read.
std::string ReadAllText(const FolderItem& file);

// Writes the whole text atomically: a temporary file in the same folder is written,
// flushed and closed, then renamed over the target. On any failure the earlier file is
// left whole and IOException is raised.
void WriteAllTextAtomically(const FolderItem& file, const std::string& text);

}  // namespace fw
