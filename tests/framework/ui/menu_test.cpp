/*
 * Tests how a menu bar maps onto Qt actions and how choosing an item reaches the application. Most
 * tests build the same small bar, look items up by name, then either inspect the QAction or QMenu
 * behind them or run the item through trigger() or Invoke(). A RecordingApp stands in for the
 * application: it holds the handlers registered by item name, records unhandled exceptions and
 * counts the quit questions. The later tests cover the standard edit commands on the focused
 * control and the way a quit request passes through open windows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "TestSupport.h"
#include "fw/Variant.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Menu.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

using namespace fw::ui;

namespace {

// The tests rely on this exact shape: three top-level menus, seven items under FileMenu, one under
// EditMenu and none under HelpMenu. Adding or reordering File items shifts the indexes checked
// against MenuAt and QMenu::actions().
std::shared_ptr<MenuBar> BuildBar() {
  auto bar = MenuBar::Create();
  auto file = MenuItem::Create("FileMenu", "&Fichier");
  bar->AddMenu(file);
  auto add = [&](const char* name, const char* text, const char* sc, MenuItem::Kind k = MenuItem::Kind::Ordinary) {
    file->AddMenu(MenuItem::Create(name, text, sc, k));
  };
  add("LoadSetItem", "Charger la configuration à partir de...", "Cmd+O");
  add("SaveSetItem", "Enregistrer la configuration...", "Cmd+S");
  add("UntitledSeparator", "-", "");
  add("FileQuit", "&Quitter Nembrac!", "Cmd+Q", MenuItem::Kind::Quit);
  add("mnuAbout", "A propos de Lumarel", "Cmd+i", MenuItem::Kind::ApplicationMenu);
  add("Separator1", "-", "", MenuItem::Kind::ApplicationMenu);
  add("mnuCheckUpdate", "Rechercher les mises à jour...", "", MenuItem::Kind::ApplicationMenu);
  auto edit = MenuItem::Create("EditMenu", "&Édition");
  bar->AddMenu(edit);
  edit->AddMenu(MenuItem::Create("EditUndo", "&Annuler", "Cmd+Z"));
  bar->AddMenu(MenuItem::Create("HelpMenu", "&Aide"));
  return bar;
}

TEST(Menu, ShortcutsTurnCmdIntoCtrl) {
  EXPECT_EQ(QtShortcutText("Cmd+O"), "Ctrl+O");
  EXPECT_EQ(QtShortcutText("Cmd+i"), "Ctrl+I");
  EXPECT_EQ(QtShortcutText("Cmd+Shift+S"), "Ctrl+Shift+S");
  EXPECT_EQ(QtShortcutText("Option+X"), "Alt+X");
  EXPECT_EQ(QtShortcutText(""), "");
  auto bar = BuildBar();
  // The item keeps the shortcut as written, with Cmd; only its QAction gets the translated one.
  EXPECT_EQ(bar->FindItem("LoadSetItem")->QtAction()->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(bar->FindItem("LoadSetItem")->Shortcut(), "Cmd+O");
}

TEST(Menu, LookupByNameAnywhereInTheTree) {
  auto bar = BuildBar();
  EXPECT_EQ(bar->Count(), 3);
  EXPECT_EQ(bar->Child("EditMenu")->Text(), "&Édition");
  EXPECT_EQ(bar->Child("EditUndo"), nullptr);  // not a top-level menu
  ASSERT_NE(bar->FindItem("EditUndo"), nullptr);
  EXPECT_EQ(bar->FindItem("EditUndo")->Parent(), bar->Child("EditMenu"));
  EXPECT_EQ(bar->FindItem("HelpMenu")->Count(), 0);
  EXPECT_EQ(bar->FindItem("nothing"), nullptr);
  EXPECT_TRUE(bar->FindItem("UntitledSeparator")->IsSeparator());
  EXPECT_TRUE(bar->FindItem("UntitledSeparator")->QtAction()->isSeparator());
  EXPECT_EQ(bar->FindItem("FileQuit")->ItemKind(), MenuItem::Kind::Quit);
  EXPECT_EQ(bar->Child("FileMenu")->MenuAt(0)->Name(), "LoadSetItem");
  // FileMenu has seven items, indexes 0 to 6, so 7 is the first one out of range. It throws even
  // though the QMenu has eight actions, because the inserted separator is not a MenuItem.
  EXPECT_THROW(bar->Child("FileMenu")->MenuAt(7), fw::OutOfBounds);
}

TEST(Menu, ApplicationMenuItemsStayAtTheEndOfTheirMenuAfterASeparator) {
  auto bar = BuildBar();
  QMenu* file = bar->Child("FileMenu")->QtMenu();
  ASSERT_NE(file, nullptr);
  auto actions = file->actions();
  // Load, Save, separator, Quit, (inserted separator), About, Separator1, Update.
  ASSERT_EQ(actions.size(), 8);
  EXPECT_EQ(actions[3]->text().toStdString(), "&Quitter Nembrac!");
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(actions[5]->text().toStdString(), "A propos de Lumarel");
  EXPECT_EQ(actions[7]->text().toStdString(), "Rechercher les mises à jour...");
  // Separators draw as lines, with no "-" beside them; the item keeps its text.
  for (int i : {2, 6}) {
    EXPECT_TRUE(actions[i]->isSeparator());
    EXPECT_TRUE(actions[i]->text().isEmpty());
  }
  EXPECT_EQ(bar->FindItem("Separator1")->Text(), "-");
}

// The counterpart of the File menu case: HelpMenu starts empty, so there is nothing to set apart
// and three items give exactly three actions. The one separator among them is the item added here.
TEST(Menu, ApplicationMenuItemsOpeningAMenuGetNoSeparatorBeforeThem) {
  auto bar = BuildBar();
  MenuItem* help = bar->Child("HelpMenu");
  help->AddMenu(MenuItem::Create("mnuAbout2", "A propos", "", MenuItem::Kind::ApplicationMenu));
  help->AddMenu(MenuItem::Create("Separator2", "-", "", MenuItem::Kind::ApplicationMenu));
  help->AddMenu(MenuItem::Create("mnuUpdate2", "Mises à jour", "", MenuItem::Kind::ApplicationMenu));
  ASSERT_NE(help->QtMenu(), nullptr);
  auto actions = help->QtMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text().toStdString(), "A propos");
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text().toStdString(), "Mises à jour");
}

TEST(Menu, TextVisibleEnabledAndAutoEnabled) {
  auto bar = BuildBar();
  MenuItem* save = bar->FindItem("SaveSetItem");
  save->SetText("Save configuration…");
  save->SetEnabled(false);
  save->SetVisible(false);
  // Set last on purpose of order: the checks below show that turning it on leaves the item
  // disabled.
  save->SetAutoEnabled(true);
  EXPECT_EQ(save->QtAction()->text().toStdString(), "Save configuration…");
  EXPECT_FALSE(save->QtAction()->isEnabled());
  EXPECT_FALSE(save->QtAction()->isVisible());
  EXPECT_TRUE(save->AutoEnabled());
}

// Both routes end in the same handler: trigger() goes through the QAction, Invoke() calls the item
// directly and returns whether something handled it. The count therefore goes to 1, then 2, while
// an item without a handler gives false.
TEST(Menu, ChoosingAnItemRunsTheApplicationHandlerRegisteredUnderItsName) {
  fwtest::RecordingApp app;
  auto bar = BuildBar();
  app.SetMenuBar(bar);
  int loads = 0;
  app.AddMenuHandler("LoadSetItem", [&] {
    ++loads;
    return true;
  });
  EXPECT_TRUE(app.HasMenuHandler("LoadSetItem"));
  bar->FindItem("LoadSetItem")->QtAction()->trigger();  // as the user choosing it
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(bar->FindItem("LoadSetItem")->Invoke());
  EXPECT_EQ(loads, 2);
  EXPECT_FALSE(bar->FindItem("mnuCheckUpdate")->Invoke());  // no handler
}

TEST(Menu, AnExceptionInAMenuHandlerGoesToUnhandledException) {
  fwtest::RecordingApp app;
  auto bar = BuildBar();
  // The return type must be spelled out, since a lambda that only throws would deduce void. The
  // bar is not given to the app in this test, so the handler is found by item name without
  // SetMenuBar.
  app.AddMenuHandler("SaveSetItem", []() -> bool { throw std::runtime_error("cannot save"); });
  bar->FindItem("SaveSetItem")->QtAction()->trigger();
  ASSERT_EQ(app.unhandled.size(), 1u);
  EXPECT_EQ(app.unhandled[0], "cannot save");
}

// No handler is registered for FileQuit; its Quit kind alone leads to the application's question.
// A refusal leaves the app running and the item usable, so the second trigger asks again and then
// quits with code 0.
TEST(Menu, TheQuitItemAsksTheApplicationThroughCancelClosing) {
  fwtest::RecordingApp app;
  auto bar = BuildBar();
  app.cancelQuit = true;
  bar->FindItem("FileQuit")->QtAction()->trigger();
  EXPECT_EQ(app.cancelClosingCalls, 1);
  EXPECT_FALSE(app.QuitRequested());
  app.cancelQuit = false;
  bar->FindItem("FileQuit")->QtAction()->trigger();
  EXPECT_EQ(app.cancelClosingCalls, 2);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(app.ExitCode(), 0);
}

TEST(Menu, AnItemsOwnActionComesFirst) {
  fwtest::RecordingApp app;
  auto bar = BuildBar();
  int own = 0, registered = 0;
  MenuItem* about = bar->FindItem("mnuAbout");
  about->Action = [&] {
    ++own;
    return true;
  };
  app.AddMenuHandler("mnuAbout", [&] {
    ++registered;
    return true;
  });
  about->Invoke();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(registered, 0);
}

// Qt messages while a test runs (a warning for a missing slot, for example).
std::vector<std::string> g_qtMessages;
// Qt takes a plain function pointer here, so the handler cannot capture and has to write to a
// global.
void RecordQtMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_qtMessages.push_back(text.toStdString());
}

TEST(Menu, TheStandardEditItemsWorkOnTheFocusedTextFieldAndLeaveOtherControlsAlone) {
  fwtest::RecordingApp app;
  auto bar = MenuBar::Create();
  auto edit = MenuItem::Create("EditMenu", "&Édition");
  bar->AddMenu(edit);
  for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
    edit->AddMenu(MenuItem::Create(name, name));
  auto w = std::make_shared<fwtest::PlainWindow>();
  auto* field = w->AddControl<TextField>("Field");
  field->SetBounds(10, 10, 200, 22);
  auto* list = w->AddControl<ListBox>("List");
  list->SetBounds(10, 40, 200, 100);
  w->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->QtWidget()));
  w->QtWidget()->activateWindow();
  field->SetFocus();
  QTest::keyClicks(field->QtLineEdit(), "ab cd");
  // The edit commands act on whichever widget has the focus, so the rest means nothing unless the
  // field really holds it.
  ASSERT_EQ(QApplication::focusWidget(), field->QtLineEdit());

  auto run = [&](const char* name) { return bar->FindItem(name)->Invoke(); };
  EXPECT_TRUE(run("EditSelectAll"));
  EXPECT_TRUE(run("EditCopy"));
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "ab cd");
  // Clear removes the selection left by EditSelectAll. Undo then brings "ab cd" back, so clearing
  // has to go through the field's undo history.
  EXPECT_TRUE(run("EditClear"));
  EXPECT_EQ(field->Text(), "");
  EXPECT_FALSE(run("EditClear"));  // nothing selected
  EXPECT_TRUE(run("EditUndo"));
  EXPECT_EQ(field->Text(), "ab cd");

  list->SetFocus();
  ASSERT_EQ(QApplication::focusWidget(), list->QtWidget());
  g_qtMessages.clear();
  // Installing returns the handler in place before, which must be put back after the loop or later
  // tests would log into the global list.
  QtMessageHandler previous = qInstallMessageHandler(RecordQtMessage);
  // A list has no text to edit (selecting all is its own command).
  for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear"})
    EXPECT_FALSE(run(name)) << name;
  qInstallMessageHandler(previous);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(g_qtMessages.empty()) << g_qtMessages.front();
  EXPECT_TRUE(app.unhandled.empty());
  w->Close();
  Window::ReleaseClosedWindows();
}

// Stays hidden when created. Returning true from the event refuses the close, and sawQuitting
// keeps whether the last question came from an application quit.
class ClosableWindow : public Window {
 public:
  bool refuse = false;
  bool sawQuitting = false;
  ClosableWindow() { SetVisible(false); }

 protected:
  bool Event_CancelClosing(bool appQuitting) override {
    sawQuitting = appQuitting;
    return refuse;
  }
};

// One refusing window is enough to make RequestQuit return false and leave everything open. Once
// it agrees, the same call closes the window and records the quit.
TEST(Menu, RequestQuitAsksTheOpenWindowsToo) {
  fwtest::RecordingApp app;
  auto w = Window::Create<ClosableWindow>();
  w->refuse = true;
  EXPECT_FALSE(app.RequestQuit());
  EXPECT_TRUE(w->sawQuitting);
  EXPECT_FALSE(w->IsClosed());
  EXPECT_FALSE(app.QuitRequested());
  w->refuse = false;
  EXPECT_TRUE(app.RequestQuit());
  EXPECT_TRUE(w->IsClosed());
  EXPECT_TRUE(app.QuitRequested());
  Window::ReleaseClosedWindows();
}

TEST(Menu, ClosingTheLastWindowAsksToQuitWhileTheEventLoopRuns) {
  fwtest::RecordingApp app;
  auto w = Window::Create<ClosableWindow>();
  // A zero timer fires only once the loop runs, so the close happens inside exec(). The 100 ms
  // timer below ends the loop whether or not a quit was requested, so the test cannot hang.
  QTimer::singleShot(0, [w] { w->Close(); });
  QEventLoop loop;
  QTimer::singleShot(100, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(app.cancelClosingCalls, 1);
  EXPECT_TRUE(app.QuitRequested());
  Window::ReleaseClosedWindows();
}

}  // namespace
