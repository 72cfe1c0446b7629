#pragma once
// The configuration file as both programs find it: its name in the Preferences folder, and
// the escaping of the item paths it stores (every blank preceded by a backslash).
#include <string>
#include <string_view>

namespace lumarel {

inline constexpr const char* kConfigurationFileName = "Lumarel.json";

// A native path as the file stores it: a backslash before every blank, nothing else changed.
inline std::string EscapePath(std::string_view nativePath) {
  std::string escaped;
  escaped.reserve(nativePath.size());
  for (char c : nativePath) {
    if (c == ' ') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// An escaped path back to a native path: every backslash followed by a blank becomes a
// blank, scanning left to right; other backslashes stay.
inline std::string UnescapePath(std::string_view escaped) {
  std::string path;
  path.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == ' ') ++i;
    path += escaped[i];
  }
  return path;
}

}  // namespace lumarel
