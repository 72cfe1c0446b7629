#pragma once
// Runs the whole launcher against the platform fakes on a virtual clock, with its
// configuration in a temporary Preferences folder, capturing every log line.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeAppLaunch.h"
#include "FakeLocation.h"
#include "FakeNetworkPath.h"
#include "FakePowerSources.h"
#include "FakeWiFi.h"
#include "FakeWiFiNameAccess.h"
#include "LMLauncherApp.h"
#include "ScopedEnv.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "platform/Service.h"

namespace testing_launcher {

inline std::vector<std::string>& CapturedLines() {
  static std::vector<std::string> lines;
  return lines;
}
inline void CaptureLine(std::string_view line) { CapturedLines().emplace_back(line); }

// JSON text of one item.
inline std::string Item(const std::string& escapedPath, long long delay = 0, bool hide = false,
                        const std::string& name = "item") {
  std::string jsonPath;
  for (char c : escapedPath) {
    if (c == '\\' || c == '"') jsonPath += '\\';
    jsonPath += c;
  }
  return "{\"name\": \"" + name + "\", \"path\": \"" + jsonPath +
         "\", \"type\": \"Application\", \"delay\": " + std::to_string(delay) +
         ", \"hideWindow\": " + (hide ? "true" : "false") + "}";
}

// JSON text of one set member: "name": { ... }. `trigger` is JSON text ("" leaves it out).
inline std::string Set(const std::string& name, const std::string& trigger, const std::vector<std::string>& items = {},
                       const std::string& params = "") {
  std::string body;
  auto add = [&](const std::string& member) { body += (body.empty() ? "" : ", ") + member; };
  if (!trigger.empty()) add("\"triggerIndex\": " + trigger);
  if (!params.empty()) add("\"triggerParams\": " + params);
  std::string list;
  for (const auto& i : items) list += (list.empty() ? "" : ", ") + i;
  add("\"items\": [" + list + "]");
  return "\"" + name + "\": {" + body + "}";
}

inline std::string Config(const std::vector<std::string>& sets) {
  std::string body;
  for (const auto& s : sets) body += (body.empty() ? "" : ",\n") + s;
  return "{\"loginSets\": {" + body + "}}";
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    configHome.emplace("XDG_CONFIG_HOME", Dir());
    // The session lock of each test is its own: tests run side by side.
    runtimeDir.emplace("XDG_RUNTIME_DIR", Dir());
    CapturedLines().clear();
    fw::SetLogSink(&CaptureLine);
  }

  void TearDown() override {
    app.reset();
    AppLauncher::SetLaunchObserver(nullptr);
    fw::SetLogSink(nullptr);
    configHome.reset();
    runtimeDir.reset();
  }

  std::string Dir() const { return dir.path().toStdString(); }
  std::string ConfigPath() const { return Dir() + "/Lumarel.json"; }

  void WriteConfig(const std::string& text) {
    std::ofstream out(ConfigPath(), std::ios::binary | std::ios::trunc);
    out << text;
  }

  // An existing file under the temporary folder (sub folders created); returns its path.
  std::string MakeFile(const std::string& relative) {
    std::string path = Dir() + "/" + relative;
    std::string folder = path.substr(0, path.rfind('/'));
    QDir().mkpath(QString::fromStdString(folder));
    std::ofstream(path) << "x";
    return path;
  }

  // Creates the application object and raises its opening event (the whole first pass).
  void Start() {
    app.reset();  // a run still open holds the session lock
    // An earlier run marked this process as the launcher that started what follows.
    notStartedByALauncher.reset();
    notStartedByALauncher.emplace(launcher::kStartedByVariable, nullptr);
    startUs = clock->Microseconds();
    app = std::make_unique<LMLauncher>();
    app->Open();
  }
  // Writes a configuration of these sets and runs the launcher on it.
  void RunWith(const std::vector<std::string>& sets) {
    WriteConfig(Config(sets));
    Start();
  }
  bool Fired(const std::string& set) const { return Has("Déclencheur activé pour : " + set); }

  const std::vector<std::string>& Lines() const { return CapturedLines(); }
  size_t Count(const std::string& line) const { return std::count(Lines().begin(), Lines().end(), line); }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  // Index of the first line equal to `line`, or -1.
  long IndexOf(const std::string& line) const {
    auto it = std::find(Lines().begin(), Lines().end(), line);
    return it == Lines().end() ? -1 : static_cast<long>(it - Lines().begin());
  }
  long CountPrefix(const std::string& prefix) const {
    return std::count_if(Lines().begin(), Lines().end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  bool Quit() const { return app && app->QuitRequested(); }
  int ExitCode() const { return app->ExitCode(); }
  // Milliseconds of virtual time from Start to the n-th launch.
  int64_t LaunchMs(size_t n) const { return (launcher.launches.at(n).atMicroseconds - startUs) / 1000; }

  QTemporaryDir dir;
  std::optional<ScopedEnv> configHome;
  std::optional<ScopedEnv> runtimeDir;
  std::optional<ScopedEnv> notStartedByALauncher;

  fw::ScopedVirtualClock clock;
  platform::FakeLocationService location;
  platform::FakeNetworkPathService network;
  platform::FakeWiFiService wifi;
  platform::FakeWiFiNameAccessService wifiAccess;
  platform::FakePowerSourcesService power;
  platform::FakeAppLaunchService launcher;
  platform::ScopedService<platform::LocationService> s1{location};
  platform::ScopedService<platform::NetworkPathService> s2{network};
  platform::ScopedService<platform::WiFiService> s3{wifi};
  platform::ScopedService<platform::PowerSourcesService> s4{power};
  platform::ScopedService<platform::AppLaunchService> s5{launcher};
  platform::ScopedService<platform::WiFiNameAccessService> s6{wifiAccess};
  int64_t startUs = 0;
  std::unique_ptr<LMLauncher> app;
};

// A launcher test that records each item opened, as "<set>/<item>", through the launcher's hook.
class LauncherWithOpenedItems : public LauncherTest {
 protected:
  void SetUp() override {
    LauncherTest::SetUp();
    AppLauncher::SetLaunchObserver(
        [this](const std::string& set, const std::string& item) { hooks.push_back(set + "/" + item); });
  }
  std::vector<std::string> hooks;
};

}  // namespace testing_launcher
