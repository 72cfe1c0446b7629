#pragma once
// App: the Manager's application object. It exists from start-up, before any window, until
// the process ends, and carries the two flags the whole Manager reads: LangFR (French or
// English user texts) and SavedChange (True while nothing is unsaved).
//
// Reaching it: App() returns the running object. Because the accessor and the class share
// the name, write the type as `class App` where a type is needed (`class App& app = App();`),
// or use `auto&`. Inside App's own methods use `this`: there `App()` would name the class
// (which has no default constructor, so the mistake does not compile).
#include <cstdint>
#include <memory>
#include <string>

#include "fw/ui/DesktopApplication.h"
#include "state/AppState.h"

// The flags are the application's state (manager::AppState), which the application hands to
// the main windows it makes.
class App : public fw::ui::DesktopApplication, public manager::AppState {
 public:
  // The start-up sequence makes the one App (tests make their own).
  struct Creation {};
  explicit App(Creation);
  ~App() override;

  // ---- Flags ----
  // SavedChange and LangFR come from manager::AppState.

  // ---- Events ----
  // Chooses the language from the user's global locale setting: French when it contains
  // "fr" in any letter case, English otherwise.
  void Event_Opening() override;
  // Asked each time the application is to quit; True would stop the quit.
  bool Event_CancelClosing() override;

  // ---- Menu handlers (registered by item name; True: the command was handled) ----
  bool _mnuAbout_Action();
  bool _mnuCheckUpdate_Action();
  bool _LoadSetItem_Action();
  bool _SaveSetItem_Action();
  bool _ImportLoginSetItems_Action();
  bool _ReplaceLoginSetItems_Action();

  // ---- Update check ----
  // Fetches the latest version's number and compares it with the running version: True
  // (after the newer-version dialog) when it is newer. Throws app::NetworkFailure.
  bool CheckUpdate();
  // Shows the count 1 on the Manager's launcher in the desktop's dock.
  void DockTileBadge();
  // The minimum system version of the application's bundle, or "[Inconnu]".
  std::string GetMinimumMacOSVersion();
  // The running version: major, minor and revision joined by ".".
  std::string RunningVersionText() const;
  // The update request's time-out (tests shorten it).
  int64_t UpdateTimeoutMs = 10000;

  // ---- Start-up ----
  // Prepares the framework (before the menu bar and the windows are made) and gives the
  // windows the application icon.
  void PrepareFramework(int& argc, char** argv);
  // Hands over the version data, installs the menu bar and registers the six menu
  // handlers, in this order.
  void Configure();
  // Makes the default view: the main window, through its accessor.
  void OpenDefaultWindow();
  // The rest of the start-up: Configure, then the opening event (the language), then, once
  // the event loop runs, the default window. Returns the exit code when the application
  // quits.
  int Start(int& argc, char** argv);
};

// The running application object. Throws fw::NilObject when there is none.
class App& App();
