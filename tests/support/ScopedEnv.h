#pragma once
// Sets or unsets one environment variable for a scope; when the object goes, the variable
// gets its old value back, or is unset again if it had none.
//   ScopedEnv home("HOME", dir);                // set
//   ScopedEnv noProxy("https_proxy", nullptr);  // unset
//   ScopedPathPrefix path(bin);                 // bin searched first for programs
//   ScopedEnglishMessages english;              // the C library's and our messages in English
//   ScopedNoProxy noProxy;                      // no proxy from the caller's environment
#include <clocale>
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

// Messages in English whatever the caller's locale, for a test that reads messages of the C
// library or of a library that translates through it (gettext), or runs a program that writes
// them: this program's messages locale, which it took from the environment when it started,
// and the environment of what it reads or starts from now on (LC_ALL, which wins over
// LC_MESSAGES and LANG; LANGUAGE, a list of languages for translated messages, unset).
class ScopedEnglishMessages {
 public:
  ScopedEnglishMessages() : messages_(std::setlocale(LC_MESSAGES, nullptr)) { std::setlocale(LC_MESSAGES, "C.UTF-8"); }
  ~ScopedEnglishMessages() { std::setlocale(LC_MESSAGES, messages_.c_str()); }
  ScopedEnglishMessages(const ScopedEnglishMessages&) = delete;
  ScopedEnglishMessages& operator=(const ScopedEnglishMessages&) = delete;

 private:
  std::string messages_;
  ScopedEnv all_{"LC_ALL", "C.UTF-8"};
  ScopedEnv language_{"LANGUAGE", nullptr};
};

// No proxy from the caller's environment, in either spelling, for a test whose requests go to
// its own local servers or to an address that must fail as it is.
class ScopedNoProxy {
 private:
  ScopedEnv http_{"http_proxy", nullptr}, https_{"https_proxy", nullptr}, all_{"all_proxy", nullptr};
  ScopedEnv httpUpper_{"HTTP_PROXY", nullptr}, httpsUpper_{"HTTPS_PROXY", nullptr}, allUpper_{"ALL_PROXY", nullptr};
  ScopedEnv none_{"no_proxy", nullptr}, noneUpper_{"NO_PROXY", nullptr};
};
