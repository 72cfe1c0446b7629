/*
 * Checks typed decimals against a pattern and writes doubles as fixed decimals with the unneeded
 * zeros trimmed off.
 */
#include "triggers/CoordinateText.h"

#include <cmath>
#include <regex>

#include "fw/Text.h"

namespace triggers {

bool IsDecimalFormat(const std::string& text) {
  static const std::regex decimal(R"(-?[0-9]+(\.[0-9]+)?)");
  return std::regex_match(text, decimal);
}

namespace {
std::string Decimals(double value, int decimals) {
  if (!std::isfinite(value)) return fw::Str(value);
  std::string s = fw::FixedStr(value, decimals);
  // Zeros are cut only when there is a point: "48.8566000" becomes "48.8566" and "3.0000000"
  // becomes "3", but a bare "100" must stay whole.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}
}  // namespace

std::string DecimalText(double value) { return Decimals(value, 7); }

std::string PatternText(double value) { return Decimals(value, 6); }

}  // namespace triggers
