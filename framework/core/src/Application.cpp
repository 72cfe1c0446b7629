#include "fw/Application.h"

#include <signal.h>

#include <QCoreApplication>
#include <typeinfo>

#include "fw/Clock.h"
#include "fw/SystemLog.h"

namespace fw {

static Application* g_app = nullptr;

namespace {

void OnWriteError(int) {}

// A write to a pipe whose reader has gone (standard error piped into `head`, a restarted
// log collector) then fails with EPIPE, and a write beyond the file size limit (`ulimit -f`)
// with EFBIG, instead of ending the program: the writer reports it like any other failed
// write. A handler that does nothing, rather than ignoring the signals, is reset by exec:
// the programs we start get the default behaviour back.
void SurviveWriteErrors() {
  struct sigaction action {};
  action.sa_handler = OnWriteError;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
  if (g_app == this) g_app = nullptr;
}

Application* Application::Instance() { return g_app; }

QCoreApplication* Application::CreateQtApplication(int& argc, char** argv) { return new QCoreApplication(argc, argv); }

int Application::Run(int& argc, char** argv) {
  SurviveWriteErrors();
  std::unique_ptr<QCoreApplication> owned;
  if (!QCoreApplication::instance()) owned.reset(CreateQtApplication(argc, argv));
  Open();
  if (quitRequested_) return exitCode_;
  loopRunning_ = true;
  int code = QCoreApplication::exec();
  loopRunning_ = false;
  if (quitRequested_) code = exitCode_;
  return code;
}

void Application::PrepareFramework(int& argc, char** argv) {
  SurviveWriteErrors();
  if (!QCoreApplication::instance()) qtApplication_.reset(CreateQtApplication(argc, argv));
}

void Application::Open() {
  Guard([this] { Event_Opening(); });
}

void Application::DoEvents(int64_t waitMs) { CurrentClock().DoEvents(waitMs); }

void Application::Quit(int exitCode) {
  if (quitRequested_) return;
  quitRequested_ = true;
  exitCode_ = exitCode;
  if (loopRunning_) QCoreApplication::exit(exitCode);
}

std::string ExceptionMessage(const std::exception& e) {
  std::string what = e.what();
  return what.empty() ? typeid(e).name() : what;
}

bool Application::UnhandledException(const std::exception& e) {
  SystemLog("Unhandled exception: " + ExceptionMessage(e));
  Quit(1);
  return false;
}

bool Application::Guard(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    if (g_app) {
      try {
        g_app->UnhandledException(e);
      } catch (...) {
        SystemLog("Unhandled exception in the exception handler");
        g_app->Quit(1);
      }
    } else {
      SystemLog("Unhandled exception: " + ExceptionMessage(e));
    }
  } catch (...) {
    SystemLog("Unhandled exception of unknown type");
    if (g_app) g_app->Quit(1);
  }
  return false;
}

}  // namespace fw
