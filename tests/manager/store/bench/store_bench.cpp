// Time of the configuration writer and of the Manager's loader on a generated configuration
// of 1,000 sets of 20 items each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "FakeLoginItems.h"
#include "app/App.h"
#include "window/Window1.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Variant.h"
#include "platform/Service.h"
#include "store/ConfigurationFile.h"

namespace {

constexpr int kSets = 1000;
constexpr int kItemsPerSet = 20;

// A model as the Manager holds it: every kind of trigger, Wi-Fi and GPS parameters, items
// with escaped paths, delays and hide flags.
fw::Dictionary GenerateModel(int sets = kSets, int itemsPerSet = kItemsPerSet) {
  fw::Dictionary loginSets;
  for (int s = 0; s < sets; ++s) {
    fw::Dictionary record;
    int64_t trigger = 1 + s % 6;
    record.SetValue(store::kTriggerIndex, trigger);
    if (trigger == 2 || trigger == 4) {
      fw::Dictionary params;
      if (trigger == 2)
        params.SetValue("ssid", "Réseau " + std::to_string(s));
      else
        params.SetValue("latitude", "48.8566"), params.SetValue("longitude", "2.3522");
      record.SetValue(store::kTriggerParams, params);
    }
    fw::List items;
    for (int i = 0; i < itemsPerSet; ++i) {
      fw::Dictionary item;
      std::string name = "Application " + std::to_string(s) + "-" + std::to_string(i);
      item.SetValue(store::kName, name);
      item.SetValue(store::kPath,
                    "/Applications/Application\\ " + std::to_string(s) + "-" + std::to_string(i) + ".app");
      item.SetValue(store::kType, i % 5 == 0 ? "Script Shell" : "Application");
      item.SetValue(store::kDelay, int64_t{i % 7});
      item.SetValue(store::kHideWindow, i % 2 == 0);
      items.Add(item);
    }
    record.SetValue(store::kItems, items);
    loginSets.SetValue("Jeu " + std::to_string(s), record);
  }
  fw::Dictionary model;
  model.SetValue(store::kLoginSets, loginSets);
  return model;
}

void BM_GenerateConfigurationText(benchmark::State& state) {
  fw::Dictionary model = GenerateModel();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = store::GenerateConfigurationText(model);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GenerateConfigurationText)->Unit(benchmark::kMillisecond);

void BM_ReadLoginSets(benchmark::State& state) {
  std::string text = store::GenerateConfigurationText(GenerateModel());
  for (auto _ : state) {
    fw::Dictionary sets = store::ReadLoginSets(text);
    benchmark::DoNotOptimize(sets);
  }
}
BENCHMARK(BM_ReadLoginSets)->Unit(benchmark::kMillisecond);

// The Manager's writer and loader on a real main window, in a temporary home folder.
class WindowBench {
 public:
  WindowBench() {
    setenv("HOME", dir_.path().toStdString().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_.path() + "/.config").toStdString().c_str(), 1);
    fw::SetLogSink([](std::string_view) {});
    window = std::make_shared<class Window1>();
    window->SetVisible(false);
    window->Open();
  }
  ~WindowBench() {
    window->Close();
    fw::SetLogSink(nullptr);
  }
  fw::FolderItem File() { return fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("Lumarel.json"); }

  std::shared_ptr<class Window1> window;

 private:
  QTemporaryDir dir_;
  platform::FakeLoginItems loginItems_;
  platform::ScopedService<platform::LoginItemsService> loginItemsService_{loginItems_};
  class App app_ {
    App::Creation {}
  };
};

void BM_SaveConfigurationToJSON(benchmark::State& state) {
  WindowBench bench;
  bench.window->mLoginSetsData = GenerateModel();
  for (auto _ : state) {
    if (!bench.window->SaveConfigurationToJSON()) state.SkipWithError("the write failed");
  }
}
BENCHMARK(BM_SaveConfigurationToJSON)->Unit(benchmark::kMillisecond);

void BM_LoadConfigurationFromJSON(benchmark::State& state) {
  WindowBench bench;
  bench.window->mLoginSetsData = GenerateModel();
  if (!bench.window->SaveConfigurationToJSON()) state.SkipWithError("the write failed");
  for (auto _ : state) {
    bench.window->mLoginSetsData = fw::Dictionary();
    if (!bench.window->LoadConfigurationFromJSON(bench.File())) state.SkipWithError("the load failed");
  }
  state.counters["sets"] = static_cast<double>(bench.window->lb_Sets()->RowCount());
}
BENCHMARK(BM_LoadConfigurationFromJSON)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
