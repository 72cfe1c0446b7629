/*
 * Reads, judges, expands and writes desktop entries by GLib's and GIO's rules, and finds the
 * default entry for a file or a URI. Parse turns an entry's text into plain values, which
 * SwitchedOn and ShownInCurrentDesktop then judge, while ExecArguments turns an Exec value into an
 * argument list. StartOfProgram and ProgramStartedInFolder are the two directions of one way to
 * write a path that holds a percent sign. Nothing is kept between calls, but the answers depend on
 * the environment, such as PATH and XDG_CURRENT_DESKTOP.
 */
#include "AutostartEntryGio.h"

#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "fw/Files.h"
#include "fw/Text.h"
#include "ProgramFiles.h"

namespace platform::gio {

namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
// DesktopEntryText writes this key and Parse reads it back, so entries already on disk lose their
// target if it is renamed.
constexpr const char* kTargetKey = "X-Lumarel-Target";
constexpr const char* kAutostartEnabledKey = "X-GNOME-Autostart-enabled";
constexpr const char* kNoFuseKey = "X-GIO-NoFuse";

// unique_ptr skips its deleter for null, so the result of a GIO call that failed can be held
// without a check first.
struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct KeyFileFree {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

struct GFreeText {
  void operator()(gchar* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeText>;

// Null when the text is no key file or lacks the desktop entry group. Without KEEP_TRANSLATIONS,
// GLib drops the names in languages other than the session's, and Parse could not answer for a
// language given by its caller.
KeyFile LoadKeyFile(const std::string& text) {
  KeyFile kf(g_key_file_new());
  if (!g_key_file_load_from_data(kf.get(), text.data(), text.size(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
    return nullptr;
  if (!g_key_file_has_group(kf.get(), kGroup)) return nullptr;
  return kf;
}

// The value as a string (escapes undone); nothing when missing or not UTF-8.
std::optional<std::string> StringOf(GKeyFile* kf, const char* key) {
  GText value(g_key_file_get_string(kf, kGroup, key, nullptr));
  if (!value) return std::nullopt;
  return std::string(value.get());
}

// GLib answers FALSE both for a real false and for a missing or malformed value; only the error
// tells them apart. That matters where the fallback is true: an entry without the autostart key
// counts as enabled.
bool BooleanOf(GKeyFile* kf, const char* key, bool fallback) {
  GError* error = nullptr;
  gboolean value = g_key_file_get_boolean(kf, kGroup, key, &error);
  if (error) {
    g_error_free(error);
    return fallback;
  }
  return value;
}

// Sets present to whether GLib gave a list at all, since an empty result alone does not tell a
// missing key from a list with no items.
std::vector<std::string> ListOf(GKeyFile* kf, const char* key, bool* present) {
  std::vector<std::string> out;
  gsize length = 0;
  gchar** values = g_key_file_get_string_list(kf, kGroup, key, &length, nullptr);
  *present = values != nullptr;
  if (!values) return out;
  for (gsize i = 0; i < length; ++i) out.emplace_back(values[i]);
  g_strfreev(values);
  return out;
}

std::string ShellQuote(const std::string& text) {
  GText quoted(g_shell_quote(text.c_str()));
  return quoted.get();
}

}  // namespace

namespace {

// The entry's keys; `language` null asks for the session's languages.
DesktopEntry Parse(const std::string& text, const char* language) {
  // Text that cannot be loaded gives a default entry, so parsed must be tested before the other
  // fields mean anything.
  DesktopEntry e;
  KeyFile kf = LoadKeyFile(text);
  if (!kf) return e;
  e.parsed = true;
  e.type = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_TYPE).value_or("");
  e.name = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_NAME).value_or("");
  // An empty language asks for the untranslated name. Otherwise GLib tries the language's variants
  // and then the plain key: for fr_CA, Name[fr_CA], Name[fr], Name.
  if (language && !*language) {
    e.localizedName = e.name;
  } else {
    GText localized(g_key_file_get_locale_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, language, nullptr));
    e.localizedName = localized ? localized.get() : e.name;
  }
  e.exec = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_EXEC);
  e.tryExec = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
  if (e.tryExec && !e.tryExec->empty()) {
    GText found(g_find_program_in_path(e.tryExec->c_str()));
    e.tryExecInstalled = found != nullptr;
  }
  e.target = StringOf(kf.get(), kTargetKey);
  e.path = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_PATH).value_or("");
  e.icon = StringOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_ICON).value_or("");
  e.terminal = BooleanOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_TERMINAL, false);
  e.noFuse = BooleanOf(kf.get(), kNoFuseKey, false);
  e.hidden = BooleanOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN, false);
  e.autostartDisabled = !BooleanOf(kf.get(), kAutostartEnabledKey, true);
  // Only fills ListOf's parameter: for NotShowIn, a missing key and an empty list mean the same.
  bool present = false;
  e.onlyShowIn = ListOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN, &e.hasOnlyShowIn);
  e.notShowIn = ListOf(kf.get(), G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN, &present);
  // GIO itself is asked whether it would take the entry; it refuses, for example, a type other
  // than Application or a program that is not installed. The object serves for that answer only
  // and is released at once.
  GDesktopAppInfo* info = g_desktop_app_info_new_from_keyfile(kf.get());
  e.startable = info != nullptr;
  if (info) g_object_unref(info);
  return e;
}

}  // namespace

