// Opening the startup (autostart) folder on Linux: the folder goes to xdg-open as one
// argument; when xdg-open is missing or fails (nothing opens folders), the caller hears of it
// with the folder's path. A stand-in xdg-open on PATH records what it gets and ends as told.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "PumpUntil.h"
#include "ScopedEnv.h"
#include "platform/Service.h"
#include "platform/SystemSettings.h"

namespace {

struct OpenerCase {
  const char* name;
  std::optional<int> exitCode;  // none: no xdg-open at all
  bool autostartExists;
  bool reportsFailure;
};

class SystemSettingsLinux : public ::testing::TestWithParam<OpenerCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bin.isValid() && config.isValid());
    configHome.emplace("XDG_CONFIG_HOME", config.path().toStdString());
  }
  void TearDown() override {
    path.reset();
    configHome.reset();
  }
  void InstallOpener(int exitCode) {
    QFile script(bin.path() + "/xdg-open");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written under another name and renamed, so that the file the test waits for is whole (PATH
    // holds only the stand-in's folder: mv by its full path).
    script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\n/bin/mv \"$0.args.tmp\" \"$0.args\"\nexit " +
                  std::to_string(exitCode) + "\n")
                     .c_str());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QTemporaryDir bin, config;
  std::optional<ScopedEnv> configHome, path;
};

TEST_P(SystemSettingsLinux, OpensTheFolderOrSaysWhichOneCouldNotBeOpened) {
  const OpenerCase& c = GetParam();
  if (c.exitCode) InstallOpener(*c.exitCode);
  // Only the stand-in's folder: a missing stand-in means no xdg-open.
  path.emplace("PATH", bin.path().toStdString());
  if (c.autostartExists) QDir(config.path()).mkpath("autostart");
  const std::string folder = config.path().toStdString() + (c.autostartExists ? "/autostart" : "");

  auto settings = platform::CreateLinux<platform::SystemSettings>();
  std::optional<std::string> failedFolder;
  settings->OpenLoginItemsSettings([&](const std::string& f) { failedFolder = f; });

  // Until the stand-in has ended and its end was seen, or the failure came.
  const QString args = bin.path() + "/xdg-open.args";
  PumpUntil([&] { return failedFolder || (c.exitCode && QFile::exists(args) && !c.reportsFailure); }, 5000);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

  if (c.reportsFailure) {
    ASSERT_TRUE(failedFolder.has_value());
    EXPECT_EQ(*failedFolder, folder);
  } else {
    EXPECT_FALSE(failedFolder.has_value());
  }
  if (c.exitCode) {
    QFile received(args);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll().toStdString(), folder + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Openers, SystemSettingsLinux,
                         ::testing::Values(OpenerCase{"FileManagerOpensIt", 0, true, false},
                                           OpenerCase{"NoAutostartFolderYet", 0, false, false},
                                           OpenerCase{"NothingOpensFolders", 3, true, true},
                                           OpenerCase{"NoXdgOpen", std::nullopt, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
