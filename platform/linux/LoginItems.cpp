// Login items as XDG autostart entries: one .desktop file per entry in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart).
//
// - Entries are read and written through GLib (AutostartEntryGio.cpp); the display name is
//   the entry's Name= value. Entries the session does not start (Hidden=true,
//   X-GNOME-Autostart-enabled=false, OnlyShowIn/NotShowIn excluding the current desktop) are
//   listed as switched off.
// - Exec= runs exactly the target: for an application bundle "<Name>.app" (a folder) its
//   executable "<Name>.app/<Name>", for a desktop entry what that entry runs (its Exec, Path,
//   Terminal and Icon; the field codes that name the entry, its name or its icon written as
//   what they stand for there), for anything else the file itself. The path is one quoted argument,
//   so no path can add arguments or reach a shell; a path holding a percent sign is started
//   from a folder instead (gio::StartOfProgram). Before it is written, the entry is read
//   back as the desktop reads it; an entry that would not start exactly the target (a path
//   that is not UTF-8, a file name holding a percent sign, a missing program) is refused.
// - The target path is kept in X-Lumarel-Target=, which Resolve takes when it agrees with
//   what Exec runs; other entries resolve to the program of Exec= (LoginItemsResolve.cpp).
// - The list is ordered by file name (without ".desktop", byte order). Entries written here
//   are named "<order key>-<slug>.desktop" with an order key that sorts where the entry is
//   to go, so that "before the first" and "at the end" hold among all entries; when the
//   names already there leave no room at that end, the entry still goes in, as near to it
//   as a name allows.
// - Entries are written in full and flushed before they get their final name, which fails
//   rather than replaces when that name exists (fw::CreateFileAtomically). A new entry gets
//   the mode the user's umask gives.
#include "LoginItemsXdg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/DesktopEntries.h"
#include "platform/Applications.h"
#include "platform/LoginItems.h"
#include "ProgramFiles.h"
#include "platform/Service.h"