DesktopEntry ParseDesktopEntry(const std::string& text) { return Parse(text, nullptr); }

DesktopEntry ParseDesktopEntry(const std::string& text, const std::string& language) {
  return Parse(text, language.c_str());
}

DesktopEntry ReadDesktopEntryFile(const std::string& path) {
  try {
    return ParseDesktopEntry(fw::ReadAllText(fw::FolderItem(path), kMaxEntryFileSize));
  } catch (const fw::IOException&) {
    // A file that cannot be read gives the same default entry as text that cannot be parsed.
    return {};
  }
}

// The desktops in the variable are tried in order, and the first one that either list names
// decides. With ubuntu:GNOME and OnlyShowIn=GNOME, ubuntu matches nothing and GNOME shows the
// entry. A desktop named in both lists is shown, as OnlyShowIn is looked at first. When none
// matches, or the variable is unset, the entry is shown unless it has an OnlyShowIn key.
bool ShownInCurrentDesktop(const DesktopEntry& entry) {
  const char* current = std::getenv("XDG_CURRENT_DESKTOP");
  if (current) {
    for (const auto& desktop : fw::Split(current, ":")) {
      if (desktop.empty()) continue;
      for (const auto& d : entry.onlyShowIn)
        if (d == desktop) return true;
      for (const auto& d : entry.notShowIn)
        if (d == desktop) return false;
    }
  }
  return !entry.hasOnlyShowIn;
}

// Whether the program is installed plays no part here; tryExecInstalled and startable answer that.
bool SwitchedOn(const DesktopEntry& entry) {
  return !entry.hidden && !entry.autostartDisabled && ShownInCurrentDesktop(entry);
}

namespace {

// What GIO puts for one field code and the URI: the URI itself (u), or the path of the file it
// names (f), the path's folder (d) or its last name (n), shell-quoted; nothing when the URI
// names no local file.
std::optional<std::string> ExpandOne(char code, const std::string& uri) {
  if (code == 'u' || code == 'U') return ShellQuote(uri);
  GObjectPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
  GText path(g_file_get_path(file.get()));
  if (!path) return std::nullopt;
  switch (code) {
    case 'f':
    case 'F': return ShellQuote(path.get());
    case 'd':
    case 'D': {
      GText folder(g_path_get_dirname(path.get()));
      return ShellQuote(folder.get());
    }
    // Only n and N get here, because callers pass no code but the eight for files and URIs.
    default: {
      GText name(g_path_get_basename(path.get()));
      return ShellQuote(name.get());
    }
  }
}

// A file or URI field code, as GIO expands it for the URI: %u and %U give the file's path when
// the entry allows, unless the URI has an anchor.
std::optional<std::string> ExpandUri(char code, const std::string& uri, bool noFuse) {
  const bool asPath = !noFuse && (code == 'u' || code == 'U') && uri.find('#') == std::string::npos;
  if (asPath)
    if (std::optional<std::string> path = ExpandOne(code == 'u' ? 'f' : 'F', uri)) return path;
  return ExpandOne(code, uri);
}

}  // namespace

