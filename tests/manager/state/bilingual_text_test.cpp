// A text in both languages: the form chosen by the flag, line endings and arguments filled in.
#include <gtest/gtest.h>

#include "fw/Text.h"
#include "state/BilingualText.h"

namespace {

TEST(BilingualText, PicksTheFormAndFillsLineEndingsAndArguments) {
  constexpr manager::BilingualText text{"Jeu '{0}', ligne {1}\nfin {2} {x} {}", "Set '{0}', row {1}\nend"};
  const std::string eol = fw::EndOfLine();
  EXPECT_EQ(text.Pick(true, {"A", "2"}), "Jeu 'A', ligne 2" + eol + "fin {2} {x} {}");
  EXPECT_EQ(text.Pick(false, {"A", "2"}), "Set 'A', row 2" + eol + "end");
  // Arguments are put in as given, never read as placeholders themselves.
  EXPECT_EQ(text.Pick(false, {"{1}", "x"}), "Set '{1}', row x" + eol + "end");
  EXPECT_EQ(text.Pick(false), "Set '{0}', row {1}" + eol + "end");
}

}  // namespace
