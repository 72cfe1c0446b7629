#pragma once
// The file rules of starting a program, one definition for every caller: the process start,
// the application test, the launch plans, the desktop and autostart entries, the launcher.
#include <optional>
#include <string>

namespace platform {

// A regular file, once links are followed.
bool IsRegularFile(const std::string& path);

// A regular file (links followed) that this process may execute.
bool IsExecutableFile(const std::string& path);

// The file that `program` runs, found as execvp finds it: a name holding a slash names that
// file; a bare name is looked up in each folder of PATH in turn (/bin:/usr/bin when PATH is
// unset), where an empty entry stands for the working folder and a relative entry for a folder
// below it. The first executable file found, as an absolute path; nothing when there is none.
std::optional<std::string> FindProgram(const std::string& program);

// A name or a path as messages quote it: “text”.
std::string Quoted(const std::string& text);

}  // namespace platform
