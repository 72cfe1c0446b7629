#pragma once
// Desktop entries read, checked and written through GLib: GKeyFile for the file's keys,
// GDesktopAppInfo for whether the desktop would start it, GLib's shell parser for Exec.
// No GLib type crosses this header.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::gio {

// The largest desktop entry read: far above any real one (a few kilobytes), small enough that
// a huge file costs nothing before it is refused.
constexpr int64_t kMaxEntryFileSize = 1024 * 1024;

// The keys of a desktop entry's main group that the login items and the application test use.
struct DesktopEntry {
  bool parsed = false;  // the text is a key file with a [Desktop Entry] group
  std::string type;
  std::string name;                    // Name, unlocalised ("" when missing or not UTF-8)
  std::optional<std::string> exec;     // Exec as a string (escapes undone); nothing when missing or not UTF-8
  std::optional<std::string> tryExec;  // TryExec
  bool tryExecInstalled = true;        // no TryExec, or GLib finds its program
  std::optional<std::string> target;   // X-Lumarel-Target
  std::string path, icon;              // Path, Icon
  bool terminal = false;
  bool noFuse = false;  // X-GIO-NoFuse=true: a local file given for %u or %U stays a file: URI
  bool hidden = false;
  bool autostartDisabled = false;  // X-GNOME-Autostart-enabled=false
  std::vector<std::string> onlyShowIn, notShowIn;
  bool hasOnlyShowIn = false;
  // GDesktopAppInfo loads it: of type Application, its TryExec and Exec programs installed
  // and its Exec parsable.
  bool startable = false;
  // Name in the language given to ParseDesktopEntry (Name[fr] for "fr"), else Name; without a
  // language, Name in the session's languages as the desktop's menu shows it.
  std::string localizedName;
};

// Reads a desktop entry from its text (`localizedName` in the session's languages).
DesktopEntry ParseDesktopEntry(const std::string& text);
// The same, with `localizedName` in `language` ("fr"); empty: the untranslated Name.
DesktopEntry ParseDesktopEntry(const std::string& text, const std::string& language);
// Reads the file; an entry that cannot be read (no regular file, larger than
// kMaxEntryFileSize) is not `parsed`.
DesktopEntry ReadDesktopEntryFile(const std::string& path);

// The terminal a Terminal=true entry runs in, as GIO 2.74 finds one: the first of its known
// terminals found in PATH, with the option after which it takes the command. Nothing when
// none is installed.
std::optional<std::vector<std::string>> TerminalCommand();

// Whether the entry is shown in the desktop session named by XDG_CURRENT_DESKTOP (read at
// each call; a colon-separated list), by its OnlyShowIn and NotShowIn lists, with the rule
// GIO applies: the first desktop of the list found in OnlyShowIn shows it, in NotShowIn hides
// it; when none is found, it is shown unless it has OnlyShowIn.
bool ShownInCurrentDesktop(const DesktopEntry& entry);

// Whether the session starts the entry at login: not Hidden, not switched off, shown in the
// current desktop.
bool SwitchedOn(const DesktopEntry& entry);

// The arguments an Exec value runs when the entry is started with no file, or with the one
// `uri` (a file's URI, FileUri, or a web address): field codes are expanded as GIO 2.74 expands
// them when it launches an entry with that one URI (%i the icon, %c the name, %k the entry's
// file, %% a percent sign; %f %F the file's path, %d %D its folder, %n %N its name, %u %U the
// file's path too unless `noFuse` or the URI has an anchor, else the URI itself, each for the
// first of them only; the URI's path appended when no code takes it; nothing for the
// deprecated codes), GIO converting between URIs and paths, then the value is split by GLib's
// shell parser. Nothing when it cannot be parsed or is empty.
std::optional<std::vector<std::string>> ExecArguments(const std::string& exec, const std::string& icon = {},
                                                      const std::string& name = {}, const std::string& entryFile = {},
                                                      const std::string& uri = {}, bool noFuse = false);

// The file: URI of a local path, as GIO writes it for a launch.
std::string FileUri(const std::string& path);

// The desktop entry file of the application that GIO names as the default for the content
// type it finds for the file or folder at `path` (g_file_query_info, then
// g_app_info_get_default_for_type); nothing when it names none, or cannot read the file.
std::optional<std::string> DefaultEntryForFile(const std::string& path);
// The same for a URI's scheme as GLib reads it, in any letter case (g_uri_peek_scheme, then
// g_app_info_get_default_for_uri_scheme); nothing for a text that is no URI.
std::optional<std::string> DefaultEntryForUri(const std::string& uri);

// One double-quoted Exec argument with ", `, $ and \ escaped. A "%" is left as it is: the
// caller writes it as a field code or as "%%".
std::string QuoteExecProgram(const std::string& program);

// How a desktop entry starts exactly `program` (an absolute path) with no arguments: its Exec
// and the folder it starts in (Path). A path without "%" is Exec's one quoted argument, with no
// folder. A "%" is never written in Exec: GIO reads "%%" as "%" when it starts the program but
// looks for the program under "%%" when it checks the entry, and other desktops (dex) keep
// "%%" as it is. Such an entry starts in the deepest folder whose name holds "%" (no desktop
// reads field codes in Path), and env, found in PATH, runs the rest of the path from there.
// Nothing when the file's own name holds "%", or the rest holds "=" (env would take it for a
// variable).
struct ProgramStart {
  std::string exec;
  std::optional<std::string> folder;
};
std::optional<ProgramStart> StartOfProgram(const std::string& program);

// The program that `args`, started in `folder`, run when they are the form StartOfProgram
// writes for a path holding "%": env and a path relative to that folder. Nothing for any
// other arguments.
std::optional<std::string> ProgramStartedInFolder(const std::vector<std::string>& args, const std::string& folder);

// A desktop entry to write: keys in this order, each written with GKeyFile's escapes.
struct EntryToWrite {
  std::string name;
  std::string exec;
  std::optional<std::string> path, icon, target;
  bool terminal = false;
  std::map<std::string, std::string> comments;  // language ("" for the default) -> comment
};
// The file's text; nothing when a value is not UTF-8.
std::optional<std::string> DesktopEntryText(const EntryToWrite& entry);

// Whether GIO loads the file as an application (g_desktop_app_info_new_from_filename).
bool GioLoadsFile(const std::string& path);

}  // namespace platform::gio
