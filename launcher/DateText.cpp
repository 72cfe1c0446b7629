/*
 * Turns Unix timestamps into local-time text through one shared strftime helper, with an empty
 * string for a time that cannot be converted, and rounds numbers for the logs.
 */
#include "DateText.h"

#include <cmath>
#include <ctime>

#include "fw/Clock.h"
#include "fw/Text.h"

namespace launcher {

namespace {

bool LocalTime(double unixSeconds, std::tm& out) {
  // NaN, infinities and huge values are refused before the cast to time_t, which would be
  // undefined for them.
  if (!std::isfinite(unixSeconds) || unixSeconds < -1e15 || unixSeconds > 1e15) return false;
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  return localtime_r(&t, &out) != nullptr;
}

std::string Format(double unixSeconds, const char* format) {
  std::tm tm{};
  if (!LocalTime(unixSeconds, tm)) return "";
  char buf[128];
  size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace

double NowUnixSeconds() { return fw::UnixSeconds(); }

std::string SQLDateTime(double unixSeconds) { return Format(unixSeconds, "%Y-%m-%d %H:%M:%S"); }
std::string LongDate(double unixSeconds) { return Format(unixSeconds, "%A %d %B %Y"); }
std::string LongTime(double unixSeconds) { return Format(unixSeconds, "%H:%M:%S %Z"); }

// Adding 0.0 turns a negative zero into plain zero: -0.3 rounds to -0.0, which then loses its
// sign.
std::string RoundedText(double value) { return fw::Str(std::round(value) + 0.0); }

}  // namespace launcher
