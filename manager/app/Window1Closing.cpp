// Closing the main window: on Linux the menu bar lives in the window, so closing it is a
// request to quit the Manager, confirmed while the window and its edits still exist.
#include "fw/ui/DesktopApplication.h"
#include "window/Window1.h"

bool Window1::Event_CancelClosing(bool appQuitting) {
  if (appQuitting) return false;
  CommitOpenEdits();  // an edit still open counts as made before the question
  auto* app = fw::ui::DesktopApplication::Instance();
  if (!app || !app->QuitWhenLastWindowCloses()) return false;
  // The application asks about unsaved edits and, when the quit goes on, closes every window
  // (this one included) itself; otherwise this one stays open.
  app->RequestQuit();
  return !IsClosed();
}
