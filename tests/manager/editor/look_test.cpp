// The main window on the desktop: Tab reaches every control, the items list's rows follow
// the theme (a dark one included), and the selected set's trigger icon stands out on the
// selection colour.
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "EditorTestSupport.h"

namespace {

// The contrast ratio of two colours (1 to 21), as accessibility guidelines measure it.
double Luminance(QColor c) {
  // Turns an 8-bit channel into linear light from 0 to 1. Values up to 10 take the straight-line
  // branch, since 10 / 255 is just under 0.03928; larger ones take the power curve, so 30 gives
  // about 0.013.
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  // The weights add up to 1, so white has luminance 1 and a grey has the value of its single
  // channel.
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double Contrast(QColor a, QColor b) {
  double la = Luminance(a), lb = Luminance(b);
  // The order of the arguments does not matter. Equal colours give 1, and black against white
  // gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 45));
  p.setColor(QPalette::WindowText, QColor(235, 235, 235));
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
  p.setColor(QPalette::Text, QColor(235, 235, 235));
  p.setColor(QPalette::Button, QColor(50, 50, 50));
  p.setColor(QPalette::ButtonText, QColor(235, 235, 235));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
  return p;
}

class Look : public editortest::EditorTest {
 protected:
  // The palette is application-wide, so it is put back here, which also happens when a test ends
  // early or fails.
  ~Look() override { QApplication::setPalette(saved_); }
  // Grabs the viewport rather than the whole table, because visualRect() answers in viewport
  // coordinates and the tests use those to pick pixels.
  static QImage Grab(fw::ui::ListBox& lb) { return lb.QtTable()->viewport()->grab().toImage(); }
  QPalette saved_ = QApplication::palette();
};

TEST_F(Look, TabReachesTheTriggerMenuBothListsAndEveryButton) {
  auto w = OpenWindow();
  AddSetWithTrigger(*w);
  // Every control enabled, as with a set and an item selected.
  for (auto* c : std::initializer_list<fw::ui::Control*>{w->PopupMenuTrigger(), w->ListBox1(), w->BevelButton2(),
                                                         w->Btn_SaveItems()})
    c->SetEnabled(true);
  QWidget* top = w->QtWidget()->window();
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  const std::vector<std::string> focusable = {"PopupMenuTrigger", "lb_Sets",      "btn_AddNewLoginSet",
                                              "btn_RmvLoginSet",  "ListBox1",     "Btn_SaveItems",
                                              "BevelButton1",     "BevelButton2", "Btn_OpenSysPrefs"};
  // The round starts here without recording this list; it is counted only when the last Tab brings
  // the focus back.
  w->lb_Sets()->SetFocus();
  std::vector<std::string> reached;
  for (size_t i = 0; i < focusable.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const auto& name : focusable)
      if (w->ControlNamed(name)->HasFocus()) reached.push_back(name);
  }
  // Sorting drops the Tab order from the comparison but keeps duplicates, so a control reached
  // twice, or one missed, still fails.
  std::vector<std::string> sortedReached = reached, sortedAll = focusable;
  std::sort(sortedReached.begin(), sortedReached.end());
  std::sort(sortedAll.begin(), sortedAll.end());
  EXPECT_EQ(sortedReached, sortedAll) << "one full round of Tab visits each control once";
}

TEST_F(Look, ItemRowsStayReadableInALightAndADarkTheme) {
  for (bool dark : {false, true}) {
    // Set before the window opens, so its controls are created under the theme being tested.
    QApplication::setPalette(dark ? DarkPalette() : saved_);
    auto w = OpenWindow();
    AddSetWithTrigger(*w);
    w->ListBox1()->SetEnabled(true);
    w->ListBox1()->AddRow(std::vector<std::string>{"Editor", "Application", "0", ""});
    w->ListBox1()->AddRow(std::vector<std::string>{"Mail", "Application", "0", ""});
    // With no row selected, the sampled pixels show the plain row background instead of the
    // highlight.
    w->ListBox1()->SetSelectedRowIndex(-1);
    QImage image = Grab(*w->ListBox1());
    const QColor text = QApplication::palette().color(QPalette::Text);
    for (int row = 0; row < 2; ++row) {
      QRect cell = w->ListBox1()->QtTable()->visualRect(w->ListBox1()->QtTable()->model()->index(row, 1));
      // Far right of the type column: background, no text.
      QColor background = image.pixelColor(cell.right() - 3, cell.center().y());
      // 4.5 is the usual accessibility minimum for normal text. The dark palette's text (235) on
      // its base (30) gives about 14.
      EXPECT_GE(Contrast(background, text), 4.5) << (dark ? "dark" : "light") << " theme, row " << row;
    }
    w->Close();
    fw::ui::Window::ReleaseClosedWindows();
  }
}

TEST_F(Look, TheSelectedSetsTriggerIconStandsOutOnTheSelection) {
  auto w = OpenWindow();
  AddSetWithTrigger(*w, 2);  // the Wi-Fi icon, blue like the selection
  w->lb_Sets()->SetSelectedRowIndex(0);
  // Lets pending events run, so that updates queued by the selection are handled before the grab.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  QImage image = Grab(*w->lb_Sets());
  QRect cell = w->lb_Sets()->QtTable()->visualRect(w->lb_Sets()->QtTable()->model()->index(0, 1));
  // The corner far from the icon serves as the sample of the selection colour.
  const QColor selection = image.pixelColor(cell.right() - 2, cell.top() + 2);
  // The icon's strongest pixel against the selection.
  double best = 1;
  // Scans 16 columns near the left edge over the full cell height; one pixel with enough contrast
  // is sufficient.
  for (int x = cell.left() + 4; x < cell.left() + 20; ++x)
    for (int y = cell.top(); y <= cell.bottom(); ++y) best = std::max(best, Contrast(image.pixelColor(x, y), selection));
  EXPECT_GE(best, 3.0);
}

}  // namespace
