#pragma once
// The launcher as a file: the names of its program and bundle, and whether starting a file
// starts it. The Manager refuses such a file as an item (it would start the launcher again at
// every login), the launcher skips it, and the Manager tells the launcher's login items by it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace lumarel {

inline constexpr const char* kLauncherProgramName = "LMLauncher";
inline constexpr const char* kLauncherBundleName = "LMLauncher.app";

namespace launcher_identity_detail {

inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The last part of a path, trailing slashes left out.
inline std::string_view LastName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link followed; the path itself when that fails.
inline std::string Followed(const std::string& path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::canonical(path, error);
  return error ? path : real.string();
}

}  // namespace launcher_identity_detail

// Whether a file name is the launcher's program or bundle name. Letter case is ignored.
inline bool IsLauncherName(std::string_view name) {
  using launcher_identity_detail::EqualsIgnoringAsciiCase;
  return EqualsIgnoringAsciiCase(name, kLauncherProgramName) || EqualsIgnoringAsciiCase(name, kLauncherBundleName);
}

// The program a bundle path runs ("Name.app" runs "Name.app/Name"); nothing for a path that
// is no bundle. The callers pass the platform's one bundle rule.
using BundleProgramRule = std::optional<std::string> (*)(std::string_view path);

// Whether starting `path` starts the launcher: the file's name, or once its links are
// followed its real name, is the launcher's program or bundle (in its bundle or not, letter
// case ignored); or it is a bundle, also through a link, whose program is the launcher once
// its links are followed.
inline bool StartsTheLauncher(const std::string& path, BundleProgramRule bundleProgram) {
  using launcher_identity_detail::Followed;
  using launcher_identity_detail::LastName;
  if (path.empty()) return false;
  for (const std::string& candidate : {path, Followed(path)}) {
    if (IsLauncherName(LastName(candidate))) return true;
    // A bundle starts its program, which may be the launcher under another name.
    if (std::optional<std::string> program = bundleProgram(candidate))
      if (IsLauncherName(LastName(Followed(*program)))) return true;
  }
  return false;
}

// The program a desktop entry runs; nothing for a file that is no entry that can run. The
// callers pass the platform's reading of entries.
using EntryProgramRule = std::optional<std::string> (*)(const std::string& path);

// Whether starting the item at `path` starts the launcher: the file itself does
// (StartsTheLauncher), or it is a desktop entry whose program does. The Manager refuses such an
// item, and the launcher skips it.
inline bool ItemStartsTheLauncher(const std::string& path, BundleProgramRule bundleProgram,
                                  EntryProgramRule entryProgram) {
  if (StartsTheLauncher(path, bundleProgram)) return true;
  std::optional<std::string> program = entryProgram(path);
  return program && StartsTheLauncher(*program, bundleProgram);
}

}  // namespace lumarel
