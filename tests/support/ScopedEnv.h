#pragma once
// Sets or unsets one environment variable for a scope; when the object goes, the variable
// gets its old value back, or is unset again if it had none.
//   ScopedEnv home("HOME", dir);                // set
//   ScopedEnv noProxy("https_proxy", nullptr);  // unset
//   ScopedPathPrefix path(bin);                 // bin searched first for programs
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

class ScopedEnv {
 public:
  // A null `value` unsets the variable.
  ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Put(name_, value ? std::optional<std::string>(value) : std::nullopt);
  }
  ScopedEnv(std::string name, const std::string& value) : ScopedEnv(std::move(name), value.c_str()) {}
  ~ScopedEnv() { Put(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Put(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  std::string name_;
  std::optional<std::string> old_;
};

// PATH with `folder` searched first (just `folder` when PATH was unset) for a scope.
class ScopedPathPrefix : public ScopedEnv {
 public:
  explicit ScopedPathPrefix(const std::string& folder) : ScopedEnv("PATH", With(folder)) {}

 private:
  static std::string With(const std::string& folder) {
    const char* old = std::getenv("PATH");
    return old ? folder + ":" + old : folder;
  }
};
