// The launcher and the Manager read the same bytes of a configuration file the same way:
// what one refuses the other refuses, and what both read gives the same sets in the same
// order. Otherwise the launcher would run sets that the Manager shows as empty and
// overwrites at its next save.
#include <gtest/gtest.h>

#include "Configuration.h"
#include "store/ConfigurationFile.h"

namespace {

std::optional<std::vector<std::string>> LauncherSets(const std::string& bytes) {
  try {
    fw::Dictionary root = launcher::ParseConfigurationText(bytes);
    if (!root.HasKey("loginSets")) return std::vector<std::string>{};
    return root.Value("loginSets").DictionaryValue().Keys();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> ManagerSets(const std::string& bytes) {
  try {
    return store::ReadLoginSets(bytes).Keys();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TEST(ConfigurationReaders, TheLauncherAndTheManagerAgreeOnEveryFile) {
  const std::string doc = R"({"loginSets": {"B": {"triggerIndex": 1}, "A": {}}})";
  const std::vector<std::string> ba = {"B", "A"};
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::vector<std::string>> sets;  // nothing: refused
  } cases[] = {
      {"JSON white space around", " \t\r\n" + doc + "\n\n", ba},
      {"a byte-order mark", "\xEF\xBB\xBF" + doc, ba},
      {"empty", "", std::vector<std::string>{}},
      {"blank", " \r\n\t", std::vector<std::string>{}},
      {"no-break space around", "\xC2\xA0" + doc + "\xC2\xA0", std::nullopt},
      {"line separator after", doc + "\xE2\x80\xA8", std::nullopt},
      {"ideographic space before", "\xE3\x80\x80" + doc, std::nullopt},
      {"form feed only", "\f", std::nullopt},
      {"vertical tab before", "\v" + doc, std::nullopt},
      {"Latin-1 in a set name", "{\"loginSets\": {\"Caf\xE9\": {}}}", std::nullopt},
      {"Latin-1 in a path", "{\"loginSets\": {\"A\": {\"items\": [{\"path\": \"/Caf\xE9\"}]}}}", std::nullopt},
      {"a lone continuation byte", "{\"loginSets\": {\"\x80\": {}}}", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LauncherSets(c.bytes), c.sets);
    EXPECT_EQ(ManagerSets(c.bytes), c.sets);
  }
}

}  // namespace
