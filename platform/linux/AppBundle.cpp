// The application bundle rule, by name alone: "<dir>/Name.app" runs "<dir>/Name.app/Name".
// Kept apart from the application test so that the launcher, which only needs this rule,
// links nothing of the desktop library.
#include <string>

#include "fw/Text.h"
#include "platform/Applications.h"

namespace platform {

namespace {

constexpr std::string_view kBundleSuffix = ".app";

std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "Name" for "Name.app" (any letter case); nothing for any other name.
std::optional<std::string_view> BundleStem(std::string_view name) {
  if (name.size() <= kBundleSuffix.size()) return std::nullopt;
  if (!fw::EqualsIgnoreCase(name.substr(name.size() - kBundleSuffix.size()), kBundleSuffix)) return std::nullopt;
  return name.substr(0, name.size() - kBundleSuffix.size());
}

}  // namespace

std::optional<std::string> BundleExecutable(std::string_view path) {
  std::string_view name = LastComponent(path);
  std::optional<std::string_view> stem = BundleStem(name);
  if (!stem || name == path) return std::nullopt;
  std::string folder(path);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + std::string(*stem);
}

std::optional<std::string> BundleOfExecutable(std::string_view programPath) {
  size_t slash = programPath.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  std::string_view program = programPath.substr(slash + 1);
  std::string_view bundle = programPath.substr(0, slash);
  std::optional<std::string_view> stem = BundleStem(LastComponent(bundle));
  if (!stem || *stem != program) return std::nullopt;
  return std::string(bundle);
}

std::string WithoutBundleSuffix(std::string_view fileName) {
  if (fileName.size() >= kBundleSuffix.size() &&
      fw::EqualsIgnoreCase(fileName.substr(fileName.size() - kBundleSuffix.size()), kBundleSuffix))
    return std::string(fileName.substr(0, fileName.size() - kBundleSuffix.size()));
  return std::string(fileName);
}

}  // namespace platform
