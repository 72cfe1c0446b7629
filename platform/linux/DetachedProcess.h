#pragma once
// Starting a program that nobody waits for: the launcher's items, a file opened with its
// default application, a desktop entry's program, a web address handed to the browser.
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
// False when it could not start; `error` then says why, in the run's language. How the program
// ends later is not told: it says nothing of whether the program did its work.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string* error = nullptr, const std::string& workingDirectory = {});

}  // namespace platform::linux_impl
