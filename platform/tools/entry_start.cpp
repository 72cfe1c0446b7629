// lumarel-entry-start PROGRAM: prints the keys of a desktop entry that start exactly PROGRAM
// (an absolute path) with no arguments, as the login items write them: "Exec=" and, for a path
// holding "%", "Path=", each with the key file's escapes. Exit code 1, with a message, when no
// entry can start it. The install script writes the Manager's desktop entry with them, so the
// rule lives in one place (gio::StartOfProgram).
#include <iostream>
#include <sstream>
#include <string>

#include "AutostartEntryGio.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: lumarel-entry-start PROGRAM\n";
    return 2;
  }
  const std::string program = argv[1];
  std::optional<platform::gio::ProgramStart> start = platform::gio::StartOfProgram(program);
  std::optional<std::string> text;
  if (start) {
    platform::gio::EntryToWrite entry;
    entry.name = "-";
    entry.exec = start->exec;
    entry.path = start->folder;
    text = platform::gio::DesktopEntryText(entry);
  }
  if (!text || !platform::gio::ParseDesktopEntry(*text).startable) {
    std::cerr << "No desktop entry can start " << program << "\n";
    return 1;
  }
  std::istringstream lines(*text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Exec=", 0) == 0 || line.rfind("Path=", 0) == 0) std::cout << line << "\n";
  return 0;
}