namespace platform {

namespace xdg {

static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
static bool inAlphabet(char c) { return kAlphabet.find(c) != std::string_view::npos; }
// Keys are counted at this width at least, so that repeated use at one end takes the next
// number of the same length instead of a longer key.
static constexpr size_t kKeyWidth = 4;

static char nextChar(char c) { return kAlphabet[kAlphabet.find(c) + 1]; }
static char previousChar(char c) { return kAlphabet[kAlphabet.find(c) - 1]; }

// `key` plus one at its own width (base 36 in the alphabet's order); nothing when all 'z'.
static std::optional<std::string> increment(std::string key) {
  size_t i = key.size();
  while (i > 0 && key[i - 1] == 'z') key[--i] = '0';
  if (i == 0) return std::nullopt;
  key[i - 1] = nextChar(key[i - 1]);
  return key;
}

// `key` minus one at its own width; nothing when all '0'.
static std::optional<std::string> decrement(std::string key) {
  size_t i = key.size();
  while (i > 0 && key[i - 1] == '0') key[--i] = 'z';
  if (i == 0) return std::nullopt;
  key[i - 1] = previousChar(key[i - 1]);
  return key;
}

static std::string_view leadingKey(std::string_view stem) {
  size_t n = 0;
  while (n < stem.size() && inAlphabet(stem[n])) ++n;
  return stem.substr(0, n);
}

// The midpoint keys, for stems that do not start with a key of ours.
static std::optional<std::string> midpointBefore(std::string_view first) {
  std::string prefix;
  for (size_t i = 0; i < first.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(first[i]);
    std::string below;
    for (char ch : kAlphabet)
      if (ch != '0' && static_cast<unsigned char>(ch) < c) below += ch;
    if (!below.empty()) return prefix + below[below.size() / 2];
    if (c > '0') return prefix + '0' + kAlphabet[kAlphabet.size() / 2];
    if (c == '0') {
      prefix += '0';
      continue;
    }
    // Below the alphabet: the separator '-' that follows a key may still sort before it.
    if (!prefix.empty() && c > '-') return prefix;
    return std::nullopt;
  }
  return std::nullopt;  // `first` is made only of zeros: nothing sorts before it
}

static std::optional<std::string> midpointAfter(std::string_view last) {
  std::string prefix;
  for (size_t i = 0; i < last.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(last[i]);
    std::string above;
    for (char ch : kAlphabet)
      if (static_cast<unsigned char>(ch) > c) above += ch;
    if (!above.empty()) return prefix + above[above.size() / 2];
    if (inAlphabet(static_cast<char>(c))) {
      prefix += static_cast<char>(c);
      continue;
    }
    return std::nullopt;  // a character above the alphabet
  }
  // `last` is a prefix of the key: the key and its separator sort after it.
  if (prefix.empty()) return std::nullopt;
  return prefix;
}

std::optional<std::string> OrderKeyBefore(std::string_view first) {
  // One less than the stem's leading key, filled up with 'z' to the key width: it differs
  // from the stem where it is smaller, and never ends in '0'.
  std::string_view lead = leadingKey(first);
  std::optional<std::string> key;
  if (!lead.empty()) key = decrement(std::string(lead));
  while (key && key->size() >= kKeyWidth && key->back() == '0') key = decrement(*key);
  if (!key) return midpointBefore(first);
  if (key->size() < kKeyWidth) key->append(kKeyWidth - key->size(), 'z');
  return key;
}

std::optional<std::string> OrderKeyAfter(std::string_view last) {
  std::string_view lead = leadingKey(last);
  std::optional<std::string> key;
  bool leadEndsStem = lead.size() == last.size() || static_cast<unsigned char>(last[lead.size()]) < '0';
  if (!lead.empty() && leadEndsStem) {
    // The stem is a key followed by a separator: the key filled up with '0' to the key width,
    // plus one, sorts after it; once all 'z', one more character does.
    std::string padded(lead);
    if (padded.size() < kKeyWidth) padded.append(kKeyWidth - padded.size(), '0');
    key = increment(padded);
    if (!key) key = padded + "1";
  } else if (!lead.empty()) {
    key = increment(std::string(lead));
    if (key && key->size() < kKeyWidth) key->append(kKeyWidth - key->size(), '0');
  }
  while (key && key->back() == '0') key = increment(*key);
  if (!key) return midpointAfter(last);
  return key;
}

}  // namespace xdg

namespace {

constexpr std::string_view kSuffix = ".desktop";
// Where a new entry cannot be written without a name first, it is written under this prefix.
constexpr const char* kTemporaryPrefix = ".lumarel-entry.";

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string stemOf(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.size() - kSuffix.size()));
}

// The key of an entry whose wanted place no name can reach: the lowest or highest key.
std::string fallbackKey(LoginItemPosition where) { return where == LoginItemPosition::BeforeFirst ? "0" : "z"; }

bool validId(const std::string& id) {
  return !id.empty() && id[0] != '.' && id.find('/') == std::string::npos && endsWith(id, kSuffix);
}

std::string slugOf(std::string_view displayName) {
  std::string slug;
  for (char c : displayName) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      slug += c;
    else if (c >= 'A' && c <= 'Z')
      slug += static_cast<char>(c - 'A' + 'a');
    else if (!slug.empty() && slug.back() != '_')
      slug += '_';
    if (slug.size() >= 40) break;
  }
  while (!slug.empty() && slug.back() == '_') slug.pop_back();
  return slug.empty() ? "item" : slug;
}

// The entry that starts `file` exactly, and the arguments it must be read back as running;
// nothing when no entry can.
struct PlannedEntry {
  gio::EntryToWrite entry;
  std::vector<std::string> runs;
};

// One Exec argument that stands for `text` as it is.
std::string execLiteral(const std::string& text) {
  return fw::ReplaceAll(gio::QuoteExecProgram(text), "%", "%%");
}

// `exec` of the desktop entry at `file` with the field codes that stand for that entry (%k),
// its name (%c) and its icon (%i) written as what they stand for there: in another entry they
// would stand for that entry instead. The codes for files stay (they give nothing at login).
std::string execStandingAlone(const std::string& exec, const gio::DesktopEntry& source, const std::string& file) {
  std::string out;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] != '%' || i + 1 == exec.size()) {
      out += exec[i];
      continue;
    }
    char code = exec[++i];
    if (code == 'k')
      out += execLiteral(file);
    else if (code == 'c')
      out += source.name.empty() ? std::string() : execLiteral(source.name);
    else if (code == 'i')
      out += source.icon.empty() ? std::string() : "--icon " + execLiteral(source.icon);
    else
      out += std::string("%") + code;
  }
  return out;
}

