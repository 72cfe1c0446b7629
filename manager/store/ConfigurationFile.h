#pragma once
// The configuration file "Lumarel.json" as text, and the value rules of the set model.
// Pure functions over fw::Variant / fw::Dictionary; the window's store operations
// (Window1Store*.cpp) use them.
//
// The document:
//   { "loginSets": { "<set name>": { "triggerIndex": <int>, "triggerParams": {...},
//                                    "items": [ { "name", "path", "type", "delay",
//                                                 "hideWindow" }, ... ] }, ... } }
// Sets in model order; set members always in the order triggerIndex, triggerParams, items
// (each only when the record has it; triggerParams only when not empty); item members always
// all five, in that order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fw/Files.h"
#include "fw/Variant.h"
#include "lumarel/ConfigurationKeys.h"

namespace store {

// Keys of the model and the file, as the launcher spells them too.
using namespace lumarel::keys;

// Delay text rule: the decimal number at the start of the text (optional sign, digits,
// optional fraction; leading blanks allowed) truncated toward zero; a text that does not
// begin with a number gives 0; a number beyond the signed 64-bit range gives the smallest
// signed 64-bit integer. "5.7" -> 5, "-2.9" -> -2, "7s" -> 7, "abc" -> 0.
int64_t DelayFromText(std::string_view text);

// A double in plain decimal notation: no exponent, at least one digit before the point and
// one to fifteen after it (rounded to fifteen, trailing zeros dropped down to one):
// 2 -> "2.0", 0.25 -> "0.25", -0.5 -> "-0.5". Non-finite values throw fw::TypeMismatch.
std::string FormatDouble(double value);

// The whole configuration document for the model (nothing: no model), without a final line
// ending: expanded over several lines, or the same document on one line when `compact`.
// Throws (fw::TypeMismatch, fw::KeyNotFound, ...) when the model holds a structure of
// another kind than the set model allows.
std::string GenerateConfigurationText(const std::optional<fw::Dictionary>& model, bool compact = false);

// The largest configuration file the two programs read (both read it with fw::ReadAllText's
// limit).
inline constexpr int64_t kMaxConfigurationFileSize = fw::kMaxTextFileSize;

// The file Save writes for the model, final line ending included: the expanded document, or
// the compact one when the expanded one would be larger than kMaxConfigurationFileSize, so
// that a configuration that was loaded can be saved into a file that loads. Throws
// fw::IOException when even the compact document is too large: such a file would never
// load again. `limit`: the readers' limit (tests give a smaller one).
std::string ConfigurationFileContents(const std::optional<fw::Dictionary>& model,
                                      int64_t limit = kMaxConfigurationFileSize);

// Reads a configuration document into a new "loginSets" dictionary: one record per set in
// document order, each with "triggerIndex" (64-bit integer, when the file has one),
// "triggerParams" (a new dictionary of the parsed values, when the file has it) and "items"
// (always; each item with its five keys, parsed values or their defaults). An empty or
// blank text counts as "{}". Throws fw::JSONException or fw::TypeMismatch on a text that
// is not JSON or not of the expected shape.
fw::Dictionary ReadLoginSets(std::string_view text);

// The trigger index a sets-list row shows for a record read by ReadLoginSets: its
// "triggerIndex", 0 when it has none.
int64_t TriggerIndexOfRecord(const fw::Dictionary& record);

}  // namespace store
