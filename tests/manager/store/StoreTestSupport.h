#pragma once
// A main window in a quiet world for the store's tests: temporary HOME and configuration
// folder, fake login items and file icons, an App (French unless asked), dialogs answered
// from a script, and the system log captured.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../LogCapture.h"
#include "../Window1TestPeer.h"
#include "../app/ShellTestEnv.h"
#include "FakeFileIcon.h"
#include "app/App.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/ui/TestPresenterGTest.h"
#include "platform/Service.h"
#include "window/Window1.h"

class StoreTest : public ::testing::Test {
 protected:
  explicit StoreTest(const std::string& locale = "fr_FR.UTF-8") : env(locale) {
    app.LangFR = locale.rfind("fr", 0) == 0;
  }
  ~StoreTest() override { CloseWindows(); }

  static void CloseWindows() {
    for (const auto& w : fw::ui::Window::OpenWindows()) w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }

  // The main window, opened (its opening loads the default configuration).
  std::shared_ptr<class Window1> OpenWindow() { return Window1(); }

  fw::FolderItem DefaultFile() const {
    return fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("Lumarel.json");
  }
  void WriteDefaultFile(const std::string& text) { WriteFile(DefaultFile().NativePath(), text); }

  // A sets-list row as loading or the trigger menu leaves it (no tag when tag is nothing).
  static int64_t AddSetRow(class Window1& w, const std::string& name, std::optional<fw::Variant> tag = std::nullopt) {
    auto* lb = w.lb_Sets();
    lb->AddRow(name);
    int64_t row = lb->LastAddedRowIndex();
    if (tag) lb->SetCellTagAt(row, 1, *tag);
    return row;
  }

  // An items-list row laid out as a drop makes it.
  static int64_t AddItemRow(class Window1& w, const std::string& name, const std::string& delay = "0",
                            const std::string& path = "", bool hide = false, const std::string& type = "Application") {
    auto* lb = w.ListBox1();
    lb->AddRow(name);
    int64_t row = lb->LastAddedRowIndex();
    lb->SetCellTextAt(row, 1, type);
    lb->SetCellTypeAt(row, 2, fw::ui::CellType::EditableText);
    lb->SetCellTextAt(row, 2, delay);
    lb->SetCellTypeAt(row, 3, fw::ui::CellType::CheckBox);
    lb->SetCellCheckBoxValueAt(row, 3, hide);
    lb->SetRowTagAt(row, path.empty() ? "/Applications/" + name + ".app" : path);
    return row;
  }

  static std::vector<std::string> ItemNames(class Window1& w) {
    std::vector<std::string> names;
    for (int64_t r = 0; r < w.ListBox1()->RowCount(); ++r) names.push_back(w.ListBox1()->CellTextAt(r, 0));
    return names;
  }
  static std::vector<std::string> SetNames(class Window1& w) {
    std::vector<std::string> names;
    for (int64_t r = 0; r < w.lb_Sets()->RowCount(); ++r) names.push_back(w.lb_Sets()->CellTextAt(r, 0));
    return names;
  }
  static fw::Dictionary Sets(class Window1& w) { return w.mLoginSetsData->Value("loginSets").DictionaryValue(); }
  static fw::Dictionary Record(class Window1& w, const std::string& name) {
    return Sets(w).Value(name).DictionaryValue();
  }
  static fw::List Items(class Window1& w, const std::string& name) {
    return Record(w, name).Value("items").ListValue();
  }

  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  platform::FakeFileIcon icons;
  platform::ScopedService<platform::FileIcon> iconService{icons};
  fw::ui::GTestPresenter dialogs;
  LogCapture log;
};
