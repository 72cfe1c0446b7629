// Resolving an autostart entry to the file it opens. The program is what Exec runs (TryExec
// only tells whether it is installed); a bare name is looked up in PATH, and the executable of
// a bundle stands for the bundle. Our own target key counts only when it agrees with Exec.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "LoginItemsXdg.h"
#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/DesktopEntries.h"
#include "platform/Applications.h"
#include "ProgramFiles.h"

namespace platform::xdg {

namespace {

// What a desktop entry starts as the desktop starts it from `file`: the arguments (field codes
// expanded with its own values) and the folder they start in. The form written for a program
// whose path holds "%" (gio::StartOfProgram) is that program alone, in no folder of its own.
struct Started {
  std::vector<std::string> args;
  std::string folder;
  bool terminal = false;
  bool operator==(const Started&) const = default;
};
std::optional<Started> StartedBy(const gio::DesktopEntry& entry, const std::string& file) {
  if (!entry.parsed || !entry.exec) return std::nullopt;
  std::optional<std::vector<std::string>> args = gio::ExecArguments(*entry.exec, entry.icon, entry.name, file);
  if (!args || args->empty()) return std::nullopt;
  if (std::optional<std::string> program = gio::ProgramStartedInFolder(*args, entry.path))
    return Started{{*program}, "", entry.terminal};
  return Started{*args, entry.path, entry.terminal};
}

// Whether the desktop entry at `file` starts what `started` is: the same arguments, in the
// same folder, in a terminal or not alike.
bool StartsTheSame(const std::string& file, const Started& started) {
  std::optional<Started> other = StartedBy(gio::ReadDesktopEntryFile(file), file);
  return other && *other == started;
}

// Whether our target key names what the entry starts: a bundle whose executable, or a file
// that, is the one argument, with no terminal or folder of its own; a desktop entry that
// starts the same thing.
bool TargetAgrees(const std::string& target, const Started& started) {
  if (target.empty() || target[0] != '/') return false;
  if (HasDesktopEntryName(target)) return StartsTheSame(target, started);
  if (started.args.size() != 1 || started.terminal || !started.folder.empty()) return false;
  if (std::optional<std::string> executable = BundleExecutable(target)) return *executable == started.args[0];
  return target == started.args[0];
}

}  // namespace

std::optional<std::string> ProgramFile(const std::string& program) {
  if (program.empty()) return std::nullopt;
  std::optional<std::string> file;
  if (program[0] == '/')
    file = program;
  else if (program.find('/') == std::string::npos)
    file = FindProgram(program);
  if (!file) return std::nullopt;
  return BundleOfExecutable(*file).value_or(*file);
}

// The entry whose desktop file id is `id` below the applications folder `folder`: an entry in a
// subfolder has the subfolder's name and a dash before its own ("kde/foo.desktop" is
// "kde-foo.desktop"), so each dash may stand for a folder that exists.
std::optional<std::string> EntryOfId(const std::string& folder, const std::string& id) {
  std::string candidate = folder + "/" + id;
  if (IsRegularFile(candidate)) return candidate;
  for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
    std::string sub = folder + "/" + id.substr(0, dash);
    struct stat st;
    if (dash == 0 || ::stat(sub.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (std::optional<std::string> found = EntryOfId(sub, id.substr(dash + 1))) return found;
  }
  return std::nullopt;
}

std::optional<std::string> InstalledDesktopEntry(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos || id[0] == '.') return std::nullopt;
  std::vector<std::string> dirs;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') {
    dirs.push_back(dataHome);
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    dirs.push_back(std::string(home) + "/.local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dataDirList = dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share";
  for (const auto& dir : fw::Split(dataDirList, ":"))
    if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
  for (const auto& dir : dirs)
    if (std::optional<std::string> found = EntryOfId(fw::FolderItem(dir).Child("applications").NativePath(), id))
      return found;
  return std::nullopt;
}

EntryResolution ResolveEntry(const std::string& id, const std::string& entryFile, const gio::DesktopEntry& entry) {
  EntryResolution r;
  if (!entry.parsed) return r;
  r.displayName = entry.name;
  r.switchedOn = gio::SwitchedOn(entry);
  std::optional<Started> started = StartedBy(entry, entryFile);
  if (!started) return r;
  r.program = started->args[0];
  r.moreThanFile = started->args.size() > 1 || started->terminal || !started->folder.empty();
  // TryExec only tells whether the program is installed; when it is not, the session does
  // not start the entry.
  if (!entry.tryExecInstalled) return r;
  std::optional<std::string> file = ProgramFile(r.program);
  if (!file) return r;
  r.programFile = *file;
  if (entry.target && TargetAgrees(*entry.target, *started)) {
    r.file = *entry.target;
    r.moreThanFile = false;
    return r;
  }
  r.file = *file;
  if (r.moreThanFile || !IsApplication(fw::FolderItem(*r.file))) {
    std::optional<std::string> installed = InstalledDesktopEntry(id);
    if (installed && IsApplication(fw::FolderItem(*installed)) && StartsTheSame(*installed, *started)) {
      r.file = *installed;
      r.moreThanFile = false;
    }
  }
  return r;
}

}  // namespace platform::xdg
