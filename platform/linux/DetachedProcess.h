#pragma once
// Starting a program that nobody waits for: the launcher's items, a file opened with its
// default application, a web address handed to the browser.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::linux_impl {

// Starts `program` with `arguments`, each one argument of the program (no shell), without
// copying the calling process (a vfork-style clone that shares our memory until the exec):
// in a session of its own, standard input from /dev/null, standard output and error shared
// with the caller, no other descriptor of the caller, the signal mask empty, SIGPIPE and every
// signal we handle at their default (ignored ones stay ignored). A bare program name is
// looked up in PATH, as execvp does. The call returns as soon as the program runs (or could not be
// executed); it never waits for the program's end, and a background thread reaps it once
// it ends, so no zombie stays behind. False when it could not start; `error` then says why.
// A non-empty `workingDirectory` is the program's working folder; one that cannot be entered
// fails the start.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments, std::string* error = nullptr,
                   const std::string& workingDirectory = {});

// A program being started as StartDetached starts it. Finish() waits until it runs or could
// not be executed; meanwhile the caller may start others, each of which is started (created)
// in the order of the calls.
class DetachedStart {
 public:
  struct Child;  // what the started copy reads until it has executed the program

  ~DetachedStart();  // finishes first
  DetachedStart(const DetachedStart&) = delete;
  DetachedStart& operator=(const DetachedStart&) = delete;

  // True once the program runs; false when it could not be started, `error` then says why.
  // Later calls give the same answer.
  bool Finish(std::string* error = nullptr);

 private:
  friend std::unique_ptr<DetachedStart> BeginDetached(const std::string&, const std::vector<std::string>&,
                                                      const std::string&);
  explicit DetachedStart(std::string failure);
  DetachedStart(std::unique_ptr<Child> child, pid_t pid, int pidfd);

  std::unique_ptr<Child> child_;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool finished_ = false;
  bool started_ = false;
  std::string failure_;
};

// Starts `program` as StartDetached does, without waiting for it to be executed.
std::unique_ptr<DetachedStart> BeginDetached(const std::string& program, const std::vector<std::string>& arguments,
                                             const std::string& workingDirectory = {});

}  // namespace platform::linux_impl
