/*
 * Finds the file that a program name stands for, much as a shell does. FindProgram builds the
 * candidate paths and returns the first that is an executable regular file, or else nothing and an
 * error number.
 */
#include "ProgramFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fw/Text.h"

namespace platform {

namespace {

// `path` made absolute against the working folder, as the kernel reads a relative path now.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  std::filesystem::path here = std::filesystem::current_path(ec);
  // When the working folder cannot be read, the path comes back as given, still relative.
  return ec ? path : (here / path).string();
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

std::optional<std::string> FindProgram(const std::string& program, int* error) {
  std::vector<std::string> candidates;
  if (program.find('/') != std::string::npos) {
    candidates.push_back(program);
  } else if (!program.empty()) {
    const char* path = std::getenv("PATH");
    // An empty PATH entry means the working folder, so the bare name becomes the candidate.
    for (const std::string& folder : fw::Split(path ? path : "/bin:/usr/bin", ":"))
      candidates.push_back(folder.empty() ? program : folder + "/" + program);
  }
  int notFound = ENOENT;
  for (const std::string& candidate : candidates) {
    if (IsExecutableFile(candidate)) return Absolute(candidate);
    struct stat st;
    // A candidate that exists but cannot be run, a folder included, turns the error into EACCES;
    // the search goes on, so a later match still wins.
    if (::stat(candidate.c_str(), &st) == 0) notFound = EACCES;
  }
  if (error) *error = notFound;
  return std::nullopt;
}

std::string Quoted(const std::string& text) { return "\u201C" + text + "\u201D"; }

}  // namespace platform
