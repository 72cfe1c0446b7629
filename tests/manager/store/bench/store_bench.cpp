// Time of the configuration writer and of the Manager's loader on a generated configuration
// of 1,000 sets of 20 items each, and of the reader and the loader on files of many sets
// without items (5,000 and 50,000), whose times must grow in proportion to the number of sets,
// and of the Save command on 10,000 and 20,000 sets of one item and 1,000 and 2,000 sets of 20.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "FakeLoginItems.h"
#include "app/App.h"
#include "window/Window1.h"
#include "fw/Files.h"
#include "fw/Json.h"
#include "fw/SystemLog.h"
#include "fw/Variant.h"
#include "fw/ui/Dialogs.h"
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

// The JSON parser alone on the same text.
void BM_ParseJSON(benchmark::State& state) {
  std::string text = store::GenerateConfigurationText(GenerateModel());
  for (auto _ : state) {
    fw::Variant root = fw::ParseJSON(text);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_ParseJSON)->Unit(benchmark::kMillisecond);

void BM_ReadLoginSets(benchmark::State& state) {
  std::string text = store::GenerateConfigurationText(GenerateModel());
  for (auto _ : state) {
    fw::Dictionary sets = store::ReadLoginSets(text);
    benchmark::DoNotOptimize(sets);
  }
}
BENCHMARK(BM_ReadLoginSets)->Unit(benchmark::kMillisecond);

// Many sets without items: the reader alone.
void BM_ReadManySets(benchmark::State& state) {
  std::string text = store::GenerateConfigurationText(GenerateModel(static_cast<int>(state.range(0)), 0));
  for (auto _ : state) {
    fw::Dictionary sets = store::ReadLoginSets(text);
    benchmark::DoNotOptimize(sets);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReadManySets)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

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

// Many sets without items, through the main window: reading, the model and the sets list.
void BM_LoadManySets(benchmark::State& state) {
  WindowBench bench;
  bench.window->mLoginSetsData = GenerateModel(static_cast<int>(state.range(0)), 0);
  if (!bench.window->SaveConfigurationToJSON()) state.SkipWithError("the write failed");
  for (auto _ : state) {
    bench.window->mLoginSetsData = fw::Dictionary();
    if (!bench.window->LoadConfigurationFromJSON(bench.File())) state.SkipWithError("the load failed");
  }
  state.counters["sets"] = static_cast<double>(bench.window->lb_Sets()->RowCount());
}
BENCHMARK(BM_LoadManySets)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Answers the Save command's message boxes and dialogs, remembering the last text shown.
class SaveAnswers : public fw::ui::Presenter {
 public:
  void ShowMessageBox(const std::string& text) override { last = text; }
  fw::ui::DialogButton ShowMessageDialog(const fw::ui::MessageDialog& dialog, fw::ui::Window*) override {
    last = dialog.message;
    return fw::ui::DialogButton::Action;
  }
  std::optional<fw::FolderItem> ShowOpenFileDialog(const fw::ui::OpenFileDialog&) override { return std::nullopt; }
  void ShowModalWindow(fw::ui::Window& window) override { window.Close(); }
  std::string last;
};

// The Save command as the Save button runs it, on a configuration loaded into the window
// (first set shown): the walk over every set, the validation, the write and the success
// message. Arguments: sets, items per set. Twice the sets should take about twice the time.
void BM_SaveCommand(benchmark::State& state) {
  WindowBench bench;
  SaveAnswers answers;
  fw::ui::ScopedPresenter scoped(answers);
  bench.window->mLoginSetsData = GenerateModel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!bench.window->SaveConfigurationToJSON()) state.SkipWithError("the write failed");
  bench.window->mLoginSetsData = fw::Dictionary();
  if (!bench.window->LoadConfigurationFromJSON(bench.File())) state.SkipWithError("the load failed");
  for (auto _ : state) {
    bench.window->State().SavedChange = false;
    bench.window->SaveConfiguration();
    if (answers.last != "Configuration sauvegardée avec succès.")
      state.SkipWithError(("the save said: " + answers.last).c_str());
  }
  state.counters["sets"] = static_cast<double>(bench.window->lb_Sets()->RowCount());
}
BENCHMARK(BM_SaveCommand)
    ->Args({10000, 1})
    ->Args({20000, 1})
    ->Args({1000, 20})
    ->Args({2000, 20})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  platform::Services services;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
