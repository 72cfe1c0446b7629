/*
 * Holds the text helpers to tables of inputs and expected results: parsing and printing numbers,
 * comparing without case, trimming, counting, replacing. The cases stand alone, except that one
 * test changes the process-wide C locale and must put it back.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "fw/Text.h"

TEST(Text, ValTakesTheLeadingNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"5.7", 5.7},
               {"-3", -3},
               {"-2.9", -2.9},
               {"7s", 7},
               {"", 0},
               {"abc", 0},
               {" 12", 12},
               {"1e3x", 1000},
               {".5", 0.5},
               {"+4", 4},
               {"1e", 1},
               {"-", 0},
               {"99999999999999999999", 1e20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(fw::Val(c.text), c.value);
  }
  // The fraction is cut toward zero, so -2.9 gives -2 and not -3.
  EXPECT_EQ(fw::IntegerVal("-2.9"), -2);
  // A number beyond 64 bits stops at the largest value instead of wrapping.
  EXPECT_EQ(fw::IntegerVal("99999999999999999999"), INT64_MAX);
}

TEST(Text, NumbersIgnoreTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, since a later setlocale call may overwrite the text that the pointer refers
  // to.
  std::string saved = old ? old : "C";
  // A locale with a decimal comma, when the machine has one; the result must not change.
  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_DOUBLE_EQ(fw::Val("2.5"), 2.5);
  EXPECT_EQ(fw::Str(2.5), "2.5");
  EXPECT_EQ(fw::FixedStr(2, 1), "2.0");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// The lookup key agrees with the comparison: equal keys exactly for texts equal ignoring case.
TEST(Text, CaseFoldKeyAgreesWithTheComparison) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Home", "home"},
      {"ÉTÉ", "été"},
      {"Straße", "STRASSE"},
      {"Σίσυφος", "ΣΊΣΥΦΟΣ"},
      {"Box ", "box"},
      {"Jeu 1", "Jeu 2"},
      {"\xF0\x9D\x90\x80", "\xF0\x9D\x90\x81"},  // two letters outside the 16-bit range
      {"", ""},
  };
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    // Compares two yes/no answers, so a pair that differs, such as "Box " and "box", must also get
    // different keys.
    EXPECT_EQ(fw::CaseFoldKey(a) == fw::CaseFoldKey(b), fw::EqualsIgnoreCase(a, b));
  }
}

TEST(Text, CaseAndBlanks) {
  EXPECT_TRUE(fw::EqualsIgnoreCase("ÉTÉ", "été"));
  EXPECT_FALSE(fw::EqualsIgnoreCase("Box ", "box"));
  EXPECT_TRUE(fw::ContainsIgnoreCase("en_FR", "fr"));
  EXPECT_EQ(fw::Trim("  a b \t\n"), "a b");
  EXPECT_EQ(fw::Length("été"), 3);
  EXPECT_EQ(fw::Str(int64_t{-42}), "-42");
  EXPECT_EQ(fw::ReplaceAll("a\\ b\\ c", "\\ ", " "), "a b c");
}
