// Desktop entries through GLib's GIO (GDesktopAppInfo), the library the desktop's own menus
// use: it checks Type, TryExec and the Exec program, parses Exec, expands its field codes,
// honours Path and Terminal, and starts the program without a shell.
//
// GIO is opened on first use, not linked: the launcher loads it only when a set holds a
// desktop entry, so its start-up does not pay for loading GIO and the libraries it needs.
#include "platform/DesktopEntries.h"

#include <dlfcn.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "fw/Text.h"
#include "platform/ProgramFiles.h"
#include "platform/Service.h"

namespace platform {

namespace {

constexpr std::string_view kEntrySuffix = ".desktop";

// The few GIO and GLib functions used here, looked up in the GIO library once it is open.
struct Gio {
  decltype(&::g_free) free = nullptr;
  decltype(&::g_error_free) error_free = nullptr;
  decltype(&::g_object_unref) object_unref = nullptr;
  decltype(&::g_key_file_new) key_file_new = nullptr;
  decltype(&::g_key_file_free) key_file_free = nullptr;
  decltype(&::g_key_file_load_from_file) key_file_load_from_file = nullptr;
  decltype(&::g_key_file_get_string) key_file_get_string = nullptr;
  decltype(&::g_key_file_get_locale_string) key_file_get_locale_string = nullptr;
  decltype(&::g_desktop_app_info_new_from_filename) desktop_app_info_new_from_filename = nullptr;
  decltype(&::g_desktop_app_info_get_is_hidden) desktop_app_info_get_is_hidden = nullptr;
  decltype(&::g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager = nullptr;
  decltype(&::g_app_info_get_name) app_info_get_name = nullptr;
  decltype(&::g_app_info_get_executable) app_info_get_executable = nullptr;
};

template <class F>
bool Find(void* library, const char* symbol, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, symbol));
  return function != nullptr;
}

// The GIO functions, or nullptr when the library cannot be opened (`problem` then says why).
const Gio* OpenGio(std::string* problem) {
  static std::once_flag once;
  static std::unique_ptr<Gio> gio;
  static std::string why;
  std::call_once(once, [] {
    // The library stays open for the rest of the run: GIO's types cannot be unloaded.
    void* library = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* e = ::dlerror();
      why = e ? e : "libgio-2.0.so.0 cannot be opened";
      return;
    }
    auto g = std::make_unique<Gio>();
    bool all = Find(library, "g_free", g->free) && Find(library, "g_error_free", g->error_free) &&
               Find(library, "g_object_unref", g->object_unref) && Find(library, "g_key_file_new", g->key_file_new) &&
               Find(library, "g_key_file_free", g->key_file_free) &&
               Find(library, "g_key_file_load_from_file", g->key_file_load_from_file) &&
               Find(library, "g_key_file_get_string", g->key_file_get_string) &&
               Find(library, "g_key_file_get_locale_string", g->key_file_get_locale_string) &&
               Find(library, "g_desktop_app_info_new_from_filename", g->desktop_app_info_new_from_filename) &&
               Find(library, "g_desktop_app_info_get_is_hidden", g->desktop_app_info_get_is_hidden) &&
               Find(library, "g_desktop_app_info_launch_uris_as_manager", g->desktop_app_info_launch_uris_as_manager) &&
               Find(library, "g_app_info_get_name", g->app_info_get_name) &&
               Find(library, "g_app_info_get_executable", g->app_info_get_executable);
    if (!all) {
      why = "libgio-2.0.so.0 lacks a function this program needs";
      return;
    }
    gio = std::move(g);
  });
  if (!gio && problem) *problem = why;
  return gio.get();
}

// An entry as the application interface it implements (the same object; a plain cast keeps
// GObject's type functions, which would need GIO linked, out of this file).
GAppInfo* AsAppInfo(GDesktopAppInfo* info) { return reinterpret_cast<GAppInfo*>(info); }

// The file name without ".desktop" (any letter case).
std::string BareName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (HasDesktopEntryName(name)) name.resize(name.size() - kEntrySuffix.size());
  return name;
}

// A loaded entry, released with the object.
class AppInfo {
 public:
  AppInfo(const Gio& gio, GDesktopAppInfo* info) : gio_(gio), info_(info) {}
  ~AppInfo() {
    if (info_) gio_.object_unref(info_);
  }
  AppInfo(const AppInfo&) = delete;
  AppInfo& operator=(const AppInfo&) = delete;
  GDesktopAppInfo* get() const { return info_; }

 private:
  const Gio& gio_;
  GDesktopAppInfo* info_;
};

