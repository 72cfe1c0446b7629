// LMLauncher: started at login, opens the items of every set whose trigger holds, then quits.
#include <cstdio>
#include <cstring>

#include "LMLauncherApp.h"
#include "platform/Service.h"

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
  // The platform's services are made after the Qt application and end before it; the pass,
  // with the monitors and location managers it holds, ends before them.
  LMLauncher app;
  app.PrepareFramework(argc, argv);
  platform::Services services;
  int code = app.Run(argc, argv);
  app.Launcher.reset();
  return code;
}
