// An in-place edit still open when a command reads the lists, or when the Manager is asked
// to quit, is ended first as pressing Return would: the command and the question see it.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <functional>

#include "../store/StoreTestSupport.h"
#include "app/MainMenuBar.h"
#include "fw/Json.h"

namespace {

const char* kTwoSets = R"({"loginSets": {
    "A": {"triggerIndex": 1, "items": [{"name": "a1", "path": "/x/a1.app", "delay": 1}]},
    "B": {"triggerIndex": 3, "items": [{"name": "b1", "path": "/x/b1.app"}]}}})";

struct EntryPoint {
  const char* name;
  // Scripts the dialogs the command shows.
  std::function<void(fw::ui::GTestPresenter&)> script;
  std::function<void(class App&, class Window1&)> run;
  // Whether the command writes the file (else the edit is looked for in memory).
  bool writes;
};

void PrintTo(const EntryPoint& e, std::ostream* os) { *os << e.name; }

bool Choose(const std::string& item) { return MainMenuBar()->FindItem(item)->Invoke(); }

const char* kSaved = "Configuration sauvegardée avec succès.";
void SaveQuestionYes(fw::ui::GTestPresenter& d) {
  d.ExpectDialog(fw::ui::DialogButton::Action, "Voulez-vous enregistrer").ExpectMessageBox(kSaved);
}

const EntryPoint kEntryPoints[] = {
    {"SaveButton", [](auto& d) { d.ExpectMessageBox(kSaved); }, [](auto&, auto& w) { w.Btn_SaveItems()->Press(); },
     true},
    {"SaveMenuItem", [](auto& d) { d.ExpectMessageBox(kSaved); }, [](auto&, auto&) { Choose("SaveSetItem"); }, true},
    {"SaveShortcut", [](auto& d) { d.ExpectMessageBox(kSaved); },
     [](auto&, auto& w) {
       w.SaveSetItem()->SetEnabled(true);  // as an earlier edit leaves it
       QApplication::setActiveWindow(w.QtWidget());
       QTest::keyClick(w.ListBox1()->ActiveEditor(), Qt::Key_S, Qt::ControlModifier);
     },
     true},
    {"LoadCancelled", [](auto& d) { d.ExpectOpenFile(std::nullopt); }, [](auto&, auto&) { Choose("LoadSetItem"); },
     false},
    {"Import", [](auto& d) { d.ExpectMessageBox(); }, [](auto&, auto&) { Choose("ImportLoginSetItems"); }, false},
    {"CopyOrMoveCancelled", [](auto& d) { d.ExpectDialog(fw::ui::DialogButton::Cancel, "Action à effectuer"); },
     [](auto&, auto&) { Choose("ReplaceLoginSetItems"); }, false},
    {"Quit", SaveQuestionYes, [](auto& app, auto&) { EXPECT_FALSE(app.Event_CancelClosing()); }, true},
    {"CloseWindow", SaveQuestionYes, [](auto&, auto& w) { w.QtWidget()->close(); }, true},
};

class OpenEdits : public StoreTest, public ::testing::WithParamInterface<EntryPoint> {
 protected:
  void SetUp() override {
    WriteDefaultFile(kTwoSets);
    w = OpenWindow();
    app.Configure();
    ASSERT_EQ(w->lb_Sets()->SelectedRowIndex(), 0);
    app.SavedChange = true;  // nothing unsaved but the open edit
  }
  // Types into the open editor without pressing Return.
  static void Type(fw::ui::ListBox& list, const std::string& text) {
    auto* editor = qobject_cast<QLineEdit*>(list.ActiveEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString::fromStdString(text));
  }
  fw::Dictionary FileSets() {
    return fw::ParseJSON(ReadFile(DefaultFile().NativePath())).DictionaryValue().Value("loginSets").DictionaryValue();
  }

  std::shared_ptr<class Window1> w;
};

TEST_P(OpenEdits, AnOpenDelayEditReachesTheCommand) {
  w->Show();
  w->ListBox1()->EditCellAt(0, 2);
  ASSERT_NO_FATAL_FAILURE(Type(*w->ListBox1(), "42"));
  GetParam().script(dialogs);
  GetParam().run(app, *w);
  dialogs.Verify();

  EXPECT_FALSE(w->ListBox1()->IsEditing());
  if (GetParam().writes) {
    fw::Dictionary a = FileSets().Value("A").DictionaryValue();
    EXPECT_EQ(a.Value("items").ListValue().At(0).DictionaryValue().Value("delay").Int64Value(), 42);
    EXPECT_TRUE(app.SavedChange);
  } else {
    EXPECT_EQ(Items(*w, "A").At(0).DictionaryValue().Value("delay").Int64Value(), 42);
    EXPECT_EQ(w->ListBox1()->CellTextAt(0, 2), "42");
    EXPECT_FALSE(app.SavedChange);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, OpenEdits, ::testing::ValuesIn(kEntryPoints),
                         [](const auto& info) { return std::string(info.param.name); });

// A rename left open is committed the same way: the file holds the new name.
TEST_F(OpenEdits, AnOpenRenameIsSavedUnderTheNewName) {
  w->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
  QTableView* t = w->lb_Sets()->QtTable();
  t->setFocus();
  QTest::keyClick(t, Qt::Key_Return);  // opens the name of the selected set
  ASSERT_NO_FATAL_FAILURE(Type(*w->lb_Sets(), "Maison"));
  dialogs.ExpectMessageBox(kSaved);
  Choose("SaveSetItem");
  dialogs.Verify();
  EXPECT_EQ(FileSets().Keys(), (std::vector<std::string>{"Maison", "B"}));
  EXPECT_EQ(SetNames(*w), (std::vector<std::string>{"Maison", "B"}));
  EXPECT_TRUE(log.Has("\u270F\uFE0F Changement de nom : 'A' \u2192 'Maison'"));
}

}  // namespace
