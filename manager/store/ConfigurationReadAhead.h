#pragma once
// Reading a configuration file ahead of its load: the file is read and its sets made on a
// thread of its own while the program does other work, and the load then takes them
// instead of reading the file again, provided the file is still as it was read.
#include <future>
#include <optional>

#include "fw/Files.h"
#include "fw/Variant.h"

namespace store {

class ConfigurationReadAhead {
 public:
  // Waits for a read still under way.
  ~ConfigurationReadAhead();

  // Starts reading `file` as ReadLoginSets reads it, in place of a read not taken yet.
  // Without a thread for it, nothing is read ahead.
  void Start(const fw::FolderItem& file);
  // Waits until the read started last is done (at once when there is none).
  void Wait() const;
  // The sets read from `file`, handed over once (waiting for the read when needed): nothing
  // when no read of that file was started, when the read failed, or when the file is not
  // known to be unchanged since before it was read (see fw::FileStamp::Unchanged). The read
  // is used up either way.
  std::optional<fw::Dictionary> Take(const fw::FolderItem& file);

 private:
  struct Read {
    fw::FileStamp stamp;  // the file's state before it was read
    fw::Dictionary sets;
  };
  fw::FolderItem file_;
  std::future<std::optional<Read>> read_;
};

}  // namespace store
