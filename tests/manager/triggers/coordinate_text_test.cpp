#include <gtest/gtest.h>

#include <clocale>

#include "triggers/CoordinateText.h"

namespace {

TEST(CoordinateTextTest, DecimalFormat) {
  for (const char* ok : {"48.8566", "-3", "0", "90", "-0.5", "180.000"})
    EXPECT_TRUE(triggers::IsDecimalFormat(ok)) << ok;
  for (const char* bad : {"", "48,8566", "+1", ".5", "5.", "1e5", "abc", "4 8", "--1", " 1", "1.2.3"})
    EXPECT_FALSE(triggers::IsDecimalFormat(bad)) << bad;
}

// The forms written into the coordinate fields read back as the same number and are always
// in the decimal format OK accepts, whatever the C locale says.
TEST(CoordinateTextTest, NumberFormsAreDecimalInAnyLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case {
    double value;
    const char* decimal;
    const char* pattern;
  } cases[] = {
      {48.8566, "48.8566", "48.8566"},
      {2.3522, "2.3522", "2.3522"},
      {-0.0000025, "-0.0000025", "-0.000003"},
      {1e-7, "0.0000001", "0"},
      {-1e-9, "0", "0"},
      {123456.5, "123456.5", "123456.5"},
      {-180, "-180", "-180"},
      {0.5, "0.5", "0.5"},
      {5.12345678, "5.1234568", "5.123457"},
      {-0.0, "0", "0"},
      {48.856790000000004, "48.85679", "48.85679"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(triggers::DecimalText(c.value), c.decimal);
    EXPECT_EQ(triggers::PatternText(c.value), c.pattern);
    EXPECT_TRUE(triggers::IsDecimalFormat(triggers::DecimalText(c.value))) << c.decimal;
  }
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
