#pragma once
// A quiet world for the Manager's shell and main window in tests: home and configuration
// folders in a fresh temporary folder (so no real configuration or application is seen),
// fake locale, login items and settings services, and a strict dialog presenter: a test
// scripts the dialogs it expects (env.dialogs.ExpectMessageBox(...) and the like); any other
// dialog or modal window fails it.
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "FakeLocale.h"
#include "FakeLoginItems.h"
#include "FakeSystemSettings.h"
#include "ScopedEnv.h"
#include "fw/ui/TestPresenterGTest.h"
#include "fw/ui/Window.h"
#include "platform/Service.h"

class ShellTestEnv {
 public:
  explicit ShellTestEnv(const std::string& locale = "fr_FR.UTF-8")
      : home_("HOME", dir_.path().toStdString()),
        config_("XDG_CONFIG_HOME", dir_.path().toStdString() + "/.config"),
        locale(locale),
        localeService_(this->locale),
        loginItemsService_(loginItems),
        settingsService_(settings) {}
  ~ShellTestEnv() {
    // Windows opened by the test end with it.
    for (const auto& w : fw::ui::Window::OpenWindows()) w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }

 private:
  QTemporaryDir dir_;
  ScopedEnv home_;
  ScopedEnv config_;

 public:
  platform::FakeLocale locale;
  platform::FakeLoginItems loginItems;
  platform::FakeSystemSettings settings;
  fw::ui::GTestPresenter dialogs;  // installed for the environment's lifetime

 private:
  platform::ScopedService<platform::Locale> localeService_;
  platform::ScopedService<platform::LoginItemsService> loginItemsService_;
  platform::ScopedService<platform::SystemSettings> settingsService_;
};