std::optional<PlannedEntry> planEntry(const std::string& displayName, const fw::FolderItem& file,
                                      const LoginItemDetails& details) {
  const std::string& target = file.NativePath();
  PlannedEntry plan;
  plan.entry.name = displayName;
  plan.entry.target = target;
  plan.entry.comments = details.comments;
  if (!details.icon.empty()) plan.entry.icon = details.icon;
  if (HasDesktopEntryName(file.Name()) && IsRegularFile(target)) {
    // A desktop entry: the new entry runs what it runs, where and how it runs it.
    gio::DesktopEntry source = gio::ReadDesktopEntryFile(target);
    if (!source.parsed || !source.exec || !source.startable) return std::nullopt;
    std::optional<std::vector<std::string>> runs = gio::ExecArguments(*source.exec, source.icon, source.name, target);
    if (!runs || runs->empty()) return std::nullopt;
    plan.entry.exec = execStandingAlone(*source.exec, source, target);
    if (!source.path.empty()) plan.entry.path = source.path;
    plan.entry.terminal = source.terminal;
    if (!plan.entry.icon && !source.icon.empty()) plan.entry.icon = source.icon;
    plan.runs = *runs;
    if (std::optional<std::string> program = gio::ProgramStartedInFolder(*runs, source.path)) plan.runs = {*program};
    return plan;
  }
  std::string program = target;
  if (file.IsFolder())
    if (std::optional<std::string> executable = BundleExecutable(target)) program = *executable;
  std::optional<gio::ProgramStart> start = gio::StartOfProgram(program);
  if (!start) return std::nullopt;
  plan.entry.exec = start->exec;
  plan.entry.path = start->folder;
  plan.runs = {program};
  return plan;
}

// Whether the desktop reads `text` as an entry that starts exactly `runs` under `name` (the
// form written for a program whose path holds "%" read as that program).
bool readsBackAs(const std::string& text, const std::string& name, const std::vector<std::string>& runs) {
  gio::DesktopEntry written = gio::ParseDesktopEntry(text);
  if (!written.parsed || !written.startable || written.name != name || !written.exec || !gio::SwitchedOn(written))
    return false;
  std::optional<std::vector<std::string>> args = gio::ExecArguments(*written.exec);
  if (!args) return false;
  if (std::optional<std::string> program = gio::ProgramStartedInFolder(*args, written.path))
    return std::vector<std::string>{*program} == runs;
  return *args == runs;
}

class XdgLoginItemsList : public LoginItemsList {
 public:
  XdgLoginItemsList() : folder_(fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("autostart")) {
    struct stat st;
    if (::stat(folder_.NativePath().c_str(), &st) != 0) {
      error_ = errno == ENOENT ? 0 : errno;  // no folder yet: an empty list
    } else if (!S_ISDIR(st.st_mode)) {
      error_ = ENOTDIR;
    } else if (::access(folder_.NativePath().c_str(), R_OK | X_OK) != 0) {
      error_ = errno;
    }
  }

  int LastError() const override { return error_; }

  std::vector<LoginItemEntry> Snapshot() override {
    std::vector<LoginItemEntry> out;
    std::vector<std::string> names;
    if (!listFiles(names)) return out;
    read_.clear();
    for (const auto& n : names) {
      const Read& r = readEntry(n);
      // An unreadable entry is still an entry, with no name.
      out.push_back({n, r.resolution.displayName, r.resolution.moreThanFile, r.resolution.program,
                     r.resolution.programFile, r.resolution.switchedOn});
    }
    error_ = 0;
    return out;
  }

  std::optional<fw::FolderItem> Resolve(const LoginItemEntry& entry) override {
    if (!validId(entry.id)) {
      error_ = EINVAL;
      return std::nullopt;
    }
    auto it = read_.find(entry.id);
    const Read& r = it != read_.end() ? it->second : readEntry(entry.id);
    error_ = r.error;
    if (r.error > 0 || !r.resolution.file) return std::nullopt;
    return fw::FolderItem(*r.resolution.file);
  }

