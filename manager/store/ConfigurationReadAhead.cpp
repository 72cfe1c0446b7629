#include "store/ConfigurationReadAhead.h"

#include "store/ConfigurationFile.h"

namespace store {

ConfigurationReadAhead::~ConfigurationReadAhead() { Wait(); }

void ConfigurationReadAhead::Start(const fw::FolderItem& file) {
  Wait();
  read_ = {};
  file_ = file;
  try {
    read_ = std::async(std::launch::async, [file]() -> std::optional<Read> {
      try {
        std::optional<fw::FileStamp> before = fw::StampOf(file);
        if (!before) return std::nullopt;
        fw::Dictionary sets = ReadLoginSets(fw::ReadAllText(file));
        // Changed while it was read: the load reads it again.
        std::optional<fw::FileStamp> after = fw::StampOf(file);
        if (!after || !before->Unchanged(*after)) return std::nullopt;
        return Read{*before, std::move(sets)};
      } catch (const std::exception&) {
        // The load reads the file itself, and reports what fails.
        return std::nullopt;
      }
    });
  } catch (const std::exception&) {
    // No thread for it: the load reads the file itself.
  }
}

void ConfigurationReadAhead::Wait() const {
  if (read_.valid()) read_.wait();
}

std::optional<fw::Dictionary> ConfigurationReadAhead::Take(const fw::FolderItem& file) {
  if (!read_.valid()) return std::nullopt;
  std::optional<Read> read = read_.get();
  if (!read || !(file_ == file)) return std::nullopt;
  std::optional<fw::FileStamp> now = fw::StampOf(file);
  if (!now || !read->stamp.Unchanged(*now)) return std::nullopt;
  return std::move(read->sets);
}

}  // namespace store
