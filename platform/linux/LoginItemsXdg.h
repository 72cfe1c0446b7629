#pragma once
// Helpers of the XDG autostart login items, exposed for tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AutostartEntryGio.h"

namespace platform::xdg {

// What an autostart entry stands for.
struct EntryResolution {
  std::string displayName;
  bool switchedOn = true;  // the session starts it (not Hidden, not disabled, shown here)
  // The file it opens: a bundle for a bundle's executable, the program, our target key when
  // it agrees with what the entry starts, or the installed desktop entry of the same id when
  // the program alone is no application or starts less than the entry does, and that
  // installed entry starts the same thing. Nothing when Exec cannot be read (missing, not
  // UTF-8, malformed), its program is not found in PATH, or TryExec's program is not
  // installed.
  std::optional<std::string> file;
  // What the entry starts is more than the file alone: arguments beyond the program (field
  // codes that give nothing aside), a terminal or a working folder.
  bool moreThanFile = false;
  // Exec's first argument as written (for the form that starts a path holding "%" from a
  // folder, that path); empty when Exec cannot be read.
  std::string program;
  std::string programFile;  // ProgramFile(program); empty when not found
};
// `entryFile` is the autostart file, `id` its name (the desktop file id).
EntryResolution ResolveEntry(const std::string& id, const std::string& entryFile, const gio::DesktopEntry& entry);

// The installed desktop entry with this desktop file id: $XDG_DATA_HOME/applications (else
// ~/.local/share/applications), then the applications folder of each of $XDG_DATA_DIRS (else
// /usr/local/share and /usr/share). Nothing when none is a regular file.
std::optional<std::string> InstalledDesktopEntry(const std::string& id);

// The file that a program names: an absolute path as it is, a bare name looked up in PATH
// (the first executable file found; relative PATH entries are skipped); a program
// "<dir>/Name.app/Name" stands for its bundle "<dir>/Name.app". Nothing for a relative path
// with a slash or a name not found.
std::optional<std::string> ProgramFile(const std::string& program);

// Stems (file names without ".desktop") that sort before `first` / after `last`, made of
// [0-9a-z] and never ending in '0', so that there is always room before them. Repeated use
// at one end keeps them at a few characters. Nothing when no such stem exists.
std::optional<std::string> OrderKeyBefore(std::string_view first);
std::optional<std::string> OrderKeyAfter(std::string_view last);

}  // namespace platform::xdg
