// Desktop entries: GLib's GIO reads and checks the entry (through AutostartEntryGio, the one
// wrapper of GIO), and we start it ourselves. GIO's own launch copies the whole calling process,
// waits for an intermediate child and runs a helper program before the application, which a
// login with many entries feels; here the entry's Exec is expanded for no files, or for the one
// file or address it opens, and its program started directly, detached, exactly the file that
// was checked.
#include "DesktopEntriesLinux.h"

#include "platform/DesktopEntries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>

#include "AutostartEntryGio.h"
#include "DetachedProcess.h"
#include "Messages.h"
#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/Locale.h"
#include "ProgramFiles.h"
#include "platform/Service.h"

namespace platform {

namespace {

constexpr std::string_view kEntrySuffix = ".desktop";

using linux_impl::kFileMissing;
using linux_impl::kNotLaunched;
using linux_impl::Message;
using linux_impl::Say;

constexpr Message kUnreadable{"Le fichier « {0} » n'est pas une entrée de bureau lisible.",
                              "The file \u201C{0}\u201D is not a readable desktop entry."};
constexpr Message kNotApplication{"Le fichier « {0} » n'est pas une application qui peut être lancée.",
                                  "The file \u201C{0}\u201D is not an application that can be started."};
constexpr Message kHidden{"L'application « {0} » est masquée (supprimée).",
                          "The application \u201C{0}\u201D is hidden (deleted)."};
constexpr Message kProgramMissing{"Le programme de l'application « {0} » n'est pas installé.",
                                  "The program of the application \u201C{0}\u201D is not installed."};
constexpr Message kNoTerminal{"L'application « {0} » n'a pas pu être lancée : aucun terminal n'est installé.",
                              "The application \u201C{0}\u201D could not be launched: no terminal is installed."};
constexpr Message kNoFolder{
    "L'application « {0} » n'a pas pu être lancée : son dossier « {1} » est inaccessible.",
    "The application \u201C{0}\u201D could not be launched: its folder \u201C{1}\u201D cannot be opened."};
// The file name without ".desktop" (any letter case).
std::string BareName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (HasDesktopEntryName(name)) name.resize(name.size() - kEntrySuffix.size());
  return name;
}

// An application entry that can run, and what its Exec runs.
struct CheckedEntry {
  gio::DesktopEntry keys;
  std::string name;                    // its Name in the asked language, else the file name
  std::string program;                 // the executable file, an absolute path
  std::vector<std::string> arguments;  // after the program, field codes expanded for no files
  // The program the entry stands for: `program`, or the path that the form written for a
  // path holding "%" starts from the entry's folder (gio::StartOfProgram).
  std::string startedProgram;
};

struct Refusal {
  DesktopEntryProblem problem = DesktopEntryProblem::kUnreadable;
  std::string why;
};

// Reads and checks the entry at `path`, its arguments those of a start with `uri` (none when
// empty). `language` gives the Name's language ("" the untranslated Name); nothing stands for
// the session's languages.
std::optional<CheckedEntry> Check(const std::string& path, const std::optional<std::string>& language, Refusal& refusal,
                                  const std::string& uri = {}) {
  auto refuse = [&](DesktopEntryProblem problem, const Message& message, const std::string& value) {
    refusal = {problem, Say(message, value)};
    return std::nullopt;
  };
  // Only a regular file of a sensible size reaches the parser.
  std::string text;
  try {
    if (path.empty()) return refuse(DesktopEntryProblem::kUnreadable, kFileMissing, path);
    text = fw::ReadAllText(fw::FolderItem(path), gio::kMaxEntryFileSize);
  } catch (const fw::IOException& e) {
    return refuse(DesktopEntryProblem::kUnreadable, e.ErrorNumber() == ENOENT ? kFileMissing : kUnreadable, path);
  }
  CheckedEntry entry;
  entry.keys = language ? gio::ParseDesktopEntry(text, *language) : gio::ParseDesktopEntry(text);
  const gio::DesktopEntry& keys = entry.keys;
  if (!keys.parsed) return refuse(DesktopEntryProblem::kUnreadable, kUnreadable, path);
  if (keys.type != "Application") return refuse(DesktopEntryProblem::kNotApplication, kNotApplication, path);
  if (keys.hidden) return refuse(DesktopEntryProblem::kHidden, kHidden, path);
  entry.name = keys.localizedName.empty() ? BareName(path) : keys.localizedName;
  std::optional<std::vector<std::string>> runs;
  if (keys.exec) runs = gio::ExecArguments(*keys.exec, keys.icon, entry.name, path, uri, keys.noFuse);
  // A program given by a relative path would be found from the launcher's folder and run from
  // the entry's: it is refused, as relative item paths are.
  if (!runs || runs->empty() || (runs->front()[0] != '/' && runs->front().find('/') != std::string::npos))
    return refuse(DesktopEntryProblem::kNotApplication, kNotApplication, path);
  if (keys.tryExec && !keys.tryExec->empty() && !FindProgram(*keys.tryExec))
    return refuse(DesktopEntryProblem::kProgramMissing, kProgramMissing, path);
  std::optional<std::string> program = FindProgram(runs->front());
  if (!program) return refuse(DesktopEntryProblem::kProgramMissing, kProgramMissing, path);
  // Whatever else the desktop's library refuses (a file whose first group is another one).
  if (!keys.startable) return refuse(DesktopEntryProblem::kUnreadable, kUnreadable, path);
  entry.program = *program;
  entry.arguments.assign(runs->begin() + 1, runs->end());
  entry.startedProgram = gio::ProgramStartedInFolder(*runs, keys.path).value_or(entry.program);
  return entry;
}

bool IsEnterableFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

class LinuxDesktopEntryService : public DesktopEntryService {
 public:
  std::optional<DesktopApplicationEntry> ReadApplicationEntry(const std::string& path,
                                                              const std::string& language,
                                                              DesktopEntryProblem* problem = nullptr) override {
    Refusal refusal;
    std::optional<CheckedEntry> entry = Check(path, language, refusal);
    if (problem) *problem = entry ? DesktopEntryProblem::kNone : refusal.problem;
    if (!entry) return std::nullopt;
    return DesktopApplicationEntry{entry->name, entry->keys.icon, entry->startedProgram};
  }

