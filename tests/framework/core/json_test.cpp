/*
 * Checks the JSON reader and writer against fixed tables, against each other and against the
 * nlohmann library. Text goes through the reader into a Variant tree, whose kinds, values and
 * member order are compared, and the writer's text is read back to show that nothing was lost. For
 * the comparison with the library, both readings become an optional Variant, so that refusing a
 * text counts as a result like any other. The random parts use fixed seeds and repeat the same
 * inputs at each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "fw/Json.h"

using fw::Variant;

TEST(Json, KeepsMemberOrder) {
  // The names are out of alphabetical order at both levels, so a container that sorts its keys
  // would fail here.
  Variant v = fw::ParseJSON(R"({"z":1,"a":{"y":2,"b":3},"m":[1,2]})");
  auto d = v.DictionaryValue();
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(d.Value("a").DictionaryValue().Keys(), (std::vector<std::string>{"y", "b"}));
  std::string text = fw::GenerateJSON(v);
  EXPECT_LT(text.find("\"z\""), text.find("\"a\""));
  EXPECT_LT(text.find("\"y\""), text.find("\"b\""));
  EXPECT_NE(text.find('\n'), std::string::npos);  // expanded, not compact
}

TEST(Json, NumberKinds) {
  // Whole numbers take the smallest kind that holds them, with both ends of the 32-bit range
  // tried. 18446744073709551615 is above the 64-bit signed range and becomes a Double. "2.0" and
  // "1e3" are whole in value, but a point or an exponent makes a Double of them too.
  struct Case {
    const char* text;
    Variant::Kind kind;
  } cases[] = {
      {"0", Variant::Kind::Int32},
      {"2147483647", Variant::Kind::Int32},
      {"-2147483648", Variant::Kind::Int32},
      {"2147483648", Variant::Kind::Int64},
      {"-2147483649", Variant::Kind::Int64},
      {"9223372036854775807", Variant::Kind::Int64},
      {"18446744073709551615", Variant::Kind::Double},
      {"2.0", Variant::Kind::Double},
      {"1e3", Variant::Kind::Double},
      {"null", Variant::Kind::Nil},
      {"true", Variant::Kind::Boolean},
      {"\"5\"", Variant::Kind::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::ParseJSON(c.text).kind(), c.kind);
  }
}

TEST(Json, MalformedTextRaises) {
  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "{\"a\":1}x", "nul"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(fw::ParseJSON(bad), fw::JSONException);
  }
  // A reader that recursed once for each bracket without a limit could run out of stack here and
  // crash instead of throwing.
  std::string deep(100000, '[');
  EXPECT_THROW(fw::ParseJSON(deep), fw::JSONException);
}

TEST(Json, UnicodeTextRoundTrips) {
  // In the raw literal the two backslashes are a JSON escape for one, so the value holds a single
  // backslash before the space.
  Variant v = fw::ParseJSON(R"({"Bureau été":"a\\ b"})");
  auto d = v.DictionaryValue();
  EXPECT_EQ(d.Value("Bureau été").StringValue(), "a\\ b");
  EXPECT_TRUE(fw::ParseJSON(fw::GenerateJSON(v)).StrictEquals(v));
}

TEST(Json, RepeatedMemberKeepsItsFirstPlaceAndTakesTheLastValue) {
  // The second "a" changes the value from a number to an object, and "b" from a number to text:
  // the new value replaces the old one whole, kind included, while the place stays.
  Variant v = fw::ParseJSON(R"({"a":1,"b":2,"a":{"x":3},"c":4,"b":"two"})");
  auto d = v.DictionaryValue();
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.Value("a").DictionaryValue().Value("x").Int64Value(), 3);
  EXPECT_TRUE(d.Value("b").StrictEquals("two"));
}

TEST(Json, ManyMembersAndElementsKeepDocumentOrderAndNumberKinds) {
  std::string text = "{";
  for (int i = 0; i < 3000; ++i) {
    if (i) text += ',';
    // The remainder of i by 3 chooses the kind: 0 gives an Int32, 1 gives 5000000000, which needs
    // an Int64, and 2 gives a Double.
    text += "\"k" + std::to_string(i) + "\":" + (i % 3 == 0 ? "1" : i % 3 == 1 ? "5000000000" : "1.5");
  }
  // "k7" comes a second time after 3000 other members, so the reader has to find a name from far
  // back. It was 5000000000 before, as 7 % 3 is 1.
  text += ",\"k7\":\"again\",\"list\":[";
  for (int i = 0; i < 200; ++i) text += (i ? ",{\"i\":" : "{\"i\":") + std::to_string(i) + "}";
  text += "]}";
  auto d = fw::ParseJSON(text).DictionaryValue();
  // 3000 numbered members and "list" make 3001; the repeated "k7" adds none.
  ASSERT_EQ(d.KeyCount(), 3001);
  fw::List list = d.Value("list").ListValue();
  ASSERT_EQ(list.Count(), 200);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(list.At(i).DictionaryValue().Value("i").Int64Value(), i);
  // The step of 97 is no multiple of 3, so the samples pass through all three kinds: 0, 97 and 194
  // leave 0, 1 and 2. They also miss k7, whose value was replaced.
  for (int i = 0; i < 3000; i += 97) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.Key(i), "k" + std::to_string(i));
    Variant::Kind expected = i % 3 == 0   ? Variant::Kind::Int32
                             : i % 3 == 1 ? Variant::Kind::Int64
                                          : Variant::Kind::Double;
    EXPECT_EQ(d.Value("k" + std::to_string(i)).kind(), expected);
  }
  EXPECT_EQ(d.Key(7), "k7");
  EXPECT_TRUE(d.Value("k7").StrictEquals("again"));
}

// Every writer of ours writes text this way: what JSON requires escaped, valid UTF-8 as it
// is, each byte that begins no valid sequence as U+FFFD, so the file always reads back.
TEST(Json, StringWriterEscapesAndKeepsTheTextValidUtf8) {
  // The replacement is counted by bytes: the two bytes of the cut sequence give two of these, the
  // surrogate three and the value beyond the range four. DEL (0x7F) is written as it is, since
  // JSON requires escapes only below 0x20 and for the quote and the backslash.
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    std::string text, written;
  } cases[] = {
      {"", "\"\""},
      {"plain /path", "\"plain /path\""},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("a\0b\x01\x1f\x7f", 6), "\"a\\u0000b\\u0001\\u001f\x7f\""},
      {"été € 😀", "\"été € 😀\""},
      {"a\xC3", "\"a" + bad + "\""},                              // cut short at the end
      {std::string("\xE2\x82") + "A", "\"" + bad + bad + "A\""},  // cut short before a character
      {"\xC0\xAF", "\"" + bad + bad + "\""},                      // overlong form
      {"\xED\xA0\x80", "\"" + bad + bad + bad + "\""},            // a surrogate
      {"\xF4\x90\x80\x80", "\"" + bad + bad + bad + bad + "\""},  // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text already there must survive, because the function appends to its argument and does
    // not replace it.
    std::string out = "x";
    fw::AppendJSONString(out, c.text);
    EXPECT_EQ(out, "x" + c.written);
    EXPECT_NO_THROW(fw::ParseJSON(c.written));
  }
}

// Whatever the reader accepts the writer can write back, and the reverse.
TEST(Json, ReaderAndWriterShareOneNestingLimit) {
  // nested(2) gives "[[]]", so the argument is the exact number of open levels.
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  Variant deepest = fw::ParseJSON(nested(fw::kMaxJSONNesting));
  EXPECT_NO_THROW(fw::GenerateJSON(deepest));
  EXPECT_THROW(fw::ParseJSON(nested(fw::kMaxJSONNesting + 1)), fw::JSONException);
  fw::List tooDeep;
  // One more list around the deepest accepted value puts it a level over the limit. It is built in
  // memory because the reader would refuse such a text.
  tooDeep.Add(deepest);
  EXPECT_THROW(fw::GenerateJSON(tooDeep), fw::JSONException);
}

TEST(Json, FileTextIsBlankOnlyWithJSONWhiteSpace) {
  // Blank text stands for an empty dictionary only in this function; ParseJSON refuses the empty
  // text.
  for (const char* blank : {"", " ", " \t\r\n\n"}) {
    SCOPED_TRACE(blank);
    Variant v = fw::ParseJSONFileText(blank);
    ASSERT_TRUE(v.IsDictionary());
    EXPECT_EQ(v.DictionaryValue().KeyCount(), 0);
  }
  EXPECT_EQ(fw::ParseJSONFileText("\n{\"a\": 1}\r\n").DictionaryValue().Keys(), std::vector<std::string>{"a"});
  const char* refused[] = {
      "\f",                          // form feed: white space to many, not to JSON
      "\v{}",                        //
      "\xC2\xA0{}",                  // no-break space
      "{}\xE2\x80\xA8",              // line separator
      "\xE3\x80\x80{}\xE3\x80\x80",  // ideographic space
      "{\"a\xFF\": 1}",              // invalid UTF-8 in a name
      "{\"a\": \"\xC3\"}",           // truncated sequence in a value
      "{\"a\": \"\xED\xA0\x80\"}",   // an encoded surrogate
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    EXPECT_THROW(fw::ParseJSONFileText(text), fw::JSONException);
  }
}

namespace {

// The reading that came before this reader, through the general JSON library, as the
// reference for everything but nesting and the NUL byte (the library takes a NUL as the
// end of the input and ignores what follows).
std::optional<Variant> ReferenceParse(const std::string& text) {
  using ojson = nlohmann::ordered_json;
  // The converter calls itself for list elements and members, which a plain lambda cannot do by
  // name; the std::function captured by reference makes it possible.
  std::function<Variant(const ojson&)> convert = [&](const ojson& j) -> Variant {
    switch (j.type()) {
      case ojson::value_t::null: return Variant();
      case ojson::value_t::boolean: return Variant(j.get<bool>());
      case ojson::value_t::number_integer: {
        int64_t v = j.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
        return Variant(v);
      }
      // The library gives whole numbers without a minus sign this type, so they arrive here and
      // negative ones above. Both branches have to narrow to Int32 by the same rule as the reader.
      case ojson::value_t::number_unsigned: {
        uint64_t v = j.get<uint64_t>();
        if (v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
        if (v <= INT64_MAX) return Variant(static_cast<int64_t>(v));
        // Only values above INT64_MAX get here, such as 18446744073709551615; the conversion
        // rounds them to the nearest double.
        return Variant(static_cast<double>(v));
      }
      case ojson::value_t::number_float: return Variant(j.get<double>());
      case ojson::value_t::string: return Variant(j.get<std::string>());
      case ojson::value_t::array: {
        fw::List list;
        for (const auto& e : j) list.Add(convert(e));
        return list;
      }
      case ojson::value_t::object: {
        fw::Dictionary d;
        for (auto it = j.begin(); it != j.end(); ++it) d.SetValue(it.key(), convert(it.value()));
        return d;
      }
      default: return Variant();
    }
  };
  try {
    return convert(ojson::parse(text));
  } catch (const ojson::exception&) {
    // The base class also covers the library's range error for a number too large for a double,
    // such as 1e400, which is no syntax error but is a refusal all the same.
    return std::nullopt;
  }
}

// Only the reader's own exception counts as a refusal. Another kind goes through and fails the
// test.
std::optional<Variant> Parse(const std::string& text) {
  try {
    return fw::ParseJSON(text);
  } catch (const fw::JSONException&) {
    return std::nullopt;
  }
}

void ExpectSameAsReference(const std::string& text) {
  auto expected = ReferenceParse(text);
  auto got = Parse(text);
  // The assertion leaves this helper when only one side accepted the text, so the optional values
  // are read below only if both hold one.
  ASSERT_EQ(got.has_value(), expected.has_value()) << ::testing::PrintToString(text);
  if (got) {
    EXPECT_TRUE(got->StrictEquals(*expected)) << ::testing::PrintToString(text);
  }
}

}  // namespace

TEST(Json, ReadsEveryDocumentAsTheGeneralLibraryDoes) {
  // Accepted and refused texts are mixed, as the reference decides which is which. The table leans
  // on the edges: signs and unfinished exponents, numbers around the 64-bit limits, lone and
  // paired surrogates, damaged UTF-8, raw control characters in strings, and text after the end.
  const char* cases[] = {
      "{}",
      // Objects and lists inside one another, repeated names at an inner level.
      R"({"a":[{"b":1,"c":[2,{"d":3,"e":[],"d":[4,{"f":{}}]}]},5],"g":{"h":{"i":[[],[[{}]]]},"j":6},"k":7})",
      R"([[{"a":[1,[2,{"b":{"c":[3]}}]],"a":{"d":4}}],{},[{"e":5,"f":[6]},{"e":7}]])",
      "[]",
      " [ ] ",
      "\xEF\xBB\xBF{\"a\":1}",
      "\xEF\xBB{}",
      "0",
      "-0",
      "-0.0",
      "01",
      "1.",
      ".5",
      "-",
      "+1",
      "1e",
      "1e+",
      "1E5",
      "1e-400",
      "1e400",
      "-1e400",
      "123456789012345678901234567890",
      "-9223372036854775808",
      "-9223372036854775809",
      "18446744073709551616",
      "4.9e-324",
      "0.1",
      "1.7976931348623157e308",
      "2.5e-3",
      "true",
      "tru",
      "truex",
      "null",
      "nul",
      "[1,2,]",
      "[,]",
      "{\"a\"}",
      "{\"a\":1,}",
      "{,}",
      "{\"a\" : 1 , \"b\":[true , null]}",
      "\"\\u0000\"",
      "\"\\ud83d\\ude00\"",
      "\"\\ud83d\"",
      "\"\\ude00\"",
      "\"\\ud83dx\"",
      "\"\\ud83d\\u0041\"",
      "\"\\uZZZZ\"",
      "\"\\u00e9\\u00E9\"",
      "\"\\/\\b\\f\\n\\r\\t\\\"\\\\\"",
      "\"\\x\"",
      "\"tab\there\"",
      "\"line\nfeed\"",
      "\"\x7F\"",
      "\"\xC3\xA9\"",
      "\"\xC3\"",
      "\"\xC0\x80\"",
      "\"\xE0\x80\x80\"",
      "\"\xED\xA0\x80\"",
      "\"\xEF\xBF\xBF\"",
      "\"\xF0\x9F\x98\x80\"",
      "\"\xF4\x90\x80\x80\"",
      "\"\xF5\x80\x80\x80\"",
      "\"\x80\"",
      "\"\xFF\"",
      "\"unterminated",
      "{\"a\":1}{}",
      "[1] x",
      "\f[]",
      "[]\v",
      "[\r\n\t1\r\n]",
      "{\"k\":1,\"k\":2,\"j\":3,\"k\":{\"z\":[]}}",
  };
  for (const char* text : cases) ExpectSameAsReference(text);

  // Documents changed at random from a few seeds: the same outcome, byte for byte.
  const std::string seeds[] = {
      R"({"loginSets": {"Café": {"triggerIndex": 2, "triggerParams": {"ssid": "Maison", "n": -12, "r": 1.5e2},
          "items": [{"name": "A\\ B", "path": "/x/A\\ B.app", "type": "Application", "delay": 3, "hideWindow": true}]},
          "Deux": {"items": [], "triggerIndex": 18446744073709551615}}})",
      R"([null, true, false, 0, -1, 2147483648, "\u00e9\ud83d\ude00", {"a": {"b": [1, [2, {}]]}}])",
  };
  // The standard fixes the output of this generator for a given seed, and the code takes
  // remainders instead of using a distribution, so a failing text comes up again at the next run.
  std::mt19937 random(12);
  const char alphabet[] = "{}[]:,\"\\ \n\t0123456789-+.eEaltrunfsx\xC3\xA9\xED\xF0\x80";
  for (const auto& seed : seeds) {
    ExpectSameAsReference(seed);
    for (int i = 0; i < 3000; ++i) {
      std::string text = seed;
      for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
        // The position may be one past the end. An insertion is valid there; a removal or a
        // replacement is not and is skipped, so some edits change nothing.
        size_t at = random() % (text.size() + 1);
        // The last element of the array is its closing NUL. It is left out, because the reference
        // treats that byte differently from the reader.
        char c = alphabet[random() % (sizeof alphabet - 1)];
        switch (random() % 3) {
          case 0: text.insert(at, 1, c); break;
          case 1:
            if (at < text.size()) text.erase(at, 1);
            break;
          default:
            if (at < text.size()) text[at] = c;
        }
      }
      ExpectSameAsReference(text);
      // Leaving at the first difference keeps thousands of similar reports out of the output.
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// Doubles are written as the shortest text that reads back as the same value, spelled as
// the general library spells them: a point and a digit after it on whole numbers, an
// exponent of two digits or more outside the plain range.
TEST(Json, DoublesAreWrittenShortestAndReadBackExactly) {
  // The pairs mark where the spelling changes: 0.0001 is plain and 0.00001 has an exponent,
  // 123456789012345.0 is plain and 1e15 has one. The last value, 2^53 + 1, does not exist as a
  // double; the compiler already rounds it to 9007199254740992, which is what is written.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {48.8566, "48.8566"},
      {2.3522, "2.3522"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {1234567890123456.0, "1.234567890123456e+15"},
      {1e100, "1e+100"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {9007199254740993.0, "9.007199254740992e+15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(fw::GenerateJSON(Variant(c.value), -1), c.text);
  }

  // Random doubles of every size: each reads back as the very same value, and its text is
  // never longer than the general library's (whose digits are now and then not the
  // shortest).
  std::mt19937_64 random(26);
  // Drawing the 64 bits and not the value spreads the exponents evenly, so tiny and huge numbers
  // come as often as ordinary ones. memcpy is the defined way to take the bits as a double.
  std::uniform_int_distribution<uint64_t> bits;
  for (int i = 0; i < 5000; ++i) {
    uint64_t b = bits(random);
    double d;
    std::memcpy(&d, &b, sizeof d);
    // Some bit patterns are infinities or NaN, for which JSON has no number.
    if (!std::isfinite(d)) continue;
    std::string text = fw::GenerateJSON(Variant(d), -1);
    Variant back = fw::ParseJSON(text);
    ASSERT_TRUE(back.IsNumber()) << text;
    EXPECT_EQ(back.DoubleValue(), d) << text;
    std::string general = nlohmann::json(d).dump();
    // Two different spellings may read back as the same double, so a difference alone is no
    // failure; only a longer text is.
    if (text != general) {
      EXPECT_LE(text.size(), general.size()) << text << " / " << general;
    }
  }
}
