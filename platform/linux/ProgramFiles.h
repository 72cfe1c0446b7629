#pragma once
// The file rules of starting a program on Linux, one definition for every caller in this
// folder: the process start, the application test, the launch plans, the opening of a file,
// the desktop and autostart entries and the login items.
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
// below it. The first executable file found, as an absolute path; nothing when there is none,
// and then `*error`, when asked for, is what execvp reports: EACCES when a file of that name
// is there but not executable (in some folder of PATH, for a bare name), else ENOENT.
std::optional<std::string> FindProgram(const std::string& program, int* error = nullptr);

// A name or a path as messages quote it: “text”.
std::string Quoted(const std::string& text);

}  // namespace platform
