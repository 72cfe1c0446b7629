#pragma once
// The rules of the editor that need no window: the kinds of file a set takes, how an item
// is named and identified, and the default name of a new set.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace editor {

// The extension of a file name: the text after its last ".", lower-cased; the whole name
// when it has no "." and "" when it ends in ".".
std::string FileExtension(const std::string& fileName);
// The type label of an accepted extension ("app", "sh", "scpt"); nothing for any other.
std::optional<std::string> TypeLabelForExtension(const std::string& extension);
// The name an item shows: an application's name without ".app" (any letter case), any
// other file's whole name.
std::string ItemDisplayName(const std::string& fileName);
// The path that identifies an item: the native path with every blank written as
// backslash + blank.
std::string EscapePath(const std::string& nativePath);

// The default name of a new set: `prefix` followed by the first number from 0 to 999 that
// gives a name equal to none of `listed` (ignoring letter case), and that number; when all
// are taken, `prefix` followed by `clockReading()`'s text, and 1000.
struct DefaultSetName {
  std::string name;
  int64_t number;
};
DefaultSetName ChooseDefaultSetName(const std::string& prefix, const std::vector<std::string>& listed,
                                    const std::function<std::string()>& clockReading);

}  // namespace editor