std::optional<std::vector<std::string>> ExecArguments(const std::string& exec, const std::string& icon,
                                                      const std::string& name, const std::string& entryFile,
                                                      const std::string& uri, bool noFuse) {
  std::string line;
  // An empty URI counts as taken already, so the file codes give nothing and nothing is appended
  // at the end.
  bool uriTaken = uri.empty();
  for (size_t i = 0; i < exec.size(); ++i) {
    // A percent sign that ends the text starts no code and is kept as it stands.
    if (exec[i] != '%' || i + 1 == exec.size()) {
      line += exec[i];
      continue;
    }
    switch (char code = exec[++i]) {
      case '%': line += '%'; break;
      case 'i':
        if (!icon.empty()) line += "--icon " + ShellQuote(icon);
        break;
      case 'c':
        if (!name.empty()) line += ShellQuote(name);
        break;
      case 'k':
        if (!entryFile.empty()) line += ShellQuote(entryFile);
        break;
      case 'u':
      case 'f':
      case 'd':
      case 'n':
      case 'U':
      case 'F':
      case 'D':
      case 'N':
        // The one URI goes to the first code that takes files; the later ones give nothing.
        if (!uriTaken) {
          if (std::optional<std::string> expanded = ExpandUri(code, uri, noFuse)) line += *expanded;
          // Set even when the expansion gave nothing, so the URI is neither offered to a later
          // code nor appended.
          uriTaken = true;
        }
        break;
      default: break;  // the deprecated codes
    }
  }
  // No code took the URI: its file's path is appended, as GIO does.
  if (!uriTaken) {
    line += ' ';
    if (std::optional<std::string> path = ExpandOne('f', uri)) line += *path;
  }
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(line.c_str(), &argc, &argv, nullptr)) return std::nullopt;
  std::vector<std::string> out(argv, argv + argc);
  g_strfreev(argv);
  return out;
}

// The URI is escaped: a # in a file name becomes %23, so ExpandUri does not mistake it for an
// anchor.
std::string FileUri(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GText uri(g_file_get_uri(file.get()));
  return uri ? uri.get() : std::string();
}

namespace {

// The desktop entry file of an application GIO named; nothing for none, or for an application
// that is no desktop entry.
std::optional<std::string> EntryFileOf(GAppInfo* found) {
  // Takes over the caller's reference, null included. The file name below belongs to this object,
  // so it is copied before the object is released.
  GObjectPtr<GAppInfo> info(found);
  if (!info || !G_IS_DESKTOP_APP_INFO(info.get())) return std::nullopt;
  const char* file = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info.get()));
  if (!file) return std::nullopt;
  return std::string(file);
}

}  // namespace

