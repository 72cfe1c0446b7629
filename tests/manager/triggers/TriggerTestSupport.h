#pragma once
// A main window in a quiet world for the trigger tests: temporary HOME, fake login items,
// file icons, portable check, location, Wi-Fi name and its access, map tiles and address
// search, an App (French unless asked), the virtual clock, dialogs answered from a script and the system log captured.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LogCapture.h"
#include "../Window1TestPeer.h"
#include "../app/ShellTestEnv.h"
#include "FakeFileIcon.h"
#include "FakeGeocoder.h"
#include "FakeLocation.h"
#include "FakeMapTiles.h"
#include "FakePortableComputer.h"
#include "FakeWiFi.h"
#include "FakeWiFiNameAccess.h"
#include "FakeWiFiPower.h"
#include "app/App.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"
#include "fw/ui/TestPresenterGTest.h"
#include "platform/Service.h"
#include "store/SetModel.h"
#include "triggers/Wnd_Inputbox.h"
#include "window/Window1.h"

using TriggerLog = LogCapture;

// Scripts the next Wi-Fi name dialog: records its prompt and initial text, then types `text`
// and presses OK (nothing: presses Cancel).
inline void ExpectWiFiDialog(fw::ui::TestPresenter& dialogs, std::optional<std::string> text,
                             std::string* prompt = nullptr, std::string* initial = nullptr) {
  dialogs.ExpectModalWindow<Wnd_Inputbox>([text, prompt, initial](Wnd_Inputbox& box) {
    if (prompt) *prompt = box.Label1()->Text();
    if (initial) *initial = box.TextField1()->Text();
    if (!text) {
      box.Button2()->Press();
      return;
    }
    box.TextField1()->SetText(*text);
    box.Button1()->Press();
  });
}

class TriggerTest : public ::testing::Test {
 protected:
  explicit TriggerTest(const std::string& locale = "fr_FR.UTF-8") : env(locale) {
    app.LangFR = locale.rfind("fr", 0) == 0;
    tiles.bytes = "";
  }
  ~TriggerTest() override {
    for (const auto& w : fw::ui::Window::OpenWindows()) w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }

  // The main window, opened.
  std::shared_ptr<class Window1> Open() { return Window1(); }

  // A set's row, as loading leaves it (no tag when tag is nothing), and its record.
  static int64_t AddSet(class Window1& w, const std::string& name, std::optional<int64_t> tag = std::nullopt,
                        const std::string& ssid = "") {
    auto* lb = w.lb_Sets();
    lb->AddRow(name);
    int64_t row = lb->LastAddedRowIndex();
    if (tag) {
      lb->SetCellTagAt(row, 1, *tag);
      w.Sets().SetTriggerIndex(name, *tag);
    }
    if (!ssid.empty()) w.Sets().MergeTriggerParams(name, {{"ssid", ssid}});
    return row;
  }

  static std::optional<int64_t> Tag(class Window1& w, int64_t row) {
    auto tag = w.lb_Sets()->CellTagAt(row, 1);
    if (!tag) return std::nullopt;
    return tag->Int64Value();
  }

  void AnswerWiFiDialog(std::optional<std::string> text) { ExpectWiFiDialog(dialogs, std::move(text)); }

  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  fw::ScopedVirtualClock clock;
  platform::FakeFileIcon icons;
  platform::ScopedService<platform::FileIcon> iconService{icons};
  platform::FakePortableComputerService portable;
  platform::ScopedService<platform::PortableComputerService> portableService{portable};
  platform::FakeLocationService location;
  platform::ScopedService<platform::LocationService> locationService{location};
  platform::FakeWiFiNameAccessService access;
  platform::ScopedService<platform::WiFiNameAccessService> accessService{access};
  platform::FakeWiFiService wifi;
  platform::ScopedService<platform::WiFiService> wifiService{wifi};
  // The map window's tiles (none: it draws its graticule) and address search.
  platform::FakeMapTiles tiles;
  platform::ScopedService<platform::MapTileService> tileService{tiles};
  platform::FakeWiFiPowerService wifiPower;
  platform::ScopedService<platform::WiFiPowerService> wifiPowerService{wifiPower};
  platform::FakeGeocoder geocoder;
  platform::ScopedService<platform::Geocoder> geocoderService{geocoder};
  fw::ui::GTestPresenter dialogs;
  TriggerLog log;
};
