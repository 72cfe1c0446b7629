// The launcher's reading of the configuration text: defaults, order, and the shapes that
// make the whole load fail.
#include <gtest/gtest.h>

#include "Configuration.h"
#include "fw/Json.h"

namespace {

using launcher::ParseConfigurationText;

TEST(ConfigurationReader, TakesSetsInFileOrderWithDefaultsAndOnlyTheKnownMembers) {
  fw::Dictionary root = ParseConfigurationText(R"({
    "loginSets": {
      "B": {"items": [{"path": "/x/My\\ App.app"}], "extra": 1, "triggerIndex": 2,
            "triggerParams": {"ssid": "Home", "radius": "500", "n": 3}},
      "A": {"triggerIndex": "5", "items": {}},
      "C": {}
    },
    "version": 3
  })");

  EXPECT_EQ(root.Keys(), std::vector<std::string>{"loginSets"});
  fw::Dictionary sets = root.Value("loginSets").DictionaryValue();
  EXPECT_EQ(sets.Keys(), (std::vector<std::string>{"B", "A", "C"}));

  fw::Dictionary b = sets.Value("B").DictionaryValue();
  EXPECT_EQ(b.Keys(), (std::vector<std::string>{"triggerIndex", "triggerParams", "items"}));
  fw::Dictionary params = b.Value("triggerParams").DictionaryValue();
  EXPECT_EQ(params.Keys(), (std::vector<std::string>{"ssid", "radius", "n"}));
  EXPECT_TRUE(params.Value("n").IsInteger());
  fw::List items = b.Value("items").ListValue();
  ASSERT_EQ(items.Count(), 1);
  fw::Dictionary item = items.At(0).DictionaryValue();
  EXPECT_EQ(item.Keys(), (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
  EXPECT_TRUE(item.Value("name").StrictEquals(""));
  EXPECT_TRUE(item.Value("path").StrictEquals("/x/My\\ App.app"));
  EXPECT_TRUE(item.Value("type").StrictEquals("Application"));
  EXPECT_EQ(item.Value("delay").Int64Value(), 0);
  EXPECT_TRUE(item.Value("delay").IsInteger());
  EXPECT_TRUE(item.Value("hideWindow").StrictEquals(false));

  // Values keep the kind the parser gave them; an empty object stands for no items.
  fw::Dictionary a = sets.Value("A").DictionaryValue();
  EXPECT_TRUE(a.Value("triggerIndex").StrictEquals("5"));
  EXPECT_EQ(a.Value("items").ListValue().Count(), 0);
  EXPECT_FALSE(a.HasKey("triggerParams"));

  fw::Dictionary c = sets.Value("C").DictionaryValue();
  EXPECT_EQ(c.Keys(), (std::vector<std::string>{"triggerIndex", "items"}));
  EXPECT_EQ(c.Value("triggerIndex").Int64Value(), 0);
  EXPECT_EQ(c.Value("items").ListValue().Count(), 0);
}

TEST(ConfigurationReader, ReadsEscapesAndUtf8NamesUnchanged) {
  fw::Dictionary root = ParseConfigurationText(
      "\n {\"loginSets\": {\"Caf\\u00e9 \\/ Bureau\": {\"items\": [{\"name\": \"Été\", \"path\": "
      "\"\\/Applications\\/A\\\\ B.app\"}]}}} \n");
  fw::Dictionary sets = root.Value("loginSets").DictionaryValue();
  ASSERT_EQ(sets.Keys(), std::vector<std::string>{"Café / Bureau"});
  fw::Dictionary item =
      sets.Value("Café / Bureau").DictionaryValue().Value("items").ListValue().At(0).DictionaryValue();
  EXPECT_EQ(item.Value("name").StringValue(), "Été");
  EXPECT_EQ(item.Value("path").StringValue(), "/Applications/A\\ B.app");
}

TEST(ConfigurationReader, ADocumentWithoutLoginSetsIsAnEmptyConfiguration) {
  for (const char* text : {"", " \n\t ", "{}", "{\"sets\": {\"a\": 1}}"}) {
    fw::Dictionary root = ParseConfigurationText(text);
    EXPECT_EQ(root.KeyCount(), 0) << text;
  }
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
