#pragma once
// Text helpers: locale-free number conversions and Unicode-aware comparisons.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Equality ignoring letter case (Unicode case folding).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// A key for looking texts up ignoring letter case: two texts have the same key exactly when
// EqualsIgnoreCase holds for them (every character case-folded as that comparison does).
std::string CaseFoldKey(std::string_view s);
// True when needle occurs in haystack, ignoring letter case.
bool ContainsIgnoreCase(std::string_view haystack, std::string_view needle);
std::string Lowercase(std::string_view s);

// Removes white space (Unicode) from both ends / the left / the right.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Whether the bytes are valid UTF-8 (no overlong form, no surrogate, nothing beyond U+10FFFF).
bool IsValidUTF8(std::string_view s);

// Length in characters (code points), not bytes.
int64_t Length(std::string_view s);

// The number at the start of the text (after leading blanks), else 0: "7s" -> 7,
// "-2.9" -> -2.9, "abc" -> 0, "" -> 0. Never depends on the C locale.
double Val(std::string_view s);
// Val with the fractional part dropped, saturating at the 64-bit limits.
int64_t IntegerVal(std::string_view s);

// Number to text without locale: integers in decimal digits; doubles in the shortest form
// that reads back the same, e.g. 2.5, 0.1, 1e+20.
std::string Str(int64_t n);
std::string Str(double d);
// Double with a fixed number of decimals and no locale ("%.*f" without the C locale).
std::string FixedStr(double d, int decimals);

// Replaces every occurrence of `from` with `to`.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string> Split(std::string_view s, std::string_view separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// The platform's line ending ("\n" here).
const char* EndOfLine();

}  // namespace fw
