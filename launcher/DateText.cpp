#include "DateText.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "fw/Text.h"

namespace launcher {

namespace {

bool LocalTime(double unixSeconds, std::tm& out) {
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

double NowUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1e6;
}

std::string SQLDateTime(double unixSeconds) { return Format(unixSeconds, "%Y-%m-%d %H:%M:%S"); }
std::string LongDate(double unixSeconds) { return Format(unixSeconds, "%A %d %B %Y"); }
std::string LongTime(double unixSeconds) { return Format(unixSeconds, "%H:%M:%S %Z"); }

std::string RoundedText(double value) { return fw::Str(std::round(value) + 0.0); }

}  // namespace launcher
