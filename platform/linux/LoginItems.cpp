// Login items as XDG autostart entries: one .desktop file per entry in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart).
//
// - The display name is the entry's Name= value.
// - Exec= runs exactly the target: for an application bundle "<Name>.app" (a folder) its
//   executable "<Name>.app/<Name>", for anything else the file itself. The path is one quoted
//   argument, so no path can add arguments or reach a shell.
// - The exact target path is kept in X-Lumarel-Target=, which Resolve reads first; other
//   entries resolve to the program of TryExec= or Exec= (LoginItemsResolve.cpp).
// - The list is ordered by file name (without ".desktop", byte order). Entries written here
//   are named "<order key>-<slug>.desktop" with an order key that sorts where the entry is
//   to go, so that "before the first" and "at the end" hold among all entries; when the
//   names already there leave no room at that end, the entry still goes in, as near to it
//   as a name allows.
// - Entries are written to a temporary file, flushed and closed, then linked under their
//   final name, which fails rather than replaces when that name exists.
#include "LoginItemsXdg.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fw/Files.h"
#include "fw/Text.h"
#include "platform/LoginItems.h"
#include "platform/Service.h"

namespace platform {

namespace xdg {

std::string EscapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 8);
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c != '\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    char n = value[++i];
    switch (n) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += n;
    }
  }
  return out;
}

std::string QuoteExecProgram(std::string_view program) {
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  out += '"';
  return out;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
  // First the quoting, then the field codes within each argument.
  std::vector<std::string> raw;
  std::string cur;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size() &&
          (exec[i + 1] == '"' || exec[i + 1] == '`' || exec[i + 1] == '$' || exec[i + 1] == '\\')) {
        cur += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) raw.push_back(cur), cur.clear(), inArg = false;
      continue;
    }
    inArg = true;
    if (c == '"') {
      quoted = true;
    } else if (c == '\\' && i + 1 < exec.size()) {
      cur += exec[++i];
    } else {
      cur += c;
    }
  }
  if (quoted) return std::nullopt;
  if (inArg) raw.push_back(cur);
  std::vector<std::string> args;
  for (const auto& a : raw) {
    std::string out;
    bool onlyCode = a.size() == 2 && a[0] == '%' && a[1] != '%';
    if (onlyCode) continue;  // a lone field code (%f, %U, ...) expands to nothing here
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] == '%' && i + 1 < a.size()) {
        if (a[i + 1] == '%') out += '%';
        ++i;  // other field codes are dropped
      } else {
        out += a[i];
      }
    }
    args.push_back(out);
  }
  return args;
}

static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
static bool inAlphabet(char c) { return kAlphabet.find(c) != std::string_view::npos; }

std::optional<std::string> OrderKeyBefore(std::string_view first) {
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

std::optional<std::string> OrderKeyAfter(std::string_view last) {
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

}  // namespace xdg

namespace {

constexpr std::string_view kSuffix = ".desktop";
constexpr const char* kTargetKey = "X-Lumarel-Target";

struct DesktopFile {
  std::string name, exec, tryExec, target;
  bool hasTarget = false;
  bool hidden = false;
};

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string stemOf(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.size() - kSuffix.size()));
}

// The [Desktop Entry] group's keys that matter here.
DesktopFile parseDesktopFile(const std::string& text) {
  DesktopFile d;
  bool inMain = false;
  for (const auto& rawLine : fw::Split(text, "\n")) {
    std::string_view line = rawLine;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inMain = line == "[Desktop Entry]";
      continue;
    }
    if (!inMain) continue;
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string key = fw::Trim(line.substr(0, eq));
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && (value[0] == ' ' || value[0] == '\t')) value.remove_prefix(1);
    if (key == "Name")
      d.name = xdg::UnescapeValue(value);
    else if (key == "Exec")
      d.exec = xdg::UnescapeValue(value);
    else if (key == "TryExec")
      d.tryExec = xdg::UnescapeValue(value);
    else if (key == kTargetKey)
      d.target = xdg::UnescapeValue(value), d.hasTarget = true;
    else if (key == "Hidden")
      d.hidden = xdg::UnescapeValue(value) == "true";
  }
  return d;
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

