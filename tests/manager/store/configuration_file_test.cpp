// The configuration text: the delay text rule, the double format, the writer's member order
// and parameter value rule, and the reader's shapes and defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fw/Json.h"
#include "lumarel/ConfigurationFile.h"
#include "store/ConfigurationFile.h"

using fw::Dictionary;
using fw::List;
using fw::Variant;

namespace {

// Pins down the configuration text in both directions. A model dictionary goes through
// GenerateConfigurationText to become JSON, and ReadLoginSets turns such text back into the
// dictionary of sets, without the root around it. The first tests cover the small conversions for
// delays, doubles and paths; the next ones cover the writer, then the reader, and the last sends
// one set through both. The two sides differ in strictness, so a shape accepted by one may be
// refused by the other. The tests share no state, only these limits and the item helper.
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Leading blanks and a sign are accepted, then reading stops at the first character that does not
// fit: "7s" gives 7 and "1e3" gives 1, as exponents are not read. The fraction is cut, not
// rounded, so "-2.9" gives -2. Text without a leading number gives 0.
TEST(DelayText, ReadsTheLeadingNumberTruncatedTowardZero) {
  // Every number out of range gives kMin, whatever its sign: one above kMax and one below kMin end
  // up the same. The result therefore cannot be told from a genuine "-9223372036854775808".
  const std::vector<std::pair<std::string, int64_t>> rows = {
      {"5.7", 5},
      {"-3", -3},
      {"-2.9", -2},
      {"7s", 7},
      {"", 0},
      {"abc", 0},
      {"99999999999999999999", kMin},  // twenty nines: beyond the range
      {"-0.5", 0},
      {"  12", 12},
      {"+4", 4},
      {"1e3", 1},
      {".5", 0},
      {"-", 0},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMin},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(store::DelayFromText(text), expected) << '"' << text << '"';
}

// Trailing zeros are dropped but one fraction digit stays, hence "2.0". The sixteenth digit is
// rounded away: -2.3456789012345678 becomes -2.345678901234568. Large values get no exponent, and
// negative zero loses its sign.
TEST(DoubleFormat, PlainDecimalWithOneToFifteenFractionDigits) {
  const std::vector<std::pair<double, std::string>> rows = {
      {2.0, "2.0"},
      {0.25, "0.25"},
      {-0.5, "-0.5"},
      {48.8566, "48.8566"},
      {1.0 / 3, "0.333333333333333"},
      {1e20, "100000000000000000000.0"},
      {-0.0, "0.0"},
      {1e-20, "0.0"},
      {-2.3456789012345678, "-2.345678901234568"},
  };
  for (const auto& [value, expected] : rows) EXPECT_EQ(store::FormatDouble(value), expected) << value;
  // NaN has no decimal form, so it is refused with an exception and no text is produced.
  EXPECT_THROW(store::FormatDouble(std::nan("")), fw::TypeMismatch);
}

TEST(PathEscapes, BackslashBlankBecomesBlank) {
  EXPECT_EQ(lumarel::UnescapePath("/Applications/Google\\ Chrome.app"), "/Applications/Google Chrome.app");
  // Only a backslash directly before a blank goes. Of the two before the blank the first stays,
  // and the one before "c" is untouched, so this is not a general unescape.
  EXPECT_EQ(lumarel::UnescapePath("/a\\\\ b\\c"), "/a\\ b\\c");
}

// Builds an item with all five members the writer requires. The delay is a Variant so that a test
// can choose its kind.
Dictionary item(const std::string& name, const Variant& delay) {
  Dictionary d;
  d.SetValue("name", name);
  d.SetValue("path", "/Applications/" + name + ".app");
  d.SetValue("type", "Application");
  d.SetValue("delay", delay);
  d.SetValue("hideWindow", false);
  return d;
}

TEST(ConfigurationWriter, MemberOrderAndParameterValueRule) {
  // Record keys deliberately in reverse order; parameters of every kind.
  Dictionary nested;
  // Inside a nested dictionary a 64-bit integer is written as a bare number, unlike one placed
  // directly among the parameters.
  nested.SetValue("big", int64_t{5000000000});
  nested.SetValue("list", [] {
    List l;
    l.Add(1);
    l.Add("x");
    return l;
  }());
  Dictionary params;
  params.SetValue("ssid", "Caf\xC3\xA9 \"Wi-Fi\"");
  params.SetValue("flag", true);
  params.SetValue("i32", int32_t{7});
  // A 64-bit integer placed directly in the parameters is written as quoted text even when small:
  // 100 becomes "100", while the 32-bit 7 stays a number. The trigger index and the delay are
  // 64-bit too but are written bare, so the rule belongs to parameters alone.
  params.SetValue("i64", int64_t{100});
  params.SetValue("two", 2.0);
  params.SetValue("quarter", 0.25);
  params.SetValue("none", Variant());
  params.SetValue("nested", nested);
  List items;
  items.Add(item("Mail", int64_t{5}));
  // An entry that is not a dictionary is left out without an error; the expected text holds only
  // Mail.
  items.Add("not an item");
  Dictionary first;
  first.SetValue("items", items);
  first.SetValue("triggerParams", params);
  first.SetValue("triggerIndex", int64_t{2});
  Dictionary emptyParams;
  emptyParams.SetValue("items", List());
  // Empty parameters are left out of the text, while the empty items list of the same record is
  // written as [].
  emptyParams.SetValue("triggerParams", Dictionary());
  emptyParams.SetValue("triggerIndex", int64_t{9});
  Dictionary sets;
  sets.SetValue("Zeta", first);
  // Added after Zeta and expected after it: sets keep their insertion order and are not sorted by
  // name.
  sets.SetValue("Alpha", emptyParams);
  sets.SetValue("Bare", Dictionary());
  Dictionary model;
  model.SetValue("loginSets", sets);

  const std::string expected = R"({
  "loginSets": {
    "Zeta": {
      "triggerIndex": 2,
      "triggerParams": {
        "ssid": "Café \"Wi-Fi\"",
        "flag": true,
        "i32": 7,
        "i64": "100",
        "two": 2.0,
        "quarter": 0.25,
        "none": null,
        "nested": {
          "big": 5000000000,
          "list": [
            1,
            "x"
          ]
        }
      },
      "items": [
        {
          "name": "Mail",
          "path": "/Applications/Mail.app",
          "type": "Application",
          "delay": 5,
          "hideWindow": false
        }
      ]
    },
    "Alpha": {
      "triggerIndex": 9,
      "items": []
    },
    "Bare": {}
  }
})";
  EXPECT_EQ(store::GenerateConfigurationText(model), expected);
  // The record in memory keeps its empty parameters.
  EXPECT_TRUE(emptyParams.HasKey("triggerParams"));
}

