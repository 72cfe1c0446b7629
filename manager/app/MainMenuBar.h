#pragma once
// MainMenuBar: the Manager's one menu bar (File, Edit, Help), shared by the application
// and the main window. Its texts are French; the main window's opening puts six of them
// into English when the Manager runs in English.
//
// Reaching it: MainMenuBar() returns the single bar, creating it on the first call. Write
// the type as `class MainMenuBar` where a type is needed, or use `auto`.
#include <memory>

#include "fw/ui/Menu.h"

class MainMenuBar : public fw::ui::MenuBar {
 public:
  // Builds the three menus: Untitled0 (File), Untitled1 (Edit), Untitled2 (Help, which
  // holds About and the update check).
  void Constructor();
  void Untitled0();
  void Untitled1();
  void Untitled2();

 private:
  MainMenuBar() = default;
  friend std::shared_ptr<class MainMenuBar> MainMenuBar();
};

// The single menu bar: created and built on the first call, the same object afterwards.
std::shared_ptr<class MainMenuBar> MainMenuBar();
