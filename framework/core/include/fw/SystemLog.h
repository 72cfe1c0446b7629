#pragma once
#include <string_view>

namespace fw {

// Writes one line to the system log (syslog under the program's name) and once to
// standard error. The line is data, never a format string.
void SystemLog(std::string_view line);

// Where lines go besides syslog; tests replace it to capture lines. Passing nullptr restores
// standard error.
using LogSink = void (*)(std::string_view line);
void SetLogSink(LogSink sink);

}  // namespace fw
