// LMLauncher: started at login, opens the items of every set whose trigger holds, then quits.
#include "LMLauncherApp.h"

int main(int argc, char** argv) {
  LMLauncher app;
  return app.Run(argc, argv);
}