std::optional<std::string> DefaultEntryForFile(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GObjectPtr<GFileInfo> info(
      g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return std::nullopt;
  const char* type = g_file_info_get_content_type(info.get());
  if (!type) return std::nullopt;
  // FALSE also accepts applications that take only local paths, not URIs.
  return EntryFileOf(g_app_info_get_default_for_type(type, FALSE));
}

std::optional<std::string> DefaultEntryForUri(const std::string& uri) {
  const char* scheme = g_uri_peek_scheme(uri.c_str());  // lower case, or null for no URI
  if (!scheme) return std::nullopt;
  return EntryFileOf(g_app_info_get_default_for_uri_scheme(scheme));
}

// Puts a backslash before the characters that stay special within double quotes: /opt/a$b becomes
// "/opt/a\$b". A percent sign is left alone; StartOfProgram passes only text that has none.
std::string QuoteExecProgram(const std::string& program) {
  std::string out = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

namespace {
// The command that runs a path relative to the folder an entry starts in.
constexpr const char* kRelativeStarter = "env";
// The slash makes env run the file below its working folder instead of searching PATH for a bare
// name.
constexpr const char* kRelativePrefix = "./";
}  // namespace

// A percent sign in Exec begins a field code, so the part of the path that holds one moves to the
// start folder. /opt/50%/bin/app becomes env "./bin/app" started in /opt/50%. The cut comes at the
// first slash after the last percent sign, which leaves none in the command.
std::optional<ProgramStart> StartOfProgram(const std::string& program) {
  if (program.empty() || program[0] != '/') return std::nullopt;
  const size_t lastPercent = program.rfind('%');
  if (lastPercent == std::string::npos) return ProgramStart{QuoteExecProgram(program), std::nullopt};
  const size_t folderEnd = program.find('/', lastPercent);
  if (folderEnd == std::string::npos) return std::nullopt;  // the file's own name holds "%"
  const std::string rest = program.substr(folderEnd + 1);
  // env would take an argument with an equals sign for a variable to set, not for the program.
  if (rest.empty() || rest.find('=') != std::string::npos) return std::nullopt;
  return ProgramStart{std::string(kRelativeStarter) + " " + QuoteExecProgram(kRelativePrefix + rest),
                      program.substr(0, folderEnd)};
}

// The reverse of StartOfProgram, on arguments already split: env and ./bin/app in /opt/50% give
// /opt/50%/bin/app. Any other shape gives nothing, so an ordinary command that uses env with more
// arguments is not mistaken for this form.
std::optional<std::string> ProgramStartedInFolder(const std::vector<std::string>& args, const std::string& folder) {
  if (args.size() != 2 || args[0] != kRelativeStarter || folder.empty() || folder[0] != '/') return std::nullopt;
  const std::string& relative = args[1];
  const std::string prefix = kRelativePrefix;
  if (relative.size() <= prefix.size() || relative.compare(0, prefix.size(), prefix) != 0 ||
      relative.find('=') != std::string::npos)
    return std::nullopt;
  return (folder.back() == '/' ? folder : folder + "/") + relative.substr(prefix.size());
}

// File names on Linux may hold bytes that are not UTF-8, and StringOf could not read such a value
// back, so the whole entry is refused. The check also refuses embedded null bytes, which would cut
// the text short at c_str below.
std::optional<std::string> DesktopEntryText(const EntryToWrite& entry) {
  auto utf8 = [](const std::string& s) { return g_utf8_validate(s.data(), s.size(), nullptr); };
  auto utf8Opt = [&](const std::optional<std::string>& s) { return !s || utf8(*s); };
  if (!utf8(entry.name) || !utf8(entry.exec) || !utf8Opt(entry.path) || !utf8Opt(entry.icon) || !utf8Opt(entry.target))
    return std::nullopt;
  for (const auto& [language, comment] : entry.comments)
    if (!utf8(language) || !utf8(comment)) return std::nullopt;

  KeyFile kf(g_key_file_new());
  g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, entry.name.c_str());
  for (const auto& [language, comment] : entry.comments) {
    if (language.empty())
      g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_COMMENT, comment.c_str());
    else
      g_key_file_set_locale_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_COMMENT, language.c_str(), comment.c_str());
  }
  // GLib adds the key file's own escaping here, doubling each backslash, so exec must come quoted
  // for Exec but not escaped for the file.
  g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, entry.exec.c_str());
  if (entry.path) g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_PATH, entry.path->c_str());
  if (entry.terminal) g_key_file_set_boolean(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, TRUE);
  if (entry.icon) g_key_file_set_string(kf.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, entry.icon->c_str());
  if (entry.target) g_key_file_set_string(kf.get(), kGroup, kTargetKey, entry.target->c_str());
  gsize length = 0;
  GText data(g_key_file_to_data(kf.get(), &length, nullptr));
  if (!data) return std::nullopt;
  return std::string(data.get(), length);
}

// The order is the preference: the first terminal found in PATH wins. The result is its path and
// the option that goes before the command to run in it.
std::optional<std::vector<std::string>> TerminalCommand() {
  static const struct {
    const char* program;
    const char* option;
  } kKnown[] = {{"gnome-terminal", "--"}, {"mate-terminal", "-x"}, {"xfce4-terminal", "-x"}, {"kgx", "-e"},
                {"tilix", "-e"},          {"konsole", "-e"},      {"nxterm", "-e"},         {"color-xterm", "-e"},
                {"rxvt", "-e"},           {"dtterm", "-e"},       {"xterm", "-e"}};
  for (const auto& terminal : kKnown)
    if (std::optional<std::string> found = platform::FindProgram(terminal.program))
      return std::vector<std::string>{*found, terminal.option};
  return std::nullopt;
}

// Lets GIO load the file from disk itself; it fails for an unreadable file and on the same grounds
// that make startable false.
bool GioLoadsFile(const std::string& path) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
  if (!info) return false;
  g_object_unref(info);
  return true;
}

}  // namespace platform::gio
