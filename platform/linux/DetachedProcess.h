#pragma once
// Starting a program that nobody waits for: the launcher's items, a file opened with its
// default application, a desktop entry's program, a web address handed to the browser.
#include <functional>
#include <string>
#include <vector>

namespace platform::linux_impl {

// Starts `program` with `arguments`, each one argument of the program (no shell), through the
// C library's posix_spawn: in a session of its own, standard input from /dev/null, standard
// output and error shared with the caller, no other descriptor of the caller, every signal at
// its default and none blocked. A bare program name is found in PATH as execvp finds it
// (platform::FindProgram), and a file that the kernel cannot execute for want of a "#!" line
// runs through /bin/sh, as execvp runs it. A non-empty `workingDirectory` is the program's
// working folder. Returns once the program runs or could not be executed; it never waits for
// the program's end; the program is reaped soon after it ends, so no zombie stays behind. Sets no
// signal handler.
// False when it could not start; `error` then says why, in the run's language.
// When `ended` is given, it is called once the program has ended and was reaped, with its
// wait status, on the reaper's own thread (when no thread could be made, on the thread of a later
// start).
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* error = nullptr, const std::string& workingDirectory = {},
                   std::function<void(int status)> ended = {});

// An `ended` for StartDetached that calls `failed` when the program ended in failure (an
// exit status other than 0, or a signal), from the event loop of the Qt application's thread,
// where it may show a message; nothing when no Qt application runs.
std::function<void(int status)> ReportFailure(std::function<void()> failed);

}  // namespace platform::linux_impl
