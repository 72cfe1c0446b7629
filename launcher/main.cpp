// LMLauncher: started at login, opens the items of every set whose trigger holds, then quits.
#include <cstdio>
#include <cstring>

#include "LMLauncherApp.h"

namespace {

constexpr const char* kUsage = "Usage : LMLauncher [--help | --version]\n";

}  // namespace

int main(int argc, char** argv) {
  // The launcher takes no argument: --help and --version answer and start nothing, and so does
  // any other argument, a mistake.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("LMLauncher " LMLAUNCHER_VERSION "\n", stdout);
    return 0;
  }
  if (argc > 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  LMLauncher app;
  return app.Run(argc, argv);
}
