#pragma once
// Coordinates as text for the map window: the decimal format OK accepts, and the forms in
// which the window writes numbers (never in exponent form, whatever the C locale).
#include <string>

namespace triggers {

// "48.8566", "-3", "0.5": an optional minus sign, digits, optionally a point and digits.
bool IsDecimalFormat(const std::string& text);
// At most seven decimals (a centimetre on the ground), no trailing zeros, no point for a whole
// number, never an exponent (1e-7 gives "0.0000001"); what rounds to zero gives "0". The
// coordinate fields and the log lines use it.
std::string DecimalText(double value);
// The pattern "#.######": at most six decimals, no trailing zeros, no point for a whole
// number, "0" before the point ("0.5", "-0.25"); what rounds to zero gives "0".
std::string PatternText(double value);

}  // namespace triggers
