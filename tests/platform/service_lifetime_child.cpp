// A small program for service_lifetime_test, started as the Manager starts: the Qt application,
// then the platform's services. It asks for a map tile (from the server of
// LUMAREL_TILES_STANDARD, which never answers) and, once a line comes on its standard input
// (the test's "quit", sent when the server holds the connection), returns from main with the
// request still waiting. After its services ended it asks for one more and prints
// "unavailable" when it was refused.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "fw/ui/DesktopApplication.h"
#include "platform/Http.h"
#include "platform/MapTiles.h"
#include "platform/Service.h"

int main(int argc, char** argv) {
  fw::ui::DesktopApplication program;
  program.PrepareFramework(argc, argv);
  {
    platform::Services services;
    platform::Get<platform::MapTileService>().FetchTile(platform::TileSource::Standard, 3, 1, 2,
                                                        [](const std::string&) { std::puts("answered"); });
    QSocketNotifier quit(0, QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
  }
  bool refused = false;
  try {
    platform::Get<platform::HttpService>();
  } catch (const platform::ServiceUnavailable&) {
    refused = true;
  }
  std::puts(refused ? "unavailable" : "handed out");
  return 0;
}
