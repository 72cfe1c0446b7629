#pragma once
// Wall-clock time and the date texts of the location log lines and records.
#include <string>

namespace launcher {

// Now, in seconds since 1970-01-01 UTC, with fraction.
double NowUnixSeconds();
// "YYYY-MM-DD HH:MM:SS" in local time.
std::string SQLDateTime(double unixSeconds);
// Long date and long time in local time, e.g. "Monday 03 June 2024" and "14:05:09 CEST".
std::string LongDate(double unixSeconds);
std::string LongTime(double unixSeconds);
// A number rounded to the nearest whole number, as text ("12", "-3").
std::string RoundedText(double value);

}  // namespace launcher
