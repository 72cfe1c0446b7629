#include <gtest/gtest.h>

#include "fw/Json.h"

using fw::Variant;

TEST(Json, KeepsMemberOrder) {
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
  std::string deep(100000, '[');
  EXPECT_THROW(fw::ParseJSON(deep), fw::JSONException);
}

TEST(Json, UnicodeTextRoundTrips) {
  Variant v = fw::ParseJSON(R"({"Bureau été":"a\\ b"})");
  auto d = v.DictionaryValue();
  EXPECT_EQ(d.Value("Bureau été").StringValue(), "a\\ b");
  EXPECT_TRUE(fw::ParseJSON(fw::GenerateJSON(v)).StrictEquals(v));
}

TEST(Json, RepeatedMemberKeepsItsFirstPlaceAndTakesTheLastValue) {
  Variant v = fw::ParseJSON(R"({"a":1,"b":2,"a":{"x":3},"c":4,"b":"two"})");
  auto d = v.DictionaryValue();
  EXPECT_EQ(d.Keys(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d.Value("a").DictionaryValue().Value("x").Int64Value(), 3);
  EXPECT_TRUE(d.Value("b").StrictEquals("two"));
}

TEST(Json, ManyMembersKeepDocumentOrderAndNumberKinds) {
  std::string text = "{";
  for (int i = 0; i < 3000; ++i) {
    if (i) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + (i % 3 == 0 ? "1" : i % 3 == 1 ? "5000000000" : "1.5");
  }
  text += ",\"k7\":\"again\"}";
  auto d = fw::ParseJSON(text).DictionaryValue();
  ASSERT_EQ(d.KeyCount(), 3000);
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

// Whatever the reader accepts the writer can write back, and the reverse.
TEST(Json, ReaderAndWriterShareOneNestingLimit) {
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  Variant deepest = fw::ParseJSON(nested(fw::kMaxJSONNesting));
  EXPECT_NO_THROW(fw::GenerateJSON(deepest));
  EXPECT_THROW(fw::ParseJSON(nested(fw::kMaxJSONNesting + 1)), fw::JSONException);
  fw::List tooDeep;
  tooDeep.Add(deepest);
  EXPECT_THROW(fw::GenerateJSON(tooDeep), fw::JSONException);
}

TEST(Json, FileTextIsBlankOnlyWithJSONWhiteSpace) {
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
