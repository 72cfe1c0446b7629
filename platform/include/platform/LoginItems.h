#pragma once
// The user's login items: the ordered list of things the session opens at login.
//
// A list is opened for each piece of work and dropped afterwards. Every operation records
// its status in LastError: 0 (or less) is success, a value above 0 is an error number. An
// entry is named by an id that is only meaningful to the list that gave it out.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/Files.h"

namespace platform {

struct LoginItemEntry {
  std::string id;           // identifies the entry within its list: the name of its file,
                            // by which messages name it to the user
  std::string displayName;  // as the login items show it; may be empty
  // The entry starts more than its file: arguments of its own (beyond what the session fills
  // in at start), a terminal or a working folder, which taking the file alone loses.
  bool moreThanFile = false;
  // The program the entry starts, as the entry names it (a path or a bare name); empty when
  // it cannot be read. Known also when the program is missing.
  std::string program;
  // That program's file once found in PATH (its bundle for a bundle's executable; links not
  // followed); empty when it is not found.
  std::string programFile;
  // The session starts it at login: the user did not switch it off (Hidden, disabled, or
  // shown in other desktops only).
  bool switchedOn = true;
};

// What a new entry may carry besides its name and file, for the desktop to show.
struct LoginItemDetails {
  std::map<std::string, std::string> comments;  // language ("" for the default) -> text
  std::string icon;                             // an icon name of the icon theme
};

// Where InsertFile puts a new entry.
enum class LoginItemPosition { BeforeFirst, Last };

class LoginItemsList {
 public:
  virtual ~LoginItemsList() = default;

  // Status of the last operation (opening included): > 0 is a failure.
  virtual int LastError() const = 0;

  // The entries in list order, those switched off included. Empty on failure (LastError tells).
  virtual std::vector<LoginItemEntry> Snapshot() = 0;

  // The file the entry opens, or nothing when it cannot be worked out (or the desktop would
  // not start it). A program inside an application bundle ("Name.app/Name") resolves to the
  // bundle; an entry whose program is no application, or that starts more than its program,
  // resolves to the installed desktop entry of the same desktop file id when that entry
  // starts the same thing.
  virtual std::optional<fw::FolderItem> Resolve(const LoginItemEntry& entry) = 0;

  // Adds `file` under `displayName` at `where`, never replacing an existing entry (a second
  // entry with the same name is a new entry). The entry starts exactly the application: a
  // bundle's executable or the program with no arguments, or what a desktop entry starts.
  // Returns the new entry, or nothing on failure (also when no entry can start `file`).
  virtual std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                                   const fw::FolderItem& file, const LoginItemDetails& details) = 0;
  std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                           const fw::FolderItem& file) {
    return InsertFile(where, displayName, file, LoginItemDetails{});
  }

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
