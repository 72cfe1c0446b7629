// Time of the configuration writer and of the Manager's loader on a generated configuration
// of 1,000 sets of 20 items each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "fw/Variant.h"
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
      if (trigger == 2) params.SetValue("ssid", "Réseau " + std::to_string(s));
      else params.SetValue("latitude", "48.8566"), params.SetValue("longitude", "2.3522");
      record.SetValue(store::kTriggerParams, params);
    }
    fw::List items;
    for (int i = 0; i < itemsPerSet; ++i) {
      fw::Dictionary item;
      std::string name = "Application " + std::to_string(s) + "-" + std::to_string(i);
      item.SetValue(store::kName, name);
      item.SetValue(store::kPath, "/Applications/Application\\ " + std::to_string(s) + "-" + std::to_string(i) + ".app");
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