// A missing model and one without the loginSets key both give a bare root. A key that is present
// but empty is kept, so the two cases stay distinct in the file.
TEST(ConfigurationWriter, ModelWithoutSetsIsAnEmptyRoot) {
  EXPECT_EQ(store::GenerateConfigurationText(std::nullopt), "{}");
  EXPECT_EQ(store::GenerateConfigurationText(Dictionary()), "{}");
  Dictionary model;
  model.SetValue("loginSets", Dictionary());
  EXPECT_EQ(store::GenerateConfigurationText(model), "{\n  \"loginSets\": {}\n}");
}

TEST(ConfigurationWriter, StructuresOfAnotherKindFail) {
  auto modelWith = [](const Variant& record) {
    Dictionary sets;
    sets.SetValue("S", record);
    Dictionary model;
    model.SetValue("loginSets", sets);
    return model;
  };
  auto recordWith = [](const char* key, const Variant& v) {
    Dictionary r;
    r.SetValue(key, v);
    return Variant(r);
  };
  // Complete except for the delay, so the missing key is the only possible cause of the failure.
  // The writer passes over a list entry that is no dictionary, but throws on a dictionary that
  // lacks a member.
  Dictionary missingDelay = item("A", int64_t{1});
  missingDelay.Remove("delay");
  List withMissing;
  withMissing.Add(missingDelay);
  Dictionary nanParam;
  nanParam.SetValue("latitude", std::nan(""));
  const std::vector<std::pair<std::string, Dictionary>> rows = {
      {"record not a dictionary", modelWith(5)},
      {"triggerParams not a dictionary", modelWith(recordWith("triggerParams", "x"))},
      {"items not a list", modelWith(recordWith("items", Dictionary()))},
      {"item missing a key", modelWith(recordWith("items", withMissing))},
      {"parameter JSON cannot hold", modelWith(recordWith("triggerParams", nanParam))},
  };
  for (const auto& [what, model] : rows) EXPECT_ANY_THROW(store::GenerateConfigurationText(model)) << what;
  Dictionary badRoot;
  // Even an empty list is refused here, although the reader takes "loginSets": [] as no sets.
  badRoot.SetValue("loginSets", List());
  EXPECT_ANY_THROW(store::GenerateConfigurationText(badRoot));
}

