#pragma once
// Starting a program that nobody waits for: the launcher's items, a file opened with its
// default application, a web address handed to the browser.
#include <string>
#include <vector>

namespace platform::linux_impl {

// Starts `program` with `arguments`, each one argument of the program (no shell), with
// posix_spawn (the calling process is not copied): in a session of its own, standard input
// from /dev/null, standard output and error shared with the caller, no other descriptor of
// the caller, the signal mask empty and SIGPIPE at its default. A bare program name is
// looked up in PATH. The call returns as soon as the program runs (or could not be
// executed); it never waits for the program's end, and a background thread reaps it once
// it ends, so no zombie stays behind. False when it could not start; `error` then says why.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);

}  // namespace platform::linux_impl
