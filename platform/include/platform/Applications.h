#pragma once
// What the desktop counts as an application:
// - an application bundle, a folder "Name.app" (".app" in any letter case) holding its
//   executable "Name";
// - a desktop entry, a "*.desktop" file of type Application that the desktop would start (not
//   Hidden, its TryExec and Exec programs installed);
// - an executable program file that is not a script (an ELF binary).
// Scripts, documents and other folders are not applications.
#include <optional>
#include <string>
#include <string_view>

#include "fw/Files.h"

namespace platform {

// The bundle rule, by name alone (nothing is read): a path whose last component is "Name.app",
// with ".app" in any letter case and a name that is not empty, is a bundle, which runs
// "<path>/Name". Nothing for any other path.
std::optional<std::string> BundleExecutable(std::string_view path);
// The bundle whose executable `programPath` is ("<dir>/Name.app" for "<dir>/Name.app/Name");
// nothing when it is no bundle's executable.
std::optional<std::string> BundleOfExecutable(std::string_view programPath);
// A file name without a final ".app" in any letter case; other names as they are.
std::string WithoutBundleSuffix(std::string_view fileName);

// Whether `file` is an application; links are followed. False when it cannot be read.
bool IsApplication(const fw::FolderItem& file);

// The name an application shows in `language` ("fr", "en"): a bundle's name without ".app",
// a desktop entry's Name in that language (else its Name, else its file name without
// ".desktop"), any other file's name.
std::string ApplicationDisplayName(const fw::FolderItem& file, const std::string& language);

}  // namespace platform
