// At home on the desktop: the toolkit's own texts in the run's language, message dialogs
// that do not squeeze their explanation, windows without a title of their own, closing by
// keyboard, Tab from control to control and a visible focus, the theme's colours.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "fw/ui/Button.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/ListBox.h"
#include "fw/ui/Picture.h"
#include "fw/ui/PopupMenu.h"
#include "fw/ui/Types.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// Runs `step` on the first visible top-level widget of type T once it shows.
template <class T>
void WhenShown(std::function<void(T&)> step) {
  // Call this before opening the dialog: the timer ticks in the event loop that the dialog runs
  // while its caller waits. A tick that finds no visible T does nothing, and the next one tries
  // again.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, step] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* widget = qobject_cast<T*>(w);
      if (!widget || !widget->isVisible()) continue;
      // Stopped before step runs, so that an event loop entered by step cannot call it twice. The
      // timer owns the running lambda, so it is deleted later and not here.
      timer->stop();
      timer->deleteLater();
      step(*widget);
      return;
    }
  });
  timer->start();
}

class LanguageTest : public ::testing::Test {
 protected:
  // The language is set for the whole run and not for one app object, so it goes back to English
  // for the tests that follow.
  void TearDown() override { DesktopApplication::UseLanguage("en"); }
  fwtest::RecordingApp app;
};

// The file dialog's "Look in:" label, read from a real dialog shown by the Qt presenter.
std::string LookInLabelOfTheOpenFileDialog() {
  std::string label;
  WhenShown<QFileDialog>([&label](QFileDialog& d) {
    label = d.labelText(QFileDialog::LookIn).toStdString();
    // Ends the dialog; until then ShowOpenFileDialog does not return and the label cannot be
    // handed back.
    d.reject();
  });
  OpenFileDialog dialog;
  dialog.title = "Choose";
  QtPresenter().ShowOpenFileDialog(dialog);
  return label;
}

TEST_F(LanguageTest, AFrenchRunGetsTheToolkitsFrenchCancelCaptionAndFileDialog) {
  DesktopApplication::UseLanguage("fr");
  EXPECT_EQ(PlatformCancelCaption(), "Annuler");
  // The dialog is built after the switch, so its default caption has to come from the current
  // language.
  EXPECT_EQ(MessageDialog{}.cancelButton.caption, "Annuler");
  EXPECT_EQ(LookInLabelOfTheOpenFileDialog(), "Voir dans :");
}

TEST_F(LanguageTest, AnEnglishRunAfterAFrenchOneIsEnglishAgain) {
  DesktopApplication::UseLanguage("fr");
  // The second switch must take the French texts away again, not just add to them.
  DesktopApplication::UseLanguage("en");
  EXPECT_EQ(PlatformCancelCaption(), "Cancel");
  EXPECT_EQ(MessageDialog{}.cancelButton.caption, "Cancel");
  EXPECT_EQ(LookInLabelOfTheOpenFileDialog(), "Look in:");
}

TEST_F(LanguageTest, ALanguageWithoutTranslationKeepsTheToolkitsEnglish) {
  DesktopApplication::UseLanguage("xx");
  EXPECT_EQ(PlatformCancelCaption(), "Cancel");
}

// The widths of the message and explanation labels of a real message dialog.
struct LabelWidths {
  // A width stays 0 when its label is not found.
  int message = 0, explanation = 0;
};
LabelWidths ShowAndMeasure(const std::string& explanation) {
  LabelWidths widths;
  WhenShown<QMessageBox>([&widths](QMessageBox& box) {
    // These are the object names Qt gives the labels inside QMessageBox. They are internal to Qt,
    // so another Qt release could change them.
    if (auto* l = box.findChild<QLabel*>("qt_msgbox_label")) widths.message = l->width();
    if (auto* l = box.findChild<QLabel*>("qt_msgbox_informativelabel")) widths.explanation = l->width();
    // The click closes the box and lets ShowMessageDialog return with both widths filled in.
    box.buttons().first()->click();
  });
  MessageDialog d;
  d.message = "Erreur";
  d.explanation = explanation;
  QtPresenter().ShowMessageDialog(d, nullptr);
  return widths;
}

