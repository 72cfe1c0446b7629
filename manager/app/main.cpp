// The Manager: prepares the framework, creates the application object and runs the
// start-up until the application quits.
#include "app/App.h"

int main(int argc, char** argv) {
  class App app {
    App::Creation {}
  };
  app.PrepareFramework(argc, argv);
  return app.Start(argc, argv);
}