// The program that runs the target: a bundle folder "<Name>.app" runs "<Name>.app/<Name>".
std::string programFor(const fw::FolderItem& file) {
  std::string name = file.Name();
  if (file.IsFolder() && endsWith(name, ".app") && name.size() > 4)
    return file.Child(name.substr(0, name.size() - 4)).NativePath();
  return file.NativePath();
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
    for (const auto& n : names) {
      DesktopFile d;
      try {
        d = parseDesktopFile(fw::ReadAllText(folder_.Child(n)));
      } catch (const fw::IOException&) {
        // An unreadable entry is still an entry, with no name.
      }
      if (d.hidden) continue;
      out.push_back({n, d.name, xdg::ExecTargetOf(d.tryExec, d.exec).withArguments});
    }
    error_ = 0;
    return out;
  }

  std::optional<fw::FolderItem> Resolve(const LoginItemEntry& entry) override {
    if (!validId(entry.id)) {
      error_ = EINVAL;
      return std::nullopt;
    }
    DesktopFile d;
    try {
      d = parseDesktopFile(fw::ReadAllText(folder_.Child(entry.id)));
    } catch (const fw::IOException& e) {
      error_ = e.ErrorNumber() > 0 ? e.ErrorNumber() : EIO;
      return std::nullopt;
    }
    error_ = 0;
    if (d.hasTarget && !d.target.empty()) return fw::FolderItem(d.target);
    std::optional<std::string> file = xdg::ProgramFile(xdg::ExecTargetOf(d.tryExec, d.exec).program);
    if (!file) return std::nullopt;
    return fw::FolderItem(*file);
  }

  std::optional<LoginItemEntry> InsertFile(LoginItemPosition where, const std::string& displayName,
                                           const fw::FolderItem& file) override {
    const std::string& target = file.NativePath();
    if (target.empty() || target[0] != '/') {
      error_ = EINVAL;
      return std::nullopt;
    }
    try {
      folder_.CreateFolder();
    } catch (const fw::IOException& e) {
      error_ = e.ErrorNumber() > 0 ? e.ErrorNumber() : EIO;
      return std::nullopt;
    }
    std::string text = "[Desktop Entry]\nType=Application\nName=" + xdg::EscapeValue(displayName) +
                       "\nExec=" + xdg::EscapeValue(xdg::QuoteExecProgram(programFor(file))) + "\n" + kTargetKey + "=" +
                       xdg::EscapeValue(target) + "\n";
    std::string tmp;
    if (int err = writeTemporary(text, tmp)) {
      error_ = err;
      return std::nullopt;
    }
    std::string slug = slugOf(displayName);
    // Another writer may take the chosen name between the listing and the link: try again.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::vector<std::string> names;
      if (!listFiles(names)) break;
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
      if (::link(tmp.c_str(), folder_.Child(name).NativePath().c_str()) == 0) {
        ::unlink(tmp.c_str());
        error_ = 0;
        return LoginItemEntry{name, displayName};
      }
      if (errno != EEXIST) {
        error_ = errno;
        break;
      }
      error_ = EEXIST;
    }
    ::unlink(tmp.c_str());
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
  // The .desktop files of the folder sorted by stem (byte order).
  // Entries marked Hidden are listed too: their names still take part in the order.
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

  // Writes the text to a new hidden temporary file in the folder, flushed and closed.
  // Returns 0 or an error number.
  int writeTemporary(const std::string& text, std::string& tmp) {
    tmp = folder_.Child(".lumarel-entry.XXXXXX").NativePath();
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return errno;
    int err = 0;
    if (::fchmod(fd, 0644) != 0) err = errno;
    size_t done = 0;
    while (!err && done < text.size()) {
      ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
      } else {
        done += static_cast<size_t>(n);
      }
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlink(tmp.c_str());
    return err;
  }

  fw::FolderItem folder_;
  int error_ = 0;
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