TEST(MessageDialogLook, AnExplanationGetsAColumnWideEnoughForTwoShortLines) {
  fwtest::RecordingApp app;
  LabelWidths w = ShowAndMeasure("Essayez de fermer puis rouvrir l'application\nou redémarrez l'appareil.");
  EXPECT_GE(w.explanation, kMessageDialogMinTextWidth);
  EXPECT_GE(w.message, kMessageDialogMinTextWidth);
}

class UntitledWindow : public fwtest::PlainWindow {
 public:
  // Replaces the title "test" that the base constructor has just set.
  UntitledWindow() { SetTitle(""); }
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fw::VersionData v;
    v.applicationName = "Lumarel";
    app.SetVersion(v);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the windows are closed and released while
    // app still exists.
    for (auto& w : Window::OpenWindows()) w->Close();
    Window::ReleaseClosedWindows();
  }
  fwtest::RecordingApp app;
};

TEST_F(DesktopWindowTest, AWindowWithoutATitleShowsTheApplicationsName) {
  auto w = Window::Create<UntitledWindow>();
  // The window's own title stays empty; the application's name is only what is displayed in its
  // place.
  EXPECT_EQ(w->Title(), "");
  EXPECT_EQ(w->QtWidget()->window()->windowTitle().toStdString(), "Lumarel");
  w->SetTitle("Réglages");
  EXPECT_EQ(w->QtWidget()->window()->windowTitle().toStdString(), "Réglages");
  EXPECT_EQ(w->ShownTitle(), "Réglages");
}

// One key press to try. closesWhenAsked is the result expected from a window that has asked to
// close on keys; one that has not asked must stay open in every case.
struct CloseKeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  bool closesWhenAsked;
};

class CloseKeysTest : public DesktopWindowTest, public ::testing::WithParamInterface<CloseKeyCase> {};

