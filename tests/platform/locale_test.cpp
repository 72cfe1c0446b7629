// The Linux locale service reads the messages locale from the environment in the C
// library's order: LC_ALL, LC_MESSAGES, LANG; an empty variable counts as unset.
#include <gtest/gtest.h>

#include "ScopedEnv.h"
#include "platform/Locale.h"
#include "platform/Service.h"

namespace {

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
    ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
    EXPECT_EQ(service->GlobalLocale(), c.expected)
        << "LC_ALL=" << (c.all ? c.all : "(unset)") << " LC_MESSAGES=" << (c.messages ? c.messages : "(unset)")
        << " LANG=" << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
