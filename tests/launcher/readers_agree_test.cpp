// The launcher and the Manager read the same bytes of a configuration file the same way:
// what one refuses the other refuses, and what both read gives the same sets in the same
// order. Otherwise the launcher would run sets that the Manager shows as empty and
// overwrites at its next save.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "Configuration.h"
#include "fw/Files.h"
#include "fw/Text.h"
#include "store/ConfigurationFile.h"

namespace {

std::optional<std::vector<std::string>> LauncherSets(const std::string& bytes) {
  try {
    launcher::Configuration configuration = launcher::ParseConfigurationText(bytes);
    std::vector<std::string> names;
    if (configuration.loginSets)
      for (const launcher::LoginSet& set : *configuration.loginSets) names.push_back(set.name);
    return names;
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

// Whatever loads is saved into a file that loads: the Save's file, written and read back
// with the limit both programs read with, gives both readers the same sets. The expanded
// layout takes about twice the room of a compact file, and items given without their keys
// are written with all five: such files are saved compact once the expanded layout would
// not fit. (A limit of 256 KB stands for the real 16 MB, which takes the same code.)
TEST(ConfigurationReaders, WhatLoadedIsSavedIntoAFileThatBothLoad) {
  const int64_t limit = 256 * 1024;
  auto fullItems = [](int sets, int items) {
    std::string text = "{\"loginSets\":{";
    for (int s = 0; s < sets; ++s) {
      text += std::string(s ? "," : "") + "\"Set " + fw::Str(int64_t{s}) + "\":{\"triggerIndex\":1,\"items\":[";
      for (int i = 0; i < items; ++i)
        text += std::string(i ? "," : "") +
                "{\"name\":\"a\",\"path\":\"/Applications/A.app\",\"type\":\"Application\",\"delay\":0,"
                "\"hideWindow\":false}";
      text += "]}";
    }
    return text + "}}";
  };
  auto keylessItems = [](int count) {
    std::string text = "{\"loginSets\":{\"S\":{\"triggerIndex\":1,\"items\":[";
    for (int i = 0; i < count; ++i) text += i ? ",{}" : "{}";
    return text + "]}}}";
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool compact;  // the file is saved on one line
  } cases[] = {
      {"a few sets", fullItems(3, 2), false},
      {"a compact file of 2,200 items in 20 sets", fullItems(20, 110), true},
      {"3,000 items without their keys", keylessItems(3000), true},
      {"1,800 one-item sets", fullItems(1800, 1), true},
  };
  char folder[] = "/tmp/readers_agree-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const fw::FolderItem file = fw::FolderItem(folder).Child("Lumarel.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(static_cast<int64_t>(c.bytes.size()), limit);  // it loads
    fw::Dictionary model;
    model.SetValue("loginSets", store::ReadLoginSets(c.bytes));
    const std::string expected = store::GenerateConfigurationText(model);
    EXPECT_EQ(static_cast<int64_t>(expected.size()) >= limit, c.compact);
    fw::WriteAllTextAtomically(file, store::ConfigurationFileContents(model, limit));

    const std::string saved = fw::ReadAllText(file, limit);  // as both programs read it
    EXPECT_EQ(saved.find('\n') == saved.size() - 1, c.compact);
    fw::Dictionary again;
    again.SetValue("loginSets", store::ReadLoginSets(saved));
    EXPECT_EQ(store::GenerateConfigurationText(again), expected);
    EXPECT_EQ(LauncherSets(saved), model.Value("loginSets").DictionaryValue().Keys());
  }
  std::filesystem::remove_all(folder);
}

// A configuration that grew by edits beyond what can be read is not written at all: a saved
// file would load in neither program.
TEST(ConfigurationReaders, AConfigurationThatCouldNotBeReadAgainIsNotSaved) {
  fw::Dictionary item;
  item.SetValue("name", "a");
  item.SetValue("path", std::string(300 * 1024, 'p'));
  item.SetValue("type", "Application");
  item.SetValue("delay", int64_t{0});
  item.SetValue("hideWindow", false);
  fw::List items;
  items.Add(item);
  fw::Dictionary set, sets, model;
  set.SetValue("items", items);
  sets.SetValue("S", set);
  model.SetValue("loginSets", sets);
  EXPECT_THROW(store::ConfigurationFileContents(model, 256 * 1024), fw::IOException);
  EXPECT_NO_THROW(store::ConfigurationFileContents(model));
}

}  // namespace
