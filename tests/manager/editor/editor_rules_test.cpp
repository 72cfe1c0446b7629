// The editor's rules that need no window: the default name of a new set, the kinds of file
// a set takes, an item's display name and its escaped path.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/ItemRules.h"
#include "lumarel/ConfigurationFile.h"

using namespace editor;

namespace {

// Every check here calls a pure function with fixed input and compares its result with a literal,
// so no application or temporary home is needed. ChooseDefaultSetName runs as a parameterized
// suite, where each table entry becomes a test of its own. The file kinds and the path escaping
// are checked inside one test each.
struct DefaultNameCase {
  const char* title;
  const char* prefix;
  std::vector<std::string> listed;
  const char* name;
  int64_t number;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DefaultNameCase; a failure then shows the title instead of raw bytes.
void PrintTo(const DefaultNameCase& c, std::ostream* os) { *os << c.title; }

class DefaultName : public ::testing::TestWithParam<DefaultNameCase> {};

TEST_P(DefaultName, TakesTheFirstFreeNumber) {
  const DefaultNameCase& c = GetParam();
  // The clock is passed in as a function, which makes the fallback predictable: with 0 to 999 all
  // taken, "Set " plus "CLOCK" gives "Set CLOCK" and the number 1000.
  DefaultSetName chosen = ChooseDefaultSetName(c.prefix, c.listed, [] { return std::string("CLOCK"); });
  EXPECT_EQ(chosen.name, c.name);
  EXPECT_EQ(chosen.number, c.number);
}

// Counts down from 999 to 0, so a search that relied on ascending rows would not pass by luck.
std::vector<std::string> AllTaken(const std::string& prefix) {
  std::vector<std::string> names;
  for (int i = 999; i >= 0; --i) names.push_back(prefix + std::to_string(i));
  return names;
}

// The titles become test names: keep them unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultName,
    ::testing::Values(DefaultNameCase{"EmptyListFrench", "Jeu ", {}, "Jeu 0", 0},
                      DefaultNameCase{"EmptyListEnglish", "Set ", {}, "Set 0", 0},
                      DefaultNameCase{"GapIsFilled", "Set ", {"Set 0", "Set 2"}, "Set 1", 1},
                      DefaultNameCase{"LetterCaseIgnored", "Set ", {"set 0", "SET 1"}, "Set 2", 2},
                      DefaultNameCase{"OtherPrefixDoesNotCount", "Jeu ", {"Set 0"}, "Jeu 0", 0},
                      // Row texts are taken untrimmed: " Set 0" is not "Set 0".
                      DefaultNameCase{"BlanksAroundDoNotMatch", "Set ", {" Set 0", "Set 0 "}, "Set 0", 0},
                      DefaultNameCase{"AllThousandTakenFallsBackToTheClock", "Set ", AllTaken("Set "), "Set CLOCK",
                                      1000}),
    [](const ::testing::TestParamInfo<DefaultNameCase>& info) { return std::string(info.param.title); });

struct FileCase {
  const char* fileName;
  const char* extension;
  const char* label;  // nullptr: not accepted
  const char* displayName;
};

TEST(ItemKinds, ExtensionLabelAndDisplayName) {
  const FileCase cases[] = {
      {"My Tool.app", "app", "Application", "My Tool"},
      {"Tool.APP", "app", "Application", "Tool"},
      {"backup.sh", "sh", "Script Shell", "backup.sh"},
      {"mail.SCPT", "scpt", "AppleScript", "mail.SCPT"},
      {"notes.txt", "txt", nullptr, "notes.txt"},
      {"archive.tar.sh", "sh", "Script Shell", "archive.tar.sh"},
      {"app", "app", "Application", "app"},  // no ".": the whole name
      {"trailing.", "", nullptr, "trailing."},
      {"sh.bak", "bak", nullptr, "sh.bak"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(FileExtension(c.fileName), c.extension);
    // The label is looked up from the computed extension, so "Tool.APP" must first come out as
    // "app" to be an Application.
    std::optional<std::string> label = TypeLabelForExtension(FileExtension(c.fileName));
    if (c.label)
      EXPECT_EQ(label, std::optional<std::string>(c.label));
    else
      EXPECT_FALSE(label.has_value());
    EXPECT_EQ(ItemDisplayName(c.fileName), c.displayName);
  }
}

// Only the space gets a backslash, one for each: two spaces give two escapes, while a tab, a quote
// or a backslash already present stays as it is.
TEST(ItemPaths, EveryBlankAndOnlyBlanksAreEscaped) {
  EXPECT_EQ(lumarel::EscapePath("/Users/me/My Scripts/run it.sh"), "/Users/me/My\\ Scripts/run\\ it.sh");
  EXPECT_EQ(lumarel::EscapePath("/a  b"), "/a\\ \\ b");
  EXPECT_EQ(lumarel::EscapePath("/tab\there/back\\slash/'q'/é"), "/tab\there/back\\slash/'q'/é");
  EXPECT_EQ(lumarel::EscapePath(""), "");
}

}  // namespace
