#pragma once
// The user's login items: the ordered list of things the session opens at login.
//
// A list is opened for each piece of work and dropped afterwards. Every operation records
// its status in LastError: 0 (or less) is success, a value above 0 is an error number. An
// entry is named by an id that is only meaningful to the list that gave it out.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Files.h"

namespace platform {

struct LoginItemEntry {
  std::string id;           // identifies the entry within its list
  std::string displayName;  // as the login items show it; may be empty
  // The entry starts its file with arguments of its own (beyond what the session fills in
  // at start), so the entry is more than its file: taking the file alone loses them.
  bool withArguments = false;
};

// Where InsertFile puts a new entry.
enum class LoginItemPosition { BeforeFirst, Last };

class LoginItemsList {
 public:
  virtual ~LoginItemsList() = default;

  // Status of the last operation (opening included): > 0 is a failure.
  virtual int LastError() const = 0;

  // The entries in list order. Empty on failure (LastError tells).
  virtual std::vector<LoginItemEntry> Snapshot() = 0;

  // The file the entry opens, or nothing when it cannot be worked out. A program inside an
  // application bundle ("Name.app/Name") resolves to the bundle.
  virtual std::optional<fw::FolderItem> Resolve(const LoginItemEntry& entry) = 0;

  // Adds `file` under `displayName` at `where`, never replacing an existing entry (a second
  // entry with the same name is a new entry). Returns the new entry, or nothing on failure.
  virtual std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                                   const fw::FolderItem& file) = 0;

  // Removes the entry from the list.
  virtual void Remove(const LoginItemEntry& entry) = 0;
};

class LoginItemsService {
 public:
  virtual ~LoginItemsService() = default;
  // Opens the current user's session login items; check LastError for the outcome.
  virtual std::unique_ptr<LoginItemsList> OpenSessionLoginItems() = 0;
};

}  // namespace platform
