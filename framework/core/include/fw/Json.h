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

// The deepest nesting of objects and arrays that is read or written: a document whose
// containers nest deeper is refused by the reader and never produced by a writer.
constexpr int kMaxJSONNesting = 256;

// Parses a whole JSON document. Objects become Dictionary (document order; a repeated
// member name keeps its first place and takes the last value), arrays List, integral
// numbers that fit in 32 bits Int32, other integral numbers Int64, the rest Double.
// Throws JSONException on malformed text (invalid UTF-8 included) and on nesting deeper
// than kMaxJSONNesting.
Variant ParseJSON(std::string_view text);

// The reading of a JSON file's bytes shared by every reader of a file: a text that is empty
// or holds only JSON white space (blank, tab, line feed, carriage return) is an empty
// object; anything else must be one JSON document, as ParseJSON reads it.
Variant ParseJSONFileText(std::string_view bytes);

// Expanded (indented) text of a tree. Int32, Int64 and Double are written as JSON numbers,
// nil and a Double that is not finite as null, text through AppendJSONString. Throws
// JSONException on nesting deeper than kMaxJSONNesting.
std::string GenerateJSON(const Variant& value, int indent = 2);

// Appends `s` to `out` as a JSON string, quotes included, the one way every writer of ours
// writes text: '"' and '\\' escaped, the control characters as \n \r \t \b \f or \u00xx
// (lower-case hex), valid UTF-8 as it is and each byte that begins no valid UTF-8 sequence
// as U+FFFD, so the result is always valid UTF-8. Plain runs are copied at once.
void AppendJSONString(std::string& out, std::string_view s);

}  // namespace fw
