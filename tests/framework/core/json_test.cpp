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
