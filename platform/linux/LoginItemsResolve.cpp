// Resolving an autostart entry to the file it opens: TryExec= first, else the program of
// Exec=; a bare name is looked up in PATH, and the executable of a bundle stands for the
// bundle.
#include <unistd.h>

#include <cstdlib>

#include "LoginItemsXdg.h"
#include "fw/Files.h"
#include "fw/Text.h"

namespace platform::xdg {

namespace {

constexpr std::string_view kBundleSuffix = ".app";

std::optional<std::string> FindInPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  for (const auto& dir : fw::Split(path, ":")) {
    if (dir.empty() || dir[0] != '/') continue;  // a relative PATH entry depends on where we run
    fw::FolderItem candidate = fw::FolderItem(dir).Child(program);
    if (::access(candidate.NativePath().c_str(), X_OK) == 0 && !candidate.IsFolder()) return candidate.NativePath();
  }
  return std::nullopt;
}

// "<dir>/Name.app/Name" gives "<dir>/Name.app"; any other path stays.
std::string BundleOf(const std::string& programPath) {
  fw::FolderItem program(programPath);
  fw::FolderItem parent = program.Parent();
  std::string bundleName = parent.Name();
  if (bundleName.size() <= kBundleSuffix.size()) return programPath;
  std::string_view suffix = std::string_view(bundleName).substr(bundleName.size() - kBundleSuffix.size());
  if (!fw::EqualsIgnoreCase(suffix, kBundleSuffix)) return programPath;
  if (bundleName.substr(0, bundleName.size() - kBundleSuffix.size()) != program.Name()) return programPath;
  return parent.NativePath();
}

}  // namespace

ExecTarget ExecTargetOf(std::string_view tryExec, std::string_view exec) {
  ExecTarget target;
  std::optional<std::vector<std::string>> args = SplitExec(exec);
  if (!args) {
    target.withArguments = true;
  } else {
    target.withArguments = args->size() > 1;
    if (!args->empty()) target.program = (*args)[0];
  }
  std::string tried = fw::Trim(tryExec);
  if (!tried.empty()) target.program = tried;
  return target;
}

std::optional<std::string> ProgramFile(const std::string& program) {
  if (program.empty()) return std::nullopt;
  std::optional<std::string> file;
  if (program[0] == '/')
    file = program;
  else if (program.find('/') == std::string::npos)
    file = FindInPath(program);
  if (!file) return std::nullopt;
  return BundleOf(*file);
}

}  // namespace platform::xdg
