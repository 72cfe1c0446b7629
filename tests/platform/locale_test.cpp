// The Linux locale service reads the messages locale from the environment in the C
// library's order: LC_ALL, LC_MESSAGES, LANG; an empty variable counts as unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Locale.h"
#include "platform/Service.h"

namespace {

// Sets (or unsets) the three variables for one case and restores them afterwards.
class ScopedLocaleEnv {
 public:
  ScopedLocaleEnv(const char* all, const char* messages, const char* lang) {
    Save("LC_ALL", all);
    Save("LC_MESSAGES", messages);
    Save("LANG", lang);
  }
  ~ScopedLocaleEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  void Save(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct EnvCase {
  const char* all;
  const char* messages;
  const char* lang;
  const char* expected;
};

TEST(LinuxLocale, FirstNonEmptyOfLcAllLcMessagesLang) {
  const EnvCase cases[] = {
      {"fr_FR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"},
      {nullptr, "fr_CA.UTF-8", "en_US.UTF-8", "fr_CA.UTF-8"},
      {"", "fr_CA.UTF-8", "en_US.UTF-8", "fr_CA.UTF-8"},
      {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
      {"", "", "de_DE", "de_DE"},
      {nullptr, nullptr, nullptr, ""},
      {"", "", "", ""},
  };
  auto service = platform::CreateLinux<platform::Locale>();
  for (const auto& c : cases) {
    ScopedLocaleEnv env(c.all, c.messages, c.lang);
    EXPECT_EQ(service->GlobalLocale(), c.expected)
        << "LC_ALL=" << (c.all ? c.all : "(unset)") << " LC_MESSAGES=" << (c.messages ? c.messages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
