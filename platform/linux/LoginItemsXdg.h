#pragma once
// Helpers of the XDG autostart login items, exposed for tests.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::xdg {

// Desktop Entry "string" escaping of a value (\s for a leading blank, \n, \t, \r, \\).
std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);

// The Exec= value (before string escaping) that runs exactly `program` with no arguments:
// one double-quoted argument, with ", `, $ and \ escaped and % doubled.
std::string QuoteExecProgram(std::string_view program);

// Splits an Exec= value (after string unescaping) into arguments by the Desktop Entry quoting
// rules, with %% turned into % and other field codes dropped. Nothing on malformed quoting.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

// What an entry runs, from its TryExec= and Exec= values (both after string unescaping).
struct ExecTarget {
  // The program: TryExec= when present, else the first argument of Exec=; empty when
  // there is none (or Exec= is malformed and there is no TryExec=).
  std::string program;
  // Exec= passes arguments beyond lone field codes (%f, %U, ...); also true when Exec= is
  // malformed, since what it passes cannot be told.
  bool withArguments = false;
};
ExecTarget ExecTargetOf(std::string_view tryExec, std::string_view exec);

// The file that a program names: an absolute path as it is, a bare name looked up in PATH
// (the first executable file found); a program "<dir>/Name.app/Name" stands for its bundle
// "<dir>/Name.app". Nothing for a relative path with a slash or a name not found.
std::optional<std::string> ProgramFile(const std::string& program);

// Stems (file names without ".desktop") that sort before `first` / after `last`, made of
// [0-9a-z] and never ending in '0', so that there is always room before them. Nothing when
// no such stem exists.
std::optional<std::string> OrderKeyBefore(std::string_view first);
std::optional<std::string> OrderKeyAfter(std::string_view last);

}  // namespace platform::xdg
