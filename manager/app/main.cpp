// The Manager: starts reading its configuration, prepares the framework, creates the
// application object and runs the start-up until the application quits.
#include "app/App.h"
#include "window/Window1.h"

int main(int argc, char** argv) {
  // The configuration file is read while the toolkit starts.
  Window1::ReadConfigurationAhead();
  class App app {
    App::Creation {}
  };
  app.PrepareFramework(argc, argv);
  return app.Start(argc, argv);
}
