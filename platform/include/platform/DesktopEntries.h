#pragma once
// Installed applications as the desktop knows them: desktop entries ("Name.desktop" files of
// type Application), read and checked as the desktop's own library does, and started.
#include <optional>
#include <string>

#include "platform/AppLaunch.h"

namespace platform {

// Whether the file name of `path` ends in ".desktop" (any letter case). Says nothing about
// the file's content.
bool HasDesktopEntryName(const std::string& path);

// The program the desktop entry at `path` runs (DesktopApplicationEntry::program, through the
// DesktopEntryService in use); nothing when the file has no desktop entry name or is no entry
// that can run.
std::optional<std::string> DesktopEntryProgram(const std::string& path);

// What the Manager shows of an application entry.
struct DesktopApplicationEntry {
  // The entry's Name in the asked language (Name[fr] for "fr"), else its Name, else the
  // file name without ".desktop".
  std::string name;
  // The entry's Icon: an icon name of the icon theme or an absolute picture path; empty
  // when the entry has none.
  std::string icon;
  // The program its Exec starts, as an absolute path once found in PATH; for an entry that
  // starts a path holding "%" from its folder through env (as the login items write one), that
  // path.
  std::string program;
};

// Why ReadApplicationEntry refused a file.
enum class DesktopEntryProblem {
  kNone,
  kUnreadable,        // no regular file, unreadable, larger than 1 MB, or no desktop entry at all
  kNotApplication,    // of another Type than Application, without an Exec program, or whose Exec
                      // program is a relative path (which would depend on the caller's folder)
  kHidden,            // Hidden=true: the entry was deleted
  kProgramMissing,    // its TryExec or Exec program is not installed
};

class DesktopEntryService {
 public:
  virtual ~DesktopEntryService() = default;

  // The entry at `path` when it is an application that can run: a desktop entry of type
  // Application, not Hidden, whose TryExec program (when given) and Exec program are
  // installed. Nothing for any other file. `language` is a language code such as "fr";
  // empty asks for the untranslated Name. When the file is refused, `problem` (when given)
  // says why.
  virtual std::optional<DesktopApplicationEntry> ReadApplicationEntry(const std::string& path,
                                                                      const std::string& language,
                                                                      DesktopEntryProblem* problem = nullptr) = 0;

  // Starts the application entry at `path` as the desktop's menu would: its Exec with the
  // field codes expanded for no files, running the program ReadApplicationEntry found, in its
  // Path, in a terminal when Terminal is true, without a shell, detached from the caller (an
  // entry that D-Bus could activate is started the same way). The running application is named
  // after the entry's Name in the session's language; a file that ReadApplicationEntry refuses,
  // or a start that fails, gives an error that says why, in the run's language (platform::Locale).
  virtual LaunchOutcome Launch(const std::string& path) = 0;
};

}  // namespace platform
