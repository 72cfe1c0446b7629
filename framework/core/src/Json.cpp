#include "fw/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

namespace fw {

using ojson = nlohmann::ordered_json;

namespace {

// Builds the tree straight from the parser's events: each member goes into its Dictionary
// as it is read (a repeated name keeps its first place and takes the last value), so
// parsing takes time in proportion to the text.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  Variant root;
  std::string error;

  bool null() override { return Put(Variant()); }
  bool boolean(bool b) override { return Put(Variant(b)); }
  bool number_integer(number_integer_t v) override {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return Put(Variant(static_cast<int32_t>(v)));
    return Put(Variant(static_cast<int64_t>(v)));
  }
  bool number_unsigned(number_unsigned_t v) override {
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Put(Variant(static_cast<int32_t>(v)));
    if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Put(Variant(static_cast<int64_t>(v)));
    return Put(Variant(static_cast<double>(v)));
  }
  bool number_float(number_float_t v, const string_t&) override { return Put(Variant(static_cast<double>(v))); }
  bool string(string_t& s) override { return Put(Variant(std::move(s))); }
  bool binary(binary_t&) override {
    error = "JSONException: unsupported value";
    return false;
  }
  bool start_object(std::size_t) override { return Open(Variant(Dictionary())); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Variant(List())); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error = std::string("JSONException: ") + e.what();
    return false;
  }

 private:
  struct Container {
    Variant value;
    std::string key;  // the member name this container goes under in its parent
  };

  bool Put(Variant v) {
    if (open_.empty()) {
      root = std::move(v);
    } else if (open_.back().value.IsDictionary()) {
      open_.back().value.DictionaryValue().SetValue(key_, v);
    } else {
      open_.back().value.ListValue().Add(v);
    }
    return true;
  }
  bool Open(Variant container) {
    if (open_.size() >= static_cast<size_t>(kMaxJSONNesting)) {
      error = "JSONException: nesting too deep";
      return false;
    }
    open_.push_back({std::move(container), std::move(key_)});
    return true;
  }
  bool Close() {
    Container done = std::move(open_.back());
    open_.pop_back();
    key_ = std::move(done.key);
    return Put(std::move(done.value));
  }

  std::vector<Container> open_;
  std::string key_;
};

bool IsJSONWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

Variant ParseJSON(std::string_view text) {
  TreeBuilder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const nlohmann::json::exception& e) {
    throw JSONException(std::string("JSONException: ") + e.what());
  }
  if (!ok) throw JSONException(builder.error.empty() ? "JSONException: invalid document" : builder.error);
  return builder.root;
}

Variant ParseJSONFileText(std::string_view bytes) {
  for (char c : bytes)
    if (!IsJSONWhiteSpace(c)) return ParseJSON(bytes);
  return Dictionary();
}

static ojson toJson(const Variant& v, int depth) {
  switch (v.kind()) {
    case Variant::Kind::Nil: return nullptr;
    case Variant::Kind::Boolean: return v.BooleanValue();
    case Variant::Kind::Int32:
    case Variant::Kind::Int64: return v.Int64Value();
    case Variant::Kind::Double: {
      double d = v.DoubleValue();
      if (!std::isfinite(d)) return nullptr;
      return d;
    }
    case Variant::Kind::Text: return v.StringValue();
    case Variant::Kind::List: {
      if (depth >= kMaxJSONNesting) throw JSONException("JSONException: nesting too deep");
      ojson a = ojson::array();
      List l = v.ListValue();
      for (int64_t i = 0; i < l.Count(); ++i) a.push_back(toJson(l.At(i), depth + 1));
      return a;
    }
    case Variant::Kind::Dictionary: {
      if (depth >= kMaxJSONNesting) throw JSONException("JSONException: nesting too deep");
      ojson o = ojson::object();
      Dictionary d = v.DictionaryValue();
      for (int64_t i = 0; i < d.KeyCount(); ++i) {
        std::string k = d.Key(i);
        o[k] = toJson(d.Value(k), depth + 1);
      }
      return o;
    }
  }
  return nullptr;
}

std::string GenerateJSON(const Variant& value, int indent) {
  return toJson(value, 0).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace fw
