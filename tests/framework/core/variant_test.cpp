/*
 * Checks the rules that users of Dictionary, List and Variant build on: keys in insertion order
 * and matched exactly, containers shared rather than copied, conversions that either give a value
 * or throw, and two degrees of equality. The long dictionary test keeps a plain vector beside the
 * dictionary and changes both in step, so that order and lookup can be compared after each kind of
 * change.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fw/Variant.h"

using fw::Dictionary;
using fw::List;
using fw::Variant;

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
  Dictionary d;
  d.SetValue("b", 1);
  d.SetValue("a", 2);
  d.SetValue("c", 3);
  d.SetValue("a", 20);  // an existing key keeps its place
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(d.Value("a").Int64Value(), 20);
  d.Remove("b");
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "c"}));
  d.SetValue("b", 1);
  // Removing "b" and setting it again puts it last: the keys are now a, c, b, so index 2 is "b".
  EXPECT_EQ(d.Key(2), "b");
  EXPECT_THROW(d.Value("zz"), fw::KeyNotFound);
  EXPECT_THROW(d.Remove("zz"), fw::KeyNotFound);
  EXPECT_EQ(d.Lookup("zz", "dflt").StringValue(), "dflt");
  d.RemoveAll();
  EXPECT_EQ(d.KeyCount(), 0);
}

TEST(Dictionary, KeysAreCaseSensitive) {
  Dictionary d;
  d.SetValue("Set", 1);
  EXPECT_FALSE(d.HasKey("set"));
}

TEST(Variant, DictionariesAndListsAreSharedByReference) {
  Dictionary inner;
  Variant holder1 = inner;
  Variant holder2 = holder1;
  // The write goes through one holder and is read through the other, which works only if both
  // refer to the same dictionary.
  holder2.DictionaryValue().SetValue("k", "v");
  EXPECT_TRUE(holder1.DictionaryValue().HasKey("k"));
  EXPECT_TRUE(holder1 == holder2);

  List l;
  Variant lv = l;
  lv.ListValue().Add(5);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_THROW(l.At(3), fw::OutOfBounds);
}

TEST(Variant, ConversionsAndMismatches) {
  EXPECT_TRUE(Variant().IsNil());
  EXPECT_EQ(Variant(int64_t{5000000000}).Int64Value(), 5000000000);
  EXPECT_EQ(Variant(-2.9).Int64Value(), -2);
  // Text converts by its leading number, as "7s" does here, but text that is no boolean word
  // throws, as "maybe" does below.
  EXPECT_EQ(Variant("7s").Int64Value(), 7);
  EXPECT_EQ(Variant(2.5).StringValue(), "2.5");
  EXPECT_EQ(Variant(true).StringValue(), "True");
  EXPECT_THROW(Variant(Dictionary()).StringValue(), fw::TypeMismatch);
  EXPECT_THROW(Variant("x").DictionaryValue(), fw::TypeMismatch);
  EXPECT_THROW(Variant("maybe").BooleanValue(), fw::TypeMismatch);
}

TEST(Variant, EqualityRules) {
  EXPECT_TRUE(Variant("Bureau") == Variant("BUREAU"));  // text ignores case
  EXPECT_FALSE(Variant("Bureau").StrictEquals(Variant("BUREAU")));
  EXPECT_TRUE(Variant(int32_t{2}) == Variant(int64_t{2}));
  EXPECT_TRUE(Variant(2) == Variant(2.0));
  EXPECT_FALSE(Variant() == Variant(0));  // nil is not zero
  // Strict equality also looks at the stored integer type, so equal numbers of 32 and 64 bits
  // differ.
  EXPECT_FALSE(Variant(int32_t{2}).StrictEquals(Variant(int64_t{2})));
  Dictionary a, b;
  EXPECT_FALSE(Variant(a) == Variant(b));            // objects by identity
  EXPECT_TRUE(Variant(a).StrictEquals(Variant(b)));  // same (empty) content
}

// Past a few keys lookups go through an index: it must follow every change of the entries.
TEST(Dictionary, ManyKeysStayInOrderAndFoundThroughReplaceRemoveAndRemoveAll) {
  Dictionary d;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    std::string key = "set " + std::to_string(i);
    d.SetValue(key, i);
    expected.push_back(key);
  }
  // Keys are compared byte for byte: case, composed and decomposed accents, embedded NUL.
  for (const std::string& key :
       std::vector<std::string>{"Set 1", "\xC3\xA9t\xC3\xA9", "e\xCC\x81t\xC3\xA9", std::string("a\0b", 3), "a"}) {
    // The key is stored as its own value, so a lookup that mixed up "a" and "a\0b" would return
    // the wrong text below.
    d.SetValue(key, key);
    expected.push_back(key);
  }
  d.SetValue("set 3", "replaced");  // keeps its place
  d.Remove("set 0");
  expected.erase(expected.begin());
  d.Remove("set 20");
  expected.erase(std::find(expected.begin(), expected.end(), "set 20"));
  // Unlike the replaced "set 3", a removed key has lost its place and is appended.
  d.SetValue("set 0", "back at the end");
  expected.push_back("set 0");

  EXPECT_EQ(d.Keys(), expected);
  for (int64_t i = 0; i < d.KeyCount(); ++i) {
    SCOPED_TRACE(expected[static_cast<size_t>(i)]);
    EXPECT_TRUE(d.HasKey(expected[static_cast<size_t>(i)]));
    EXPECT_EQ(d.Key(i), expected[static_cast<size_t>(i)]);
  }
  EXPECT_FALSE(d.HasKey("set 20"));
  EXPECT_TRUE(d.Value("set 3").StrictEquals("replaced"));
  EXPECT_TRUE(d.Value("set 0").StrictEquals("back at the end"));
  EXPECT_TRUE(d.Value(std::string("a\0b", 3)).StrictEquals(std::string("a\0b", 3)));
  EXPECT_TRUE(d.Value("a").StrictEquals("a"));
  EXPECT_EQ(d.Value("set 39").Int64Value(), 39);

  while (d.KeyCount() > 3) d.Remove(d.Key(0));  // back below the index's size
  // Removing from the front leaves the last three keys: "a\0b", "a" and "set 0".
  EXPECT_TRUE(d.HasKey("set 0"));
  EXPECT_FALSE(d.HasKey("set 1"));
  d.RemoveAll();
  EXPECT_FALSE(d.HasKey("set 0"));
  // Filling again after RemoveAll shows that lookups find the new entries and not places from
  // before.
  for (int i = 0; i < 20; ++i) d.SetValue("k" + std::to_string(i), i);
  EXPECT_EQ(d.Value("k19").Int64Value(), 19);
  EXPECT_EQ(d.KeyCount(), 20);
}