  std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                           const fw::FolderItem& file, const LoginItemDetails& details) override {
    const std::string& target = file.NativePath();
    if (target.empty() || target[0] != '/') {
      error_ = EINVAL;
      return std::nullopt;
    }
    std::optional<PlannedEntry> plan = planEntry(displayName, file, details);
    std::optional<std::string> text = plan ? gio::DesktopEntryText(plan->entry) : std::nullopt;
    if (!plan || !text) {
      // A value that is not UTF-8, a desktop entry that cannot be read, or a program that no
      // entry can start.
      error_ = EILSEQ;
      return std::nullopt;
    }
    if (!readsBackAs(*text, displayName, plan->runs)) {
      error_ = EINVAL;
      return std::nullopt;
    }
    try {
      folder_.CreateFolder();
    } catch (const fw::IOException& e) {
      error_ = e.ErrorNumber() > 0 ? e.ErrorNumber() : EIO;
      return std::nullopt;
    }
    std::string slug = slugOf(displayName);
    // Another writer may take the chosen name between the listing and the creation: try again.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::vector<std::string> names;
      if (!listFiles(names)) return std::nullopt;
      std::optional<std::string> key;
      if (names.empty())
        key = "i";
      else if (where == LoginItemPosition::BeforeFirst)
        key = xdg::OrderKeyBefore(stemOf(names.front()));
      else
        key = xdg::OrderKeyAfter(stemOf(names.back()));
      // The desktop starts autostart entries in no defined order: when the names already
      // there leave no room at that end, the entry goes as near to it as a name allows.
      if (!key) key = fallbackKey(where);
      std::string name = *key + "-" + slug + (attempt > 0 ? "-" + std::to_string(attempt) : "") + std::string(kSuffix);
      try {
        if (fw::CreateFileAtomically(folder_.Child(name), *text, kTemporaryPrefix)) {
          error_ = 0;
          LoginItemEntry added;
          added.id = name;
          added.displayName = displayName;
          added.program = plan->runs.front();
          return added;
        }
      } catch (const fw::IOException& e) {
        error_ = e.ErrorNumber() > 0 ? e.ErrorNumber() : EIO;
        return std::nullopt;
      }
      error_ = EEXIST;
    }
    return std::nullopt;
  }

  void Remove(const LoginItemEntry& entry) override {
    if (!validId(entry.id)) {
      error_ = EINVAL;
      return;
    }
    error_ = ::unlink(folder_.Child(entry.id).NativePath().c_str()) == 0 ? 0 : errno;
  }

 private:
  struct Read {
    int error = 0;  // the file could not be read
    xdg::EntryResolution resolution;
  };

  // Reads and resolves one entry; the list keeps what it read for Resolve.
  const Read& readEntry(const std::string& id) {
    Read r;
    fw::FolderItem file = folder_.Child(id);
    try {
      gio::DesktopEntry entry = gio::ParseDesktopEntry(fw::ReadAllText(file));
      r.resolution = xdg::ResolveEntry(id, file.NativePath(), entry);
    } catch (const fw::IOException& e) {
      r.error = e.ErrorNumber() > 0 ? e.ErrorNumber() : EIO;
    }
    return read_[id] = r;
  }

  // The .desktop files of the folder sorted by stem (byte order).
  // Entries the session does not start are listed too: their names still take part in the order.
  bool listFiles(std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder_.NativePath().c_str());
    if (!dir) {
      if (errno == ENOENT) return true;
      error_ = errno;
      return false;
    }
    while (struct dirent* e = ::readdir(dir)) {
      std::string n = e->d_name;
      if (n.empty() || n[0] == '.' || !endsWith(n, kSuffix) || n.size() == kSuffix.size()) continue;
      if (folder_.Child(n).IsFolder()) continue;
      names.push_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return stemOf(a) < stemOf(b); });
    return true;
  }

  fw::FolderItem folder_;
  int error_ = 0;
  std::map<std::string, Read> read_;
};

class XdgLoginItemsService : public LoginItemsService {
 public:
  std::unique_ptr<LoginItemsList> OpenSessionLoginItems() override { return std::make_unique<XdgLoginItemsList>(); }
};

}  // namespace

template <>
std::unique_ptr<LoginItemsService> CreateLinux<LoginItemsService>() {
  return std::make_unique<XdgLoginItemsService>();
}

}  // namespace platform