  LaunchOutcome Launch(const std::string& path) override { return linux_impl::StartDesktopEntry(path, {}); }
};

}  // namespace

LaunchOutcome linux_impl::StartDesktopEntry(const std::string& path, const std::string& uri) {
  LaunchOutcome outcome;
  Refusal refusal;
  std::optional<CheckedEntry> entry = Check(path, std::nullopt, refusal, uri);
  if (!entry) {
    outcome.error = LaunchError{refusal.why};
    return outcome;
  }
  // The checked program itself, inside a terminal when the entry asks for one. An entry that
  // D-Bus could activate starts the same way: its Exec is what it runs.
  std::string program = entry->program;
  std::vector<std::string> arguments = entry->arguments;
  if (entry->keys.terminal) {
    std::optional<std::vector<std::string>> terminal = gio::TerminalCommand();
    if (!terminal) {
      outcome.error = LaunchError{Say(kNoTerminal, entry->name)};
      return outcome;
    }
    arguments.insert(arguments.begin(), entry->program);
    arguments.insert(arguments.begin(), terminal->begin() + 1, terminal->end());
    program = terminal->front();
  }
  const std::string& folder = entry->keys.path;
  if (!folder.empty() && !IsEnterableFolder(folder)) {
    outcome.error = LaunchError{Say(kNoFolder, entry->name, folder)};
    return outcome;
  }
  std::string why;
  if (!StartDetached(program, arguments, &why, folder)) {
    outcome.error = LaunchError{Say(kNotLaunched, entry->name, why)};
    return outcome;
  }
  outcome.application = RunningApplication{entry->name};
  return outcome;
}

bool HasDesktopEntryName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  return name.size() > kEntrySuffix.size() &&
         fw::EqualsIgnoreCase(name.substr(name.size() - kEntrySuffix.size()), kEntrySuffix);
}

std::optional<std::string> DesktopEntryProgram(const std::string& path) {
  if (!HasDesktopEntryName(path)) return std::nullopt;
  std::optional<DesktopApplicationEntry> entry = Get<DesktopEntryService>().ReadApplicationEntry(path, "");
  if (!entry) return std::nullopt;
  return entry->program;
}

template <>
std::unique_ptr<DesktopEntryService> CreateLinux<DesktopEntryService>() {
  return std::make_unique<LinuxDesktopEntryService>();
}

}  // namespace platform
