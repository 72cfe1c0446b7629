// The launcher's reading of the configuration text: defaults, order, and the shapes that
// make the whole load fail.
#include <gtest/gtest.h>

#include "Configuration.h"
#include "fw/Json.h"

namespace {

using launcher::ParseConfigurationText;

TEST(ConfigurationReader, TakesSetsInFileOrderWithDefaultsAndOnlyTheKnownMembers) {
  launcher::Configuration configuration = ParseConfigurationText(R"({
    "loginSets": {
      "B": {"items": [{"path": "/x/My\\ App.app"}], "extra": 1, "triggerIndex": 2,
            "triggerParams": {"ssid": "Home", "radius": "500", "n": 3}},
      "A": {"triggerIndex": "5", "items": {}},
      "C": {}
    },
    "version": 3
  })");

  ASSERT_TRUE(configuration.loginSets);
  const std::vector<launcher::LoginSet>& sets = *configuration.loginSets;
  ASSERT_EQ(sets.size(), 3u);
  EXPECT_EQ(sets[0].name, "B");
  EXPECT_EQ(sets[1].name, "A");
  EXPECT_EQ(sets[2].name, "C");

  const launcher::LoginSet& b = sets[0];
  EXPECT_EQ(b.triggerIndex.Get(), 2);
  ASSERT_TRUE(b.triggerParams);
  EXPECT_EQ(b.triggerParams->Keys(), (std::vector<std::string>{"ssid", "radius", "n"}));
  EXPECT_TRUE(b.triggerParams->Value("n").IsInteger());
  ASSERT_EQ(b.items.size(), 1u);
  const launcher::SetItem& item = b.items[0];
  EXPECT_EQ(item.name, "");
  EXPECT_EQ(item.path.Get(), "/x/My\\ App.app");
  EXPECT_EQ(item.delaySeconds.Get(), 0);
  EXPECT_FALSE(item.hideWindow);

  // A trigger index in text is read as its number; an empty object stands for no items.
  EXPECT_EQ(sets[1].triggerIndex.Get(), 5);
  EXPECT_TRUE(sets[1].items.empty());
  EXPECT_FALSE(sets[1].triggerParams);

  EXPECT_EQ(sets[2].triggerIndex.Get(), 0);
  EXPECT_TRUE(sets[2].items.empty());
}

// Hand-edited values are read as the Manager shows them, once: an item's name and hide flag
// never stop the run; a path, a delay or a trigger index that has no such reading raises only
// when the launcher comes to it, with the message of the reading.
TEST(ConfigurationReader, ValuesAreReadOnceAndAValueWithoutAReadingRaisesWhenUsed) {
  launcher::Configuration configuration = ParseConfigurationText(R"({"loginSets": {"S": {
    "triggerIndex": [1],
    "items": [
      {"name": 12, "path": 3, "delay": "2", "hideWindow": "TRUE"},
      {"name": ["x"], "path": ["/a"], "delay": {"s": 1}, "hideWindow": 0.5},
      {"name": true, "delay": 1e300, "hideWindow": "yes"}
    ]}}})");
  ASSERT_TRUE(configuration.loginSets);
  const launcher::LoginSet& set = configuration.loginSets->at(0);
  EXPECT_THROW(set.triggerIndex.Get(), fw::TypeMismatch);
  ASSERT_EQ(set.items.size(), 3u);

  EXPECT_EQ(set.items[0].name, "12");
  EXPECT_EQ(set.items[0].path.Get(), "3");
  EXPECT_EQ(set.items[0].delaySeconds.Get(), 2);
  EXPECT_TRUE(set.items[0].hideWindow);

  EXPECT_EQ(set.items[1].name, "");
  EXPECT_THROW(set.items[1].path.Get(), fw::TypeMismatch);
  EXPECT_THROW(set.items[1].delaySeconds.Get(), fw::TypeMismatch);
  EXPECT_TRUE(set.items[1].hideWindow);
  try {
    set.items[1].path.Get();
  } catch (const fw::TypeMismatch& e) {
    EXPECT_STREQ(e.what(), "TypeMismatchException: expected String, got List");
  }

  EXPECT_EQ(set.items[2].name, "True");
  EXPECT_EQ(set.items[2].path.Get(), "");
  EXPECT_EQ(set.items[2].delaySeconds.Get(), launcher::kMaxDelaySeconds);
  EXPECT_FALSE(set.items[2].hideWindow);
}

TEST(ConfigurationReader, ReadsEscapesAndUtf8NamesUnchanged) {
  launcher::Configuration configuration = ParseConfigurationText(
      "\n {\"loginSets\": {\"Caf\\u00e9 \\/ Bureau\": {\"items\": [{\"name\": \"Été\", \"path\": "
      "\"\\/Applications\\/A\\\\ B.app\"}]}}} \n");
  ASSERT_TRUE(configuration.loginSets);
  ASSERT_EQ(configuration.loginSets->size(), 1u);
  const launcher::LoginSet& set = configuration.loginSets->at(0);
  EXPECT_EQ(set.name, "Café / Bureau");
  ASSERT_EQ(set.items.size(), 1u);
  EXPECT_EQ(set.items[0].name, "Été");
  EXPECT_EQ(set.items[0].path.Get(), "/Applications/A\\ B.app");
}

TEST(ConfigurationReader, ADocumentWithoutLoginSetsIsAnEmptyConfiguration) {
  for (const char* text : {"", " \n\t ", "{}", "{\"sets\": {\"a\": 1}}"})
    EXPECT_FALSE(ParseConfigurationText(text).loginSets) << text;
  ASSERT_TRUE(ParseConfigurationText("{\"loginSets\": {}}").loginSets);
  EXPECT_TRUE(ParseConfigurationText("{\"loginSets\": {}}").loginSets->empty());
}

TEST(ConfigurationReader, AShapeErrorAnywhereFailsTheWholeLoad) {
  const char* cases[] = {
      "{\"loginSets\": {",                                                    // not JSON
      "[{\"loginSets\": {}}]",                                                // root not an object
      "\"text\"",                                                             //
      "{\"loginSets\": null}",                                                // "loginSets" not an object
      "{\"loginSets\": []}",                                                  //
      "{\"loginSets\": {\"a\": {\"triggerIndex\": 1}, \"b\": 3}}",            // a set not an object
      "{\"loginSets\": {\"a\": null}}",                                       //
      "{\"loginSets\": {\"a\": {\"triggerParams\": null}}}",                  // parameters not an object
      "{\"loginSets\": {\"a\": {\"triggerParams\": \"Home\"}}}",              //
      "{\"loginSets\": {\"a\": {\"items\": null}}}",                          // items neither array nor {}
      "{\"loginSets\": {\"a\": {\"items\": {\"x\": {}}}}}",                   //
      "{\"loginSets\": {\"a\": {\"items\": \"/bin/true\"}}}",                 //
      "{\"loginSets\": {\"a\": {\"items\": [{\"path\": \"/a\"}, \"/b\"]}}}",  // an item not an object
      "{\"loginSets\": {\"a\": {\"items\": [null]}}}",                        //
  };
  for (const char* text : cases) EXPECT_ANY_THROW(ParseConfigurationText(text)) << text;
}

}  // namespace
