#include "editor/ItemRules.h"

#include "fw/Text.h"
#include "platform/Applications.h"

namespace editor {

std::string FileExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  return fw::Lowercase(dot == std::string::npos ? fileName : fileName.substr(dot + 1));
}

std::optional<std::string> TypeLabelForExtension(const std::string& extension) {
  std::string e = fw::Lowercase(extension);
  if (e == "app") return "Application";
  if (e == "sh") return "Script Shell";
  if (e == "scpt") return "AppleScript";
  return std::nullopt;
}

std::string ItemDisplayName(const std::string& fileName) { return platform::WithoutBundleSuffix(fileName); }

std::string EscapePath(const std::string& nativePath) {
  std::string escaped;
  escaped.reserve(nativePath.size());
  for (char c : nativePath) {
    if (c == ' ') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

DefaultSetName ChooseDefaultSetName(const std::string& prefix, const std::vector<std::string>& listed,
                                    const std::function<std::string()>& clockReading) {
  for (int64_t n = 0; n <= 999; ++n) {
    std::string candidate = prefix + fw::Str(n);
    bool taken = false;
    for (const std::string& name : listed)
      if (fw::EqualsIgnoreCase(name, candidate)) {
        taken = true;
        break;
      }
    if (!taken) return {candidate, n};
  }
  return {prefix + clockReading(), 1000};
}

}  // namespace editor
