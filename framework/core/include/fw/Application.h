#pragma once
// The application object: opening event, event pumping, quitting with an exit code,
// version data and the unhandled-exception event. Every call from Qt into our code goes
// through Guard, so an exception never crosses a Qt frame.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class QCoreApplication;

namespace fw {

struct VersionData {
  int major = 0, minor = 0, bugVersion = 0, nonReleaseVersion = 0;
  int stageCode = 3;  // 0 development, 1 alpha, 2 beta, 3 final
  std::string copyright, shortVersion, applicationName;
  std::string packageInfo;  // the package information text
};

class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The one application object, or nullptr.
  static Application* Instance();

  // Creates the Qt application when there is none, raises Opening, runs the event loop
  // and returns the exit code. A Quit asked before the loop runs ends it at once. From
  // here on (and from PrepareFramework on) a write to a closed pipe fails with EPIPE, and
  // one beyond the file size limit with EFBIG, instead of ending the program.
  int Run(int& argc, char** argv);

  // Creates the Qt application now, when there is none, so that what must end before it
  // (the platform's services, menus, pictures, windows) can be made before Run; the
  // application object keeps it until it ends.
  void PrepareFramework(int& argc, char** argv);

  // Raises the Opening event through the guard (Run does this; tests may call it).
  void Open();

  // Pumps events through the current clock: waitMs milliseconds, -1 for pending once.
  void DoEvents(int64_t waitMs = -1);

  // Ends the event loop with the exit code; when the loop does not run yet, Run returns
  // at once. Quit does not return early from the calling code.
  void Quit(int exitCode = 0);
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }

  void SetVersion(const VersionData& v) { version_ = v; }
  const VersionData& Version() const { return version_; }

  // Runs fn; an exception leaving it goes to UnhandledException.
  // Returns false when an exception was caught.
  static bool Guard(const std::function<void()>& fn);

  // Handles an exception that no code caught. Returning true means handled (the program
  // goes on); the default logs the message and ends the program with exit code 1.
  virtual bool UnhandledException(const std::exception& e);

 protected:
  virtual void Event_Opening() {}
  // Creates the Qt application object (QCoreApplication here; GUI applications override).
  virtual QCoreApplication* CreateQtApplication(int& argc, char** argv);

 private:
  VersionData version_;
  std::unique_ptr<QCoreApplication> qtApplication_;
  bool quitRequested_ = false;
  bool loopRunning_ = false;
  int exitCode_ = 0;
};

// Message of an exception for logs (what(), or the type's name when empty).
std::string ExceptionMessage(const std::exception& e);

}  // namespace fw
