#include "fw/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace fw {

using ojson = nlohmann::ordered_json;

static Variant fromJson(const ojson& j) {
  switch (j.type()) {
    case ojson::value_t::null: return Variant();
    case ojson::value_t::boolean: return Variant(j.get<bool>());
    case ojson::value_t::number_integer: {
      int64_t v = j.get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return Variant(static_cast<int32_t>(v));
      return Variant(v);
    }
    case ojson::value_t::number_unsigned: {
      uint64_t v = j.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Variant(static_cast<int32_t>(v));
      if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Variant(static_cast<int64_t>(v));
      return Variant(static_cast<double>(v));
    }
    case ojson::value_t::number_float: return Variant(j.get<double>());
    case ojson::value_t::string: return Variant(j.get<std::string>());
    case ojson::value_t::array: {
      List list;
      for (const auto& e : j) list.Add(fromJson(e));
      return Variant(list);
    }
    case ojson::value_t::object: {
      Dictionary d;
      for (auto it = j.begin(); it != j.end(); ++it) d.SetValue(it.key(), fromJson(it.value()));
      return Variant(d);
    }
    default: throw JSONException("JSONException: unsupported value");
  }
}

Variant ParseJSON(std::string_view text) {
  try {
    // Depth is bounded by nlohmann's own recursion; guard against absurd nesting first.
    int depth = 0, maxDepth = 0;
    bool inString = false, escape = false;
    for (char c : text) {
      if (inString) {
        if (escape)
          escape = false;
        else if (c == '\\')
          escape = true;
        else if (c == '"')
          inString = false;
        continue;
      }
      if (c == '"')
        inString = true;
      else if (c == '[' || c == '{')
        maxDepth = std::max(maxDepth, ++depth);
      else if (c == ']' || c == '}')
        --depth;
    }
    if (maxDepth > 512) throw JSONException("JSONException: nesting too deep");
    return fromJson(ojson::parse(text.begin(), text.end()));
  } catch (const ojson::exception& e) {
    throw JSONException(std::string("JSONException: ") + e.what());
  }
}

static ojson toJson(const Variant& v) {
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
      ojson a = ojson::array();
      List l = v.ListValue();
      for (int64_t i = 0; i < l.Count(); ++i) a.push_back(toJson(l.At(i)));
      return a;
    }
    case Variant::Kind::Dictionary: {
      ojson o = ojson::object();
      Dictionary d = v.DictionaryValue();
      for (const auto& k : d.Keys()) o[k] = toJson(d.Value(k));
      return o;
    }
  }
  return nullptr;
}

std::string GenerateJSON(const Variant& value, int indent) {
  return toJson(value).dump(indent, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace fw
