// LMLauncher: started at login, opens the items of every set whose trigger holds, then quits.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "LMLauncherApp.h"
#include "fw/Text.h"
#include "platform/Locale.h"
#include "platform/Service.h"

namespace {

// The command line's texts in the run's language; {0} stands for an argument.
struct Text {
  const char* french;
  const char* english;
};
constexpr Text kUsage{"Usage : LMLauncher [-h | --help | --version]\n", "Usage: LMLauncher [-h | --help | --version]\n"};
constexpr Text kUnknownOption{"LMLauncher : option inconnue « {0} »\n", "LMLauncher: unknown option \u201C{0}\u201D\n"};
constexpr Text kExtraArgument{"LMLauncher : argument en trop « {0} »\n", "LMLauncher: unexpected argument \u201C{0}\u201D\n"};
constexpr Text kNotWritten{"LMLauncher : écriture impossible sur la sortie standard\n",
                           "LMLauncher: cannot write to standard output\n"};

std::string Say(const Text& text, bool french, std::string_view argument = {}) {
  return fw::ReplaceAll(french ? text.french : text.english, "{0}", argument);
}

// Writes an answer on standard output; a write that fails (a full disk, a closed output) is
// said on standard error and ends with 1.
int Answer(const std::string& text, bool french) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fputs(Say(kNotWritten, french).c_str(), stderr);
  return 1;
}

// The launcher takes no argument: -h or --help and --version answer and start nothing, and so
// does any other argument, a mistake named with the usage (exit code 2). Nothing when the
// launcher is to run.
std::optional<int> AnswerArguments(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  // Only the language is asked for, before the Qt application exists: its service ends here.
  platform::Services services;
  const bool french = platform::Get<platform::Locale>().SpeaksFrench();
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "-h" || first == "--help")) return Answer(Say(kUsage, french), french);
  if (argc == 2 && first == "--version") return Answer("LMLauncher " LMLAUNCHER_VERSION "\n", french);
  const bool known = first == "-h" || first == "--help" || first == "--version";
  std::string mistake = known ? Say(kExtraArgument, french, argv[2]) : Say(kUnknownOption, french, first);
  std::fputs((mistake + Say(kUsage, french)).c_str(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::optional<int> answered = AnswerArguments(argc, argv)) return *answered;
  // The platform's services are made after the Qt application and end before it; the pass,
  // with the monitors and location managers it holds, ends before them.
  LMLauncher app;
  app.PrepareFramework(argc, argv);
  platform::Services services;
  int code = app.Run(argc, argv);
  app.Launcher.reset();
  return code;
}