TEST_P(CloseKeysTest, OnlyAWindowThatAsksClosesOnEscapeAndCtrlW) {
  const CloseKeyCase& c = GetParam();
  for (bool asks : {false, true}) {
    auto w = Window::Create<UntitledWindow>();
    w->SetClosesOnKeys(asks);
    w->Show();
    QWidget* top = w->QtWidget()->window();
    QApplication::setActiveWindow(top);
    // Focus and shortcuts in Qt depend on the active window, so the key is sent only once the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    QTest::keyClick(top, Qt::Key(c.key), c.modifiers);
    // Escape gives false, then true over the two turns; a plain W gives false both times.
    EXPECT_EQ(w->IsClosed(), asks && c.closesWhenAsked) << "asks: " << asks;
    // Also runs when the key has closed the window already. Releasing it lets the next turn start
    // without a leftover window.
    w->Close();
    Window::ReleaseClosedWindows();
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, CloseKeysTest,
                         ::testing::Values(CloseKeyCase{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
                                           CloseKeyCase{"CtrlW", Qt::Key_W, Qt::ControlModifier, true},
                                           CloseKeyCase{"PlainW", Qt::Key_W, Qt::NoModifier, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A menu, a list and two buttons, in this tab order; made in the reverse order, so that only
// their tab indexes give that order.
class FormWindow : public fwtest::PlainWindow {
 public:
  FormWindow() {
    auto* save = AddControl<PushButton>("Save");
    save->SetBounds(50, 150, 120, 22);
    save->SetCaption("Save");
    save->SetTabIndex(3);
    auto* plus = AddControl<BevelButton>("Plus");
    plus->SetBounds(10, 150, 23, 22);
    plus->SetCaption("+");
    // The Tab test counts on this button taking the focus between List and Save.
    plus->SetAllowFocus(true);
    plus->SetTabIndex(2);
    auto* list = AddControl<ListBox>("List");
    list->SetBounds(10, 40, 200, 100);
    list->SetColumnCount(2);
    list->AddRow("a");
    list->AddRow("b");
    list->SetTabIndex(1);
    auto* menu = AddControl<PopupMenu>("Menu");
    menu->SetBounds(10, 10, 150, 20);
    menu->AddRow("Aucun");
    menu->SetTabIndex(0);
  }
};

TEST_F(DesktopWindowTest, TabMovesFromControlToControlThroughTheList) {
  auto w = Window::Create<FormWindow>();
  w->Show();
  QWidget* top = w->QtWidget()->window();
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  w->ControlNamed("Menu")->SetFocus();
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    // Sent to whichever widget has the focus now, since each press moves it. Starting from Menu,
    // the fourth press wraps round to Menu again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const char* name : {"Menu", "List", "Plus", "Save"})
      if (w->ControlNamed(name)->HasFocus()) visited.push_back(name);
  }
  // QTableView normally uses Tab to go from cell to cell. With two columns and two rows, a list
  // that did so would keep the focus and "Plus" would not come second.
  EXPECT_EQ(visited, (std::vector<std::string>{"List", "Plus", "Save", "Menu"}));
}

// The colour of the list's viewport edge, with and without the keyboard focus.
TEST_F(DesktopWindowTest, AFocusedListShowsItsFocusWithTheSelectionColour) {
  auto w = Window::Create<FormWindow>();
  w->Show();
  QWidget* top = w->QtWidget()->window();
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  auto* view = qobject_cast<QTableView*>(dynamic_cast<ListBox*>(w->ControlNamed("List"))->QtTable());
  ASSERT_NE(view, nullptr);
  // Read from the view's own palette, so the test holds under any theme.
  const QColor highlight = view->palette().color(QPalette::Highlight);
  // A point on the left edge, below the rows.
  auto edge = [&] {
    QImage image = view->viewport()->grab().toImage();
    return QColor(image.pixel(1, image.height() - 3));
  };
  // Another control takes the focus first, to show that the edge has a different colour without
  // it. Pumping lets the focus change and the repaint happen before the grab.
  w->ControlNamed("Save")->SetFocus();
  fwtest::Pump();
  EXPECT_NE(edge(), highlight);
  w->ControlNamed("List")->SetFocus();
  fwtest::Pump();
  EXPECT_EQ(edge(), highlight);
}

TEST(PaletteColours, FollowTheThemeAndMix) {
  fwtest::RecordingApp app;
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  EXPECT_EQ(PaletteColor(PaletteRole::Base), Color::RGB(30, 30, 30));
  EXPECT_EQ(PaletteColor(PaletteRole::Text), Color::RGB(230, 230, 230));
  // The palette belongs to the whole application, so the saved one is put back.
  QApplication::setPalette(saved);
  // Halfway between 0 and 200 is 100, between 0 and 100 is 50, between 0 and 50 is 25. Further
  // down, a share of 2 is held to 1 and gives the second colour.
  EXPECT_EQ(Color::Mix(Color::RGB(0, 0, 0), Color::RGB(200, 100, 50), 0.5), Color::RGB(100, 50, 25));
  EXPECT_EQ(Color::Mix(Color::RGB(10, 10, 10), Color::RGB(200, 100, 50), 0), Color::RGB(10, 10, 10));
  EXPECT_EQ(Color::Mix(Color::RGB(10, 10, 10), Color::RGB(200, 100, 50), 2), Color::RGB(200, 100, 50));
}

TEST(PictureTint, KeepsTheShapeInOneColour) {
  fwtest::RecordingApp app;
  // A red square with a transparent border.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is used for the icon.
    QPainter p(&pm);
    // The square covers pixels 4 to 11 each way, so (8, 8) lies inside it and (1, 1) in the
    // transparent border.
    p.fillRect(4, 4, 8, 8, Qt::red);
  }
  Picture tinted = Picture::FromQIcon(QIcon(pm)).Tinted(Color::White(), 16, 16);
  ASSERT_FALSE(tinted.IsNull());
  EXPECT_EQ(tinted.Width(), 16);
  QImage image = tinted.ToQPixmap(16, 16).toImage();
  EXPECT_EQ(QColor::fromRgba(image.pixel(8, 8)), QColor(Qt::white));
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_TRUE(Picture().Tinted(Color::White(), 16, 16).IsNull());
}

}  // namespace
