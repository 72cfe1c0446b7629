#pragma once
// JSON text to and from trees of Dictionary and List that keep members in document order.
#include <stdexcept>
#include <string>
#include <string_view>

#include "fw/Variant.h"

namespace fw {

class JSONException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a whole JSON document. Objects become Dictionary (document order), arrays List,
// integral numbers that fit in 32 bits Int32, other integral numbers Int64, the rest Double.
// Throws JSONException on malformed text.
Variant ParseJSON(std::string_view text);

// Expanded (indented) text of a tree. Int32, Int64 and Double are written as JSON numbers,
// nil as null.
std::string GenerateJSON(const Variant& value, int indent = 2);

}  // namespace fw
