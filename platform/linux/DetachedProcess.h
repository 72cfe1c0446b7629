#pragma once
// Starting a program that nobody waits for: the launcher's items, a file opened with its
// default application, a web address handed to the browser.
#include <string>
#include <vector>

namespace platform::linux_impl {

// Starts `program` with `arguments`, each one argument of the program (no shell), through a
// double fork in a session of its own with standard input from /dev/null: it leaves no zombie
// and outlives the caller. A bare program name is looked up in PATH. False when it could not
// start; `error` then says why.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr);

}  // namespace platform::linux_impl