TEST(ConfigurationReader, SetsInFileOrderWithDefaultsAndParsedKinds) {
  // Z gives its members out of the record's order, A has an empty object where a list belongs, and
  // M has nothing at all. The member "other" beside loginSets is ignored.
  const std::string text = R"({"other": 1, "loginSets": {
      "Z": {"items": [{"path": "/x"}, {"name": "N", "delay": "3", "hideWindow": true, "type": "AppleScript", "extra": 1}],
            "triggerIndex": 9, "triggerParams": {"latitude": 48.85, "longitude": "2.35", "radius": 100}},
      "A": {"triggerIndex": 0, "items": {}},
      "M": {}}})";
  Dictionary sets = store::ReadLoginSets(text);
  ASSERT_EQ(sets.Keys(), (std::vector<std::string>{"Z", "A", "M"}));

  Dictionary z = sets.Value("Z").DictionaryValue();
  EXPECT_EQ(z.Keys(), (std::vector<std::string>{"triggerIndex", "triggerParams", "items"}));
  // The reader stores the index as a 64-bit integer, which the writer's tests also use. The value
  // 9 comes through unchanged, with no range check.
  EXPECT_EQ(z.Value("triggerIndex").kind(), Variant::Kind::Int64);
  EXPECT_EQ(store::TriggerIndexOfRecord(z), 9);
  Dictionary params = z.Value("triggerParams").DictionaryValue();
  // Parameters keep the file's order and their parsed kinds; only the record's own keys are put in
  // a fixed order.
  EXPECT_EQ(params.Keys(), (std::vector<std::string>{"latitude", "longitude", "radius"}));
  EXPECT_EQ(params.Value("latitude").kind(), Variant::Kind::Double);
  List items = z.Value("items").ListValue();
  ASSERT_EQ(items.Count(), 2);
  // This item gave only its path; the reader adds the other four members, which the writer would
  // otherwise fail on.
  Dictionary defaults = items.At(0).DictionaryValue();
  EXPECT_EQ(defaults.Keys(), (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
  EXPECT_EQ(defaults.Value("name").StringValue(), "");
  EXPECT_EQ(defaults.Value("type").StringValue(), "Application");
  EXPECT_EQ(defaults.Value("delay").Int64Value(), 0);
  EXPECT_FALSE(defaults.Value("hideWindow").BooleanValue());
  Dictionary given = items.At(1).DictionaryValue();
  EXPECT_TRUE(given.Value("delay").IsText());  // kept as parsed
  EXPECT_FALSE(given.HasKey("extra"));

  Dictionary a = sets.Value("A").DictionaryValue();
  EXPECT_EQ(a.Value("triggerIndex").Int64Value(), 0);
  EXPECT_EQ(a.Value("items").ListValue().Count(), 0);
  Dictionary m = sets.Value("M").DictionaryValue();
  // Missing items become an empty list, but a missing trigger index is not stored;
  // TriggerIndexOfRecord supplies the 0 when asked. An empty record read and written again thus
  // gains "items": [].
  EXPECT_EQ(m.Keys(), (std::vector<std::string>{"items"}));
  EXPECT_EQ(store::TriggerIndexOfRecord(m), 0);
}

// An item whose five members come in another order is rebuilt in the record's order; one
// written as the writer writes it keeps its values and kinds all the same.
TEST(ConfigurationReader, ItemsTakeTheRecordsKeyOrderWhateverTheFilesOrder) {
  // The first item also has unusual kinds: 2.5 stays a Double and the 1 for hideWindow stays an
  // Int32. Reordering the keys must not convert the values.
  Dictionary sets = store::ReadLoginSets(R"({"loginSets": {"S": {"items": [
      {"hideWindow": 1, "delay": 2.5, "type": "AppleScript", "path": "/p", "name": "reversed"},
      {"name": "written", "path": "/q", "type": "Application", "delay": 7, "hideWindow": false}]}}})");
  List items = sets.Value("S").DictionaryValue().Value("items").ListValue();
  ASSERT_EQ(items.Count(), 2);
  for (int64_t i = 0; i < 2; ++i)
    EXPECT_EQ(items.At(i).DictionaryValue().Keys(),
              (std::vector<std::string>{"name", "path", "type", "delay", "hideWindow"}));
  Dictionary reversed = items.At(0).DictionaryValue();
  EXPECT_EQ(reversed.Value("delay").kind(), Variant::Kind::Double);
  EXPECT_EQ(reversed.Value("hideWindow").kind(), Variant::Kind::Int32);
  Dictionary written = items.At(1).DictionaryValue();
  EXPECT_EQ(written.Value("name").StringValue(), "written");
  EXPECT_EQ(written.Value("delay").Int64Value(), 7);
  EXPECT_FALSE(written.Value("hideWindow").BooleanValue());
}

