// The Manager: prepares the framework, creates the application object and runs the
// start-up until the application quits. The platform's services are made after the Qt
// application and end before it.
#include "app/App.h"
#include "platform/Service.h"

int main(int argc, char** argv) {
  class App app {
    App::Creation {}
  };
  app.PrepareFramework(argc, argv);
  platform::Services services;
  return app.Start(argc, argv);
}
