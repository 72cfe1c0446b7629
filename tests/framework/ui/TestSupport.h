#pragma once
// Shared helpers of the fw_ui tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "fw/ui/DesktopApplication.h"
#include "fw/ui/Window.h"

namespace fwtest {

// An application object whose unhandled exceptions are recorded instead of quitting.
class RecordingApp : public fw::ui::DesktopApplication {
 public:
  std::vector<std::string> unhandled;
  int cancelClosingCalls = 0;
  bool cancelQuit = false;
  bool UnhandledException(const std::exception& e) override {
    unhandled.push_back(e.what());
    return true;
  }

 protected:
  bool Event_CancelClosing() override {
    ++cancelClosingCalls;
    return cancelQuit;
  }
};

// A bare window to put controls on.
class PlainWindow : public fw::ui::Window {
 public:
  PlainWindow() {
    SetTitle("test");
    SetSize(400, 300);
    SetVisible(false);
  }
};

inline void Pump() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace fwtest
