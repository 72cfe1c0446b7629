// The main window by keyboard: Tab reaches every enabled control that takes the focus, each
// shows it, and Space or Return works the focused control.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <set>
#include <string>

#include "EditorTestSupport.h"

namespace {

class MainWindowKeyboard : public editortest::EditorTest {
 protected:
  std::shared_ptr<class Window1> OpenActive() {
    auto w = OpenWindow();
    QWidget* top = w->QtWidget()->window();
    QApplication::setActiveWindow(top);
    EXPECT_TRUE(QTest::qWaitForWindowActive(top));
    return w;
  }
  // The control whose widget (or a widget inside it) has the focus.
  static fw::ui::Control* Focused(class Window1& w) {
    QWidget* f = QApplication::focusWidget();
    for (fw::ui::Control* c : w.Controls())
      if (f && (f == c->QtWidget() || c->QtWidget()->isAncestorOf(f))) return c;
    return nullptr;
  }
};

TEST_F(MainWindowKeyboard, TabReachesEveryEnabledControlThatTakesTheFocusAndEachShowsIt) {
  auto w = OpenActive();
  w->btn_AddNewLoginSet()->Press();
  w->lb_Sets()->SetSelectedRowIndex(-1);
  w->lb_Sets()->SetSelectedRowIndex(0);  // a set without trigger: the trigger menu is enabled
  std::set<std::string> expected;
  for (fw::ui::Control* c : w->Controls())
    if (c->AllowFocus() && c->Enabled()) expected.insert(c->Name());
  ASSERT_TRUE(expected.count("PopupMenuTrigger"));

  w->lb_Sets()->SetFocus();
  std::set<std::string> visited;
  for (size_t i = 0; i < expected.size() + 1; ++i) {
    fw::ui::Control* c = Focused(*w);
    ASSERT_NE(c, nullptr) << "Tab left the window's controls";
    visited.insert(c->Name());
    QWidget* f = QApplication::focusWidget();
    QImage focused = c->QtWidget()->grab().toImage();
    QTest::keyClick(f, Qt::Key_Tab);
    EXPECT_NE(c->QtWidget()->grab().toImage(), focused) << c->Name() << " shows no focus";
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(MainWindowKeyboard, SpaceOrReturnWorksTheFocusedControl) {
  auto w = OpenActive();

  // The startup-folder button: Return and Space.
  w->Btn_OpenSysPrefs()->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(env.settings.loginItemsOpened, 2);

  // The add-set button.
  w->btn_AddNewLoginSet()->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(w->lb_Sets()->RowCount(), 1);
  GiveTrigger(*w, 0, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(w->lb_Sets()->RowCount(), 2);

  // The trigger menu opens on Space.
  w->lb_Sets()->SetSelectedRowIndex(1);
  auto* combo = w->PopupMenuTrigger()->QtComboBox();
  ASSERT_TRUE(combo->isEnabled());
  w->PopupMenuTrigger()->SetFocus();
  QTest::keyClick(combo, Qt::Key_Space);
  EXPECT_TRUE(combo->view()->isVisible());
  combo->hidePopup();

  // The sets list: Return renames the selected set.
  w->lb_Sets()->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_NE(w->lb_Sets()->ActiveEditor(), nullptr);
}

}  // namespace
