// The Manager as the user meets it, for scripts/bench-manager: the program starts exactly as
// Lumarel does and prints, on standard output, the monotonic clock (CLOCK_MONOTONIC, in
// nanoseconds) when its main window is first exposed on the display ("mapped <ns>"). With
// the argument "save" it then presses the Save button, as a click does, once something is
// unsaved, and prints the time from the press to the Save command's success line in the log
// ("save <ns>"), and quits at once. Run it under an X server with a temporary HOME.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "app/App.h"
#include "fw/SystemLog.h"
#include "window/Window1.h"
#include "platform/Service.h"

namespace {

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool gSave = false;
int64_t gPressedAt = 0;

void Sink(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
  if (gPressedAt && line.rfind("Configuration sauvegardée avec succès dans", 0) == 0) {
    std::printf("save %lld\n", static_cast<long long>(MonotonicNs() - gPressedAt));
    std::fflush(stdout);
    std::_Exit(0);
  }
}

void PressSave() {
  auto window = Window1();
  window->State().SavedChange = false;
  window->Btn_SaveItems()->SetEnabled(true);
  gPressedAt = MonotonicNs();
  window->Btn_SaveItems()->Press();
  std::fprintf(stderr, "the Save command ended without its success line\n");
  std::_Exit(1);
}

// Notes the first exposure of the main window.
class ExposeWatch : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!done_ && event->type() == QEvent::Expose && object->isWindowType()) {
      auto* window = static_cast<QWindow*>(object);
      if (window->isExposed() && window->title() == "Lumarel Manager") {
        done_ = true;
        std::printf("mapped %lld\n", static_cast<long long>(MonotonicNs()));
        std::fflush(stdout);
        if (gSave)
          QTimer::singleShot(0, [] { PressSave(); });
        else
          QTimer::singleShot(0, [] { std::_Exit(0); });
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  gSave = argc > 1 && std::strcmp(argv[1], "save") == 0;
  fw::SetLogSink(Sink);
  class App app {
    App::Creation {}
  };
  app.PrepareFramework(argc, argv);
  platform::Services services;
  ExposeWatch watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  return app.Start(argc, argv);
}
