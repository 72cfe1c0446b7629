#pragma once
// The main window opened in a quiet world for the editor's tests: temporary HOME and
// configuration folder, fake file icons, desktop entries and default-application opening, an App (French
// unless asked), dialogs answered from a script, the system log captured. Helpers press
// the window's buttons and read the lists and the model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../LogCapture.h"
#include "../Window1TestPeer.h"
#include "../app/ShellTestEnv.h"
#include "FakeDefaultApplication.h"
#include "FakeDesktopEntries.h"
#include "FakeFileIcon.h"
#include "app/App.h"
#include "fw/Files.h"
#include "fw/SystemLog.h"
#include "fw/Text.h"
#include "fw/Variant.h"
#include "fw/ui/Mouse.h"
#include "fw/ui/TestPresenterGTest.h"
#include "platform/Service.h"
#include "window/Window1.h"

namespace editortest {

class EditorTest : public ::testing::Test {
 protected:
  explicit EditorTest(const std::string& locale = "fr_FR.UTF-8") : env(locale) {
    app.LangFR = locale.rfind("fr", 0) == 0;
  }
  ~EditorTest() override {
    for (const auto& w : fw::ui::Window::OpenWindows()) w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }

  // The main window, opened (its opening loads the default configuration) and shown.
  std::shared_ptr<class Window1> OpenWindow() {
    auto w = Window1();
    w->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
    return w;
  }

  fw::FolderItem DefaultFile() const {
    return fw::GetSpecialFolder(fw::SpecialFolder::Preferences).Child("Lumarel.json");
  }
  void WriteDefaultFile(const std::string& text) { WriteFile(DefaultFile().NativePath(), text); }
  // A file (or, for a name ending in ".app", a bundle folder) in the temporary home.
  std::string MakeFile(const std::string& relative) {
    std::string path = fw::GetSpecialFolder(fw::SpecialFolder::Applications).Parent().NativePath() + "/" + relative;
    if (relative.size() > 4 && relative.substr(relative.size() - 4) == ".app")
      fw::FolderItem(path).CreateFolder();
    else
      WriteFile(path, "#!/bin/sh\n");
    return path;
  }

  // A set as the trigger menu leaves it once a trigger is chosen.
  static void GiveTrigger(class Window1& w, int64_t row, int64_t triggerIndex) {
    w.lb_Sets()->SetCellTagAt(row, 1, triggerIndex);
    w.SaveTriggerIndexForSet(w.lb_Sets()->CellTextAt(row, 0), triggerIndex);
  }
  // Presses "+" under the sets list and gives the new set a trigger.
  static std::string AddSetWithTrigger(class Window1& w, int64_t triggerIndex = 1) {
    w.btn_AddNewLoginSet()->Press();
    int64_t row = w.lb_Sets()->RowCount() - 1;
    GiveTrigger(w, row, triggerIndex);
    return w.lb_Sets()->CellTextAt(row, 0);
  }

  static std::vector<std::string> Column(fw::ui::ListBox& lb, int64_t column) {
    std::vector<std::string> texts;
    for (int64_t r = 0; r < lb.RowCount(); ++r) texts.push_back(lb.CellTextAt(r, column));
    return texts;
  }
  static std::vector<std::string> ItemNames(class Window1& w) { return Column(*w.ListBox1(), 0); }
  static std::vector<std::string> SetNames(class Window1& w) { return Column(*w.lb_Sets(), 0); }
  static fw::Dictionary Sets(class Window1& w) { return w.mLoginSetsData->Value("loginSets").DictionaryValue(); }
  static std::vector<std::string> ModelNames(class Window1& w) {
    std::vector<std::string> names;
    fw::Dictionary sets = Sets(w);
    for (int64_t i = 0; i < sets.KeyCount(); ++i) names.push_back(sets.Key(i));
    return names;
  }
  // The "name" of each stored item of a set.
  static std::vector<std::string> StoredItemNames(class Window1& w, const std::string& set) {
    std::vector<std::string> names;
    fw::Dictionary sets = Sets(w);
    if (!sets.HasKey(set)) return names;
    fw::Dictionary record = sets.Value(set).DictionaryValue();
    if (!record.HasKey("items")) return names;
    fw::List items = record.Value("items").ListValue();
    for (int64_t i = 0; i < items.Count(); ++i)
      names.push_back(items.At(i).DictionaryValue().Value("name").StringValue());
    return names;
  }
  static fw::Dictionary StoredItem(class Window1& w, const std::string& set, int64_t index) {
    return Sets(w).Value(set).DictionaryValue().Value("items").ListValue().At(index).DictionaryValue();
  }

  // A point in the list's own coordinates (header included) at the centre of a cell, as
  // the list's MouseDown and RowFromXY take it, and the same in the viewport for QTest.
  static QPoint CellCentre(fw::ui::ListBox& lb, int row, int column) {
    QTableView* t = lb.QtTable();
    return t->visualRect(t->model()->index(row, column)).center();
  }
  static QWidget* Viewport(fw::ui::ListBox& lb) { return lb.QtTable()->viewport(); }
  static void Click(fw::ui::ListBox& lb, int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(Viewport(lb), Qt::LeftButton, mods, CellCentre(lb, row, column));
    // Two clicks in a row are no double press.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
  }

  ShellTestEnv env;
  // Two single clicks need only be this far apart, and a click on a selected cell starts
  // its edit this soon: tests wait that long between clicks, not the desktop's 400 ms.
  fw::ui::ScopedDoubleClickInterval shortDoubleClick{50};
  class App app {
    App::Creation {}
  };
  platform::FakeFileIcon icons;
  platform::ScopedService<platform::FileIcon> iconService{icons};
  platform::FakeDesktopEntryService entries;
  platform::ScopedService<platform::DesktopEntryService> entriesService{entries};
  platform::FakeDefaultApplicationService opener;
  platform::ScopedService<platform::DefaultApplicationService> openerService{opener};
  fw::ui::GTestPresenter& dialogs = env.dialogs;
  LogCapture log;
};

class EditorTestEN : public EditorTest {
 protected:
  EditorTestEN() : EditorTest("en_US.UTF-8") {}
};

}  // namespace editortest