// Loads the entry at `path` when it is an application that can run; otherwise nothing, and
// `problem` says why.
std::unique_ptr<AppInfo> LoadApplication(const Gio& gio, const std::string& path, std::string* problem,
                                         DesktopEntryProblem* kind = nullptr) {
  DesktopEntryProblem ignored;
  if (!kind) kind = &ignored;
  if (!IsRegularFile(path)) {
    *kind = DesktopEntryProblem::kUnreadable;
    *problem = "The file " + Quoted(path) + " does not exist.";
    return nullptr;
  }
  // Refused here: a file that is no desktop entry, of another Type than Application, whose
  // TryExec or Exec program is not installed.
  auto info = std::make_unique<AppInfo>(gio, gio.desktop_app_info_new_from_filename(path.c_str()));
  const char* executable = info->get() ? gio.app_info_get_executable(AsAppInfo(info->get())) : nullptr;
  if (!info->get() || !executable || !*executable) {
    *kind = DesktopEntryProblem::kNotApplication;
    *problem = "The file " + Quoted(path) + " is not an application that can be started.";
    return nullptr;
  }
  // Hidden means the entry was deleted.
  if (gio.desktop_app_info_get_is_hidden(info->get())) {
    *kind = DesktopEntryProblem::kHidden;
    *problem = "The application " + Quoted(path) + " is hidden (deleted).";
    return nullptr;
  }
  return info;
}

// The text of a key of the entry's group, in `language` when it is not empty.
std::string EntryText(const Gio& gio, GKeyFile* file, const char* key, const std::string& language) {
  gchar* value = language.empty()
                     ? gio.key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, key, nullptr)
                     : gio.key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, key, language.c_str(), nullptr);
  std::string text = value ? value : "";
  gio.free(value);
  return text;
}

// Runs in the started program before its own code: a session of its own, so that it does
// not end with the caller's terminal or process group.
void ChildSetup(gpointer) { ::setsid(); }

class LinuxDesktopEntryService : public DesktopEntryService {
 public:
  std::optional<DesktopApplicationEntry> ReadApplicationEntry(const std::string& path,
                                                              const std::string& language,
                                                              DesktopEntryProblem* kind = nullptr) override {
    std::string problem;
    const Gio* gio = OpenGio(&problem);
    if (kind) *kind = DesktopEntryProblem::kUnreadable;
    std::unique_ptr<AppInfo> info = gio ? LoadApplication(*gio, path, &problem, kind) : nullptr;
    if (!info) return std::nullopt;
    if (kind) *kind = DesktopEntryProblem::kNone;
    DesktopApplicationEntry entry;
    entry.program = gio->app_info_get_executable(AsAppInfo(info->get()));
    GKeyFile* file = gio->key_file_new();
    if (gio->key_file_load_from_file(file, path.c_str(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr)) {
      entry.name = EntryText(*gio, file, G_KEY_FILE_DESKTOP_KEY_NAME, language);
      entry.icon = EntryText(*gio, file, G_KEY_FILE_DESKTOP_KEY_ICON, "");
    }
    gio->key_file_free(file);
    if (entry.name.empty()) entry.name = BareName(path);
    return entry;
  }

  LaunchOutcome Launch(const std::string& path) override {
    LaunchOutcome outcome;
    std::string problem;
    const Gio* gio = OpenGio(&problem);
    std::unique_ptr<AppInfo> info = gio ? LoadApplication(*gio, path, &problem) : nullptr;
    if (!info) {
      outcome.error = LaunchError{problem};
      return outcome;
    }
    const char* label = gio->app_info_get_name(AsAppInfo(info->get()));
    std::string name = label && *label ? label : BareName(path);
    // Without DO_NOT_REAP_CHILD, GLib starts the program through an intermediate child that
    // it waits for: the program is nobody's child here and leaves no zombie. Standard input
    // comes from /dev/null and our other descriptors are closed.
    GError* error = nullptr;
    if (!gio->desktop_app_info_launch_uris_as_manager(info->get(), nullptr, nullptr, G_SPAWN_SEARCH_PATH, ChildSetup,
                                                      nullptr, nullptr, nullptr, &error)) {
      std::string why = error && error->message ? error->message : "unknown error";
      if (error) gio->error_free(error);
      outcome.error = LaunchError{"The application " + Quoted(name) + " could not be launched (" + why + ")."};
      return outcome;
    }
    outcome.application = RunningApplication{name};
    return outcome;
  }
};

}  // namespace

bool HasDesktopEntryName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  return name.size() > kEntrySuffix.size() &&
         fw::EqualsIgnoreCase(name.substr(name.size() - kEntrySuffix.size()), kEntrySuffix);
}

template <>
std::unique_ptr<DesktopEntryService> CreateLinux<DesktopEntryService>() {
  return std::make_unique<LinuxDesktopEntryService>();
}

}  // namespace platform
