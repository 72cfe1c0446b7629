#pragma once
#include <string>
#include <string_view>

namespace fw {

// Writes one line to the system log (syslog under the program's name) and once to
// standard error. The line is data, never a format string. Control characters in it are
// written escaped, so that it stays one whole line: line feed, carriage return and tab as
// \n, \r and \t, the others (NUL, escape, U+0080 to U+009F, ...) as \u00XX. So are the
// bidirectional controls that would make the line read otherwise than it is written
// (U+202A to U+202E, U+2066 to U+2069), as \u202a ... \u2069.
void SystemLog(std::string_view line);

// The line as SystemLog writes it.
std::string EscapeControlCharacters(std::string_view line);

// Where lines go besides syslog; tests replace it to capture lines. Passing nullptr restores
// standard error.
using LogSink = void (*)(std::string_view line);
void SetLogSink(LogSink sink);

}  // namespace fw
