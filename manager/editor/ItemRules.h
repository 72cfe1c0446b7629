#pragma once
// The rules of the editor that need no window: the kinds of file a set takes, how an item
// is named and identified, and the default name of a new set.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fw/Files.h"

namespace editor {

// The extensions of the files a set takes, in the order the dialogs list them: application
// bundles, desktop entries (installed applications), shell scripts, AppleScript files.
inline const std::vector<std::string> kItemExtensions{"app", "desktop", "sh", "scpt"};

// The extension of a file name: the text after its last ".", lower-cased; the whole name
// when it has no "." and "" when it ends in ".".
std::string FileExtension(const std::string& fileName);
// The type label of an accepted extension ("app", "desktop", "sh", "scpt"); nothing for any
// other.
std::optional<std::string> TypeLabelForExtension(const std::string& extension);
// The name an item shows: an application's name without ".app" (any letter case), any
// other file's whole name.
std::string ItemDisplayName(const std::string& fileName);
// What a file becomes as an item: its type label and the name its row shows.
struct ItemKind {
  std::string typeLabel;
  std::string displayName;
};
// Why a set does not take a file.
enum class ItemRefusal {
  kNone,
  kWrongKind,           // its extension is not accepted
  kLauncher,            // it starts LMLauncher, which would start itself again at every login
  kEntryUnreadable,     // a desktop entry that cannot be read, or no desktop entry at all
  kEntryNotApplication, // a desktop entry of another type than Application, or without a program
  kEntryHidden,         // a desktop entry that was deleted (Hidden=true)
  kEntryProgramMissing, // a desktop entry whose program is not installed
};
// What a file makes: the item's kind, or why it is refused.
struct ItemCheck {
  std::optional<ItemKind> kind;
  ItemRefusal refusal = ItemRefusal::kNone;
};
// Whether the item at `file` starts the launcher (lumarel::ItemStartsTheLauncher), as the
// launcher itself skips it.
bool IsLauncherItem(const fw::FolderItem& file);
// The item a file makes. Refused: the launcher first (whatever its name, see
// lumarel::StartsTheLauncher), then a file whose extension is not accepted, then a desktop entry that
// is no application that can run. An entry is named by its Name in French when `french`,
// else by its Name.
ItemCheck CheckItemFile(const fw::FolderItem& file, bool french);

// The folder the add button's dialog opens on: ~/Applications when it exists, else the
// user's installed applications ($XDG_DATA_HOME/applications, ~/.local/share/applications
// by default) when they exist, else the system's (/usr/share/applications), else the home
// folder.
fw::FolderItem ItemDialogFolder();

// The default name of a new set: `prefix` followed by the first number from 0 to 999 that
// gives a name equal to none of `listed` (ignoring letter case), and that number; when all
// are taken, `prefix` followed by `clockReading()`'s text, and 1000.
struct DefaultSetName {
  std::string name;
  int64_t number;
};
DefaultSetName ChooseDefaultSetName(const std::string& prefix, const std::vector<std::string>& listed,
                                    const std::function<std::string()>& clockReading);

}  // namespace editor
