#pragma once
// DesktopApplication: the GUI application object (derive the program's App from it).
// It creates a QApplication, holds the application's menu bar, runs menu handlers
// registered by item name, and raises CancelClosing whenever the application is asked to
// quit: the Quit menu item, RequestQuit (e.g. from a menu handler) and the closing of the
// last open window. Every Qt signal or event that calls our code goes through
// fw::Application::Guard, so an exception never crosses a Qt frame; it reaches
// UnhandledException.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "fw/Application.h"

namespace fw::ui {

class MenuBar;
class MenuItem;
class Picture;

class DesktopApplication : public fw::Application {
 public:
  DesktopApplication();
  ~DesktopApplication() override;

  // The running DesktopApplication, or nullptr.
  static DesktopApplication* Instance();

  // The application's menu bar (the same object the main window shows).
  void SetMenuBar(std::shared_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }
  const std::shared_ptr<MenuBar>& GetMenuBar() const { return menuBar_; }

  // Registers the handler of the menu item of that name (replacing an earlier one). It
  // takes nothing and returns True when it handled the command.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HasMenuHandler(const std::string& itemName) const;
  // Runs the handler registered under the name, inside the guard. Returns its result;
  // false when there is none or it threw.
  bool InvokeMenuHandler(const std::string& itemName);

  // Asks to quit: raises Event_CancelClosing (True stops the quit), then asks every open
  // window (Event_CancelClosing(true); a window can stop it too) and closes them, then
  // quits with exit code 0. Returns true when the application is quitting. A request made
  // while one is already being handled returns false at once.
  bool RequestQuit();

  // The icon every window of the application carries.
  static void SetApplicationIcon(const Picture& icon);
  // The application's desktop entry ("lumarel" or "lumarel.desktop"), which ties its
  // windows to that entry: the dock's icon and launcher count.
  static void SetDesktopFileName(const std::string& name);
  // The language of the run ("fr", "en"): the texts the toolkit writes itself (standard
  // buttons, the open-file dialog) come in that language when its
  // translation is installed. A later call replaces the earlier language.
  static void UseLanguage(const std::string& language);

  // Whether closing the last open window asks to quit (default true).
  bool QuitWhenLastWindowCloses() const { return quitOnLastWindow_; }
  void SetQuitWhenLastWindowCloses(bool q) { quitOnLastWindow_ = q; }

  // Called by Window when a window has closed and no open window is left.
  void LastWindowClosed();

 protected:
  // True stops the quit.
  virtual bool Event_CancelClosing() { return false; }
  // Creates a QApplication (not quitting by itself when its last window closes: the
  // application decides through RequestQuit).
  QCoreApplication* CreateQtApplication(int& argc, char** argv) override;

 private:
  std::shared_ptr<MenuBar> menuBar_;
  std::map<std::string, std::function<bool()>> handlers_;
  bool quitOnLastWindow_ = true;
  bool quitting_ = false;
};

}  // namespace fw::ui