TEST(ConfigurationReader, AcceptedAndRefusedShapes) {
  // The count in sets is compared only when ok is true; refused rows carry a 0 that is not looked
  // at.
  struct Row {
    std::string text;
    bool ok;
    int64_t sets;
  };
  // Blank text counts as a configuration without sets. An empty array may stand for an empty
  // dictionary, but null or an array with content is refused. One bad set refuses the whole text:
  // A is fine, yet B being 3 makes the read throw. A text among the items also throws, where the
  // writer would skip it.
  const std::vector<Row> rows = {
      {"", true, 0},
      {" \n\t\r\n", true, 0},
      {"{}", true, 0},
      {R"({"loginSets": []})", true, 0},
      {R"({"loginSets": {"S": {"triggerParams": []}}})", true, 1},
      {R"({"loginSets": {"S\/x": {"items": []}}, "\u00e9": 1})", true, 1},
      {"not json", false, 0},
      {"[]", false, 0},
      {"\"text\"", false, 0},
      {"3", false, 0},
      {"true", false, 0},
      {R"({"loginSets": null})", false, 0},
      {R"({"loginSets": "x"})", false, 0},
      {R"({"loginSets": [1]})", false, 0},
      {R"({"loginSets": {"A": {}, "B": 3}})", false, 0},
      {R"({"loginSets": {"S": {"triggerParams": null}}})", false, 0},
      {R"({"loginSets": {"S": {"triggerParams": [1]}}})", false, 0},
      {R"({"loginSets": {"S": {"items": null}}})", false, 0},
      {R"({"loginSets": {"S": {"items": {"a": 1}}}})", false, 0},
      {R"({"loginSets": {"S": {"items": [[1]]}}})", false, 0},
      {R"({"loginSets": {"S": {"items": ["x"]}}})", false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    if (r.ok)
      EXPECT_EQ(store::ReadLoginSets(r.text).KeyCount(), r.sets);
    else
      EXPECT_ANY_THROW(store::ReadLoginSets(r.text));
  }
}

TEST(ConfigurationFileText, AccentedNameAndEscapedPathRoundTrip) {
  Dictionary record;
  record.SetValue("triggerIndex", int64_t{1});
  List items;
  Dictionary chrome = item("Google Chrome", int64_t{0});
  // In memory the path holds one backslash before the blank. JSON doubles it in the file, and
  // reading must bring back exactly one, since the path escape is part of the stored value.
  chrome.SetValue("path", "/Applications/Google\\ Chrome.app");
  items.Add(chrome);
  record.SetValue("items", items);
  Dictionary sets;
  sets.SetValue("Été à l’école", record);
  Dictionary model;
  model.SetValue("loginSets", sets);

  std::string text = store::GenerateConfigurationText(model);
  EXPECT_NE(text.find(R"("path": "/Applications/Google\\ Chrome.app")"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Été à l’école\""), std::string::npos);

  Dictionary back = store::ReadLoginSets(text);
  ASSERT_EQ(back.Keys(), (std::vector<std::string>{"Été à l’école"}));
  Dictionary backItem =
      back.Value("Été à l’école").DictionaryValue().Value("items").ListValue().At(0).DictionaryValue();
  EXPECT_EQ(backItem.Value("path").StringValue(), "/Applications/Google\\ Chrome.app");
  // Written again, the text is the same.
  Dictionary again;
  // ReadLoginSets returns the sets without their root, so they have to be put back under loginSets
  // before the writer can take them.
  again.SetValue("loginSets", back);
  EXPECT_EQ(store::GenerateConfigurationText(again), text);
  // And any standard JSON reader reads the same sets.
  EXPECT_EQ(fw::ParseJSON(text).DictionaryValue().Value("loginSets").DictionaryValue().Keys(), back.Keys());
}

}  // namespace
