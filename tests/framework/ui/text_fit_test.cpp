// Texts that fit: a window keeps its given layout while every text shows whole, and scales it
// up, window and controls alike, when a text or the font needs more room; message boxes wrap
// long texts. And the keyboard: the focused button takes Return and Space, the cancel button
// Escape and Ctrl+W, and a focused button or label shows its focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "TextFit.h"
#include "fw/ui/Button.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/Label.h"
#include "fw/ui/PopupMenu.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// A fixed-size window whose controls are added by the test before it opens.
class FixedWindow : public Window {
 public:
  // The 300 by 120 size is what later checks compare with. The window starts hidden so that Opened
  // can add the controls and open it before it shows.
  FixedWindow() {
    SetTitle("fit");
    SetSize(300, 120);
    SetResizable(false);
    SetVisible(false);
  }
};

// Builds the window in the order the fitting needs: controls first, then Open, Show and a run of
// the event loop, so that scale and geometry are settled when it returns. The resizable flag is
// set before `build`, which may therefore still change it. The caller closes the window.
std::shared_ptr<FixedWindow> Opened(const std::function<void(FixedWindow&)>& build, bool resizable = false) {
  auto w = std::make_shared<FixedWindow>();
  w->SetResizable(resizable);
  build(*w);
  w->Open();
  w->Show();
  fwtest::Pump();
  return w;
}

const std::string kLong = "Le déclencheur 'Alimentation Batterie' n'est disponible que sur un ordinateur portable.";

// Every control is where the given layout puts it, at the window's scale.
void ExpectScaledLayout(Window& w) {
  // The expected rectangles come from the window's own ScaledBounds, so they carry the same
  // rounding as the real layout and can be compared exactly. Width, height and bounds are the
  // given ones, not the scaled ones; the scale is applied once, here.
  double s = w.LayoutScale();
  EXPECT_EQ(w.ContentWidget()->size(), Window::ScaledBounds(0, 0, w.Width(), w.Height(), s).size());
  for (Control* c : w.Controls())
    EXPECT_EQ(c->QtWidget()->geometry(), Window::ScaledBounds(c->Left(), c->Top(), c->Width(), c->Height(), s))
        << c->Name();
}

// The scale is compared with exactly 1.0, and the geometry with the numbers given: a layout with
// enough room must not move by a single pixel.
TEST(TextFit, AWindowWhoseTextsFitKeepsItsLayoutExactly) {
  auto w = Opened([](FixedWindow& w) {
    auto* l = w.AddControl<Label>("Label1");
    l->SetBounds(20, 20, 200, 24);
    l->SetText("OK");
    auto* b = w.AddControl<PushButton>("Button1");
    b->SetBounds(200, 80, 80, 26);
    b->SetCaption("OK");
  });
  EXPECT_EQ(w->LayoutScale(), 1.0);
  EXPECT_EQ(w->ContentWidget()->size(), QSize(300, 120));
  EXPECT_EQ(w->ControlNamed("Label1")->QtWidget()->geometry(), QRect(20, 20, 200, 24));
  EXPECT_TRUE(testsupport::CutTexts(w->QtWidget()).empty());
  w->Close();
}

// One case of a control too small for its text. The test reads the width of the window's first
// control and expects 120, so each `build` has to add its control with that width and leave the
// window 300 wide.
struct TooLong {
  const char* what;
  std::function<void(FixedWindow&)> build;
};

// GoogleTest finds this by argument lookup and prints the case by its description; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const TooLong& c, std::ostream* os) { *os << c.what; }

class TextFitTooLong : public ::testing::TestWithParam<TooLong> {};

// Runs once for each kind of control. The scale must be above 1, no text may remain cut, and
// everything must have grown by the same factor, not just the control whose text was too long.
TEST_P(TextFitTooLong, TheWholeLayoutGrowsUntilTheTextShows) {
  auto w = Opened(GetParam().build);
  EXPECT_GT(w->LayoutScale(), 1.0);
  EXPECT_EQ(testsupport::CutTexts(w->QtWidget()), std::vector<std::string>{});
  ExpectScaledLayout(*w);
  // The given layout stays what the window reports.
  EXPECT_EQ(w->Width(), 300);
  EXPECT_EQ(w->Controls().front()->Width(), 120);
  w->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, TextFitTooLong,
    ::testing::Values(
        TooLong{"one-line label",
                [](FixedWindow& w) {
                  auto* l = w.AddControl<Label>("Label1");
                  l->SetBounds(10, 10, 120, 20);
                  l->SetText("Ouvrir le dossier de démarrage");
                }},
        TooLong{"wrapped label",
                [](FixedWindow& w) {
                  // Here the text may wrap, so it is the height of 36 that runs out: the label
                  // needs more lines than fit in it.
                  auto* l = w.AddControl<Label>("Label1");
                  l->SetBounds(10, 10, 120, 36);
                  l->SetMultiline(true);
                  l->SetText(kLong);
                }},
        TooLong{"push button",
                [](FixedWindow& w) {
                  auto* b = w.AddControl<PushButton>("Button1");
                  b->SetBounds(10, 10, 120, 20);
                  b->SetCaption("Enregistrer la configuration");
                }},
        TooLong{"bevel button",
                [](FixedWindow& w) {
                  auto* b = w.AddControl<BevelButton>("Button1");
                  b->SetBounds(10, 10, 120, 22);
                  b->SetCaption("Afficher sur la carte, maintenant");
                }},
        TooLong{"popup menu row", [](FixedWindow& w) {
                  auto* p = w.AddControl<PopupMenu>("Popup1");
                  p->SetBounds(10, 10, 120, 20);
                  // The long text is the second row, so the fit has to look past the first one,
                  // "Aucun".
                  p->AddRows({"Aucun", "Choisissez un déclencheur"});
                }}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "one-line
      // label" becomes "one_line_label". A description with other characters needs them replaced
      // here too.
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

// Covers both directions after opening. A new text changes the scale within SetText, so it is
// checked at once; a new application font reaches the window through events, so the event loop has
// to run before the scale is read.
TEST(TextFit, ALongerTextOrALargerFontAfterOpeningGrowsTheWindowAndAShorterOneShrinksIt) {
  auto w = Opened([](FixedWindow& w) {
    auto* l = w.AddControl<Label>("Label1");
    l->SetBounds(10, 10, 150, 20);
    l->SetText("Aucun");
  });
  auto* label = w->ControlAs<Label>("Label1");
  ASSERT_EQ(w->LayoutScale(), 1.0);

  label->SetText("Le SSID ne peut pas être vide, vraiment pas.");
  EXPECT_GT(w->LayoutScale(), 1.0);
  EXPECT_TRUE(testsupport::CutTexts(w->QtWidget()).empty());
  // The scale is worked out again from the given layout and not from the grown one, otherwise it
  // could not come back to exactly 1.0.
  label->SetText("Aucun");
  EXPECT_EQ(w->LayoutScale(), 1.0);

  // The desktop's font, changed while the window is open.
  QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 3);
  QApplication::setFont(large);
  fwtest::Pump();
  // The grown scale is kept in a variable so that the font, which belongs to the whole
  // application, is back in place before the checks.
  double grown = w->LayoutScale();
  QApplication::setFont(before);
  fwtest::Pump();
  EXPECT_GT(grown, 1.0);
  EXPECT_EQ(w->LayoutScale(), 1.0);
  w->Close();
}

// The text is far too long for a label 60 wide, yet the scale stays at 1.0, because the window is
// opened with `resizable` set to true.
TEST(TextFit, AResizableWindowIsLeftToTheUser) {
  auto w = Opened(
      [](FixedWindow& w) {
        auto* l = w.AddControl<Label>("Label1");
        l->SetBounds(10, 10, 60, 20);
        l->SetText(kLong);
      },
      true);
  EXPECT_EQ(w->LayoutScale(), 1.0);
  w->Close();
}

// ---- The screen ----

// A window whose layout, grown for its texts or as given, would reach past the screen's
// available area stays inside it, its texts whole: the layout is scaled down to the screen,
// the window's fonts with it.
struct PastTheScreen {
  const char* what;
  double fontFactor;  // the desktop font, times
  // A part above 1 asks for more than the screen has: with 1000 pixels available, 1.2 gives a
  // window 1200 wide, which must then be scaled down.
  double widthOfScreen, heightOfScreen;  // the given size, in parts of the available area
};

void PrintTo(const PastTheScreen& c, std::ostream* os) { *os << c.what; }

class TextFitScreen : public ::testing::TestWithParam<PastTheScreen> {};

TEST_P(TextFitScreen, TheWindowStaysInsideTheAvailableAreaWithItsTextsWhole) {
  const PastTheScreen& c = GetParam();
  const QRect avail = QApplication::primaryScreen()->availableGeometry();
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * c.fontFactor);
  // The font is set before the window is built, so the first layout already has to deal with it.
  // It is application-wide and is put back at the end of the test.
  QApplication::setFont(large);
  auto w = Opened([&](FixedWindow& w) {
    w.SetSize(int64_t(avail.width() * c.widthOfScreen), int64_t(avail.height() * c.heightOfScreen));
    // The window has to open on the primary screen, since that is the one whose available area it
    // is checked against.
    w.SetPlacement(WindowPlacement::MainScreen);
    auto* l = w.AddControl<Label>("Label1");
    l->SetBounds(10, 10, w.Width() / 2, 20);
    l->SetText("Ouvrir le dossier de démarrage");
    auto* b = w.AddControl<PushButton>("Button1");
    // The button sits 10 from the right and bottom edges, where a window reaching past the screen
    // would lose it first. In a window 1200 wide it spans 1010 to 1190.
    b->SetBounds(w.Width() - 190, w.Height() - 30, 180, 20);
    b->SetCaption("Enregistrer la configuration");
    auto* small = w.AddControl<Label>("Label2");
    small->SetBounds(10, 40, 200, 20);
    // This label has a font size of its own, so the test also covers text that does not simply
    // follow the desktop font.
    small->SetFontSize(10);
    small->SetText("Latitude");
  });
  QWidget* top = w->QtWidget();
  // frameGeometry includes the title bar and borders, so the frame too must lie inside the
  // available area, not just the contents.
  EXPECT_TRUE(avail.contains(top->frameGeometry())) << "window at " << top->frameGeometry().x() << ","
                                                    << top->frameGeometry().y() << ", "
                                                    << top->frameGeometry().width() << "x"
                                                    << top->frameGeometry().height();
  EXPECT_EQ(testsupport::CutTexts(top), std::vector<std::string>{});
  ExpectScaledLayout(*w);
  w->Close();
  QApplication::setFont(before);
}

// The descriptions contain spaces, which test names cannot, so the cases are named by position:
// case0, case1, case2. PrintTo supplies the description in the output.
INSTANTIATE_TEST_SUITE_P(Screen, TextFitScreen,
                         ::testing::Values(PastTheScreen{"a large desktop font", 2.0, 0.8, 0.3},
                                           PastTheScreen{"a given size wider than the screen", 1.0, 1.2, 0.3},
                                           PastTheScreen{"a given size taller than the screen", 1.0, 0.3, 1.1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---- Message boxes ----

TEST(TextFit, MessageBoxesWrapALongTextAndShowItWhole) {
  std::string veryLong;
  for (int i = 0; i < 4; ++i) veryLong += kLong + " ";
  MessageDialog question;
  question.message = veryLong;
  question.explanation = "Voulez-vous tout de même l'ajouter ?";
  question.actionButton = {"Oui", true};
  question.cancelButton = {"Non", true};
  // Without an explanation the long message is the dialog's only text, and it has to wrap all the
  // same.
  MessageDialog withoutExplanation;
  withoutExplanation.message = veryLong;

  std::vector<std::pair<std::string, std::unique_ptr<QMessageBox>>> boxes;
  boxes.emplace_back("message box", BuildQtMessageBox(veryLong));
  boxes.emplace_back("dialog", BuildQtMessageDialog(question, nullptr));
  boxes.emplace_back("dialog without explanation", BuildQtMessageDialog(withoutExplanation, nullptr));
  for (auto& [what, box] : boxes) {
    SCOPED_TRACE(what);
    box->show();
    fwtest::Pump();
    EXPECT_EQ(testsupport::CutTexts(box.get()), std::vector<std::string>{});
    // Showing the text whole is not enough: a box that never wrapped would pass that check by
    // growing wider than the screen.
    EXPECT_LE(box->width(), QApplication::primaryScreen()->availableGeometry().width());
    box->hide();
  }
}

// The blank before "?", "!", ":" and ";" never ends a line, whatever the length of the
// words before it: the mark is never left alone at the start of a line, in a message box
// (whose lines are broken by the framework) or in a wrapping label (broken by Qt).
std::vector<std::string> LinesStartingWith(const QString& text, const QFont& font, int width, const char* mark) {
  // Lays the text out again with word wrapping at `width` and collects the whole text once for
  // each line that begins with `mark`, so an empty result means no bad break. For "quitter ?"
  // broken before the mark, the second line is "?" and the text is reported.
  std::vector<std::string> found;
  // QTextLayout does not start a new line at '\n' by itself, so each piece between the breaks is
  // laid out separately.
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A line takes in its text only when its width is set, so this must come before textStart
      // and textLength are used and before the next line is created.
      line.setLineWidth(width);
      QString shown = paragraph.mid(line.textStart(), line.textLength());
      // Trimming also catches a line that starts with the blank followed by the mark.
      if (shown.trimmed().startsWith(QString::fromUtf8(mark))) found.push_back(text.toStdString());
    }
    layout.endLayout();
  }
  return found;
}

TEST(TextFit, NoLineBreaksBeforeAPunctuationMark) {
  auto w = Opened([](FixedWindow& w) {
    auto* l = w.AddControl<Label>("Label1");
    l->SetBounds(10, 10, 280, 100);
    l->SetMultiline(true);
  });
  auto* label = w->ControlAs<Label>("Label1");
  for (const char* mark : {"?", "!", ":", ";"}) {
    // Each step makes one word a character longer and so moves both marks along the line by one
    // place, which brings the wrap position to different points around them. One mark is in the
    // middle of the text and one at its end.
    for (int n = 0; n < 48; ++n) {
      std::string text = "Voulez-vous enregistrer les modifications de " + std::string(size_t(n), 'x') +
                         " avant de quitter " + mark + " Les modifications seront perdues " + mark;
      SCOPED_TRACE(text);
      MessageDialog dialog;
      dialog.message = text;
      dialog.explanation = text;
      for (const auto& box : {BuildQtMessageBox(text), BuildQtMessageDialog(dialog, nullptr)}) {
        for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
          auto* l = box->findChild<QLabel*>(name);
          // Not every box has both labels filled, so a missing or empty one is skipped.
          if (!l || l->text().isEmpty()) continue;
          // Without this, a text that fitted on one line would pass the next check without testing
          // any break.
          ASSERT_GT(l->text().count(QLatin1Char('\n')), 0) << "the text is long enough to wrap";
          // Each line as the box shows it: the framework's breaks, then the label's own.
          EXPECT_EQ(LinesStartingWith(l->text(), l->font(), kMessageDialogMinTextWidth, mark), std::vector<std::string>{})
              << name;
        }
      }
      label->SetText(text);
      EXPECT_EQ(label->Text(), text);  // the text as set stays the program's
      QLabel* q = label->QtLabel();
      // Font and width are read after SetText, because the new text may have changed the window's
      // scale and with it both values.
      EXPECT_EQ(LinesStartingWith(q->text(), q->font(), q->contentsRect().width(), mark), std::vector<std::string>{});
    }
  }
  w->Close();
}

// ---- Keyboard ----

class KeyboardTest : public ::testing::Test {
 protected:
  // Opens one window with the four focusable controls that the tests share. The tab indexes 0 to 3
  // set the order the Tab test expects, and each handler adds its name to `presses`, so a test
  // sees exactly which control reacted and how often.
  void SetUp() override {
    w = Opened([this](FixedWindow& w) {
      ok = w.AddControl<PushButton>("OK");
      ok->SetBounds(200, 80, 80, 26);
      ok->SetCaption("OK");
      ok->SetDefault(true);
      ok->SetTabIndex(0);
      ok->Pressed = [this] { presses.push_back("OK"); };
      cancel = w.AddControl<PushButton>("Cancel");
      cancel->SetBounds(110, 80, 80, 26);
      cancel->SetCaption("Annuler");
      cancel->SetCancel(true);
      cancel->SetTabIndex(1);
      cancel->Pressed = [this] { presses.push_back("Cancel"); };
      bevel = w.AddControl<BevelButton>("Bevel");
      bevel->SetBounds(10, 80, 26, 26);
      bevel->SetCaption("+");
      bevel->SetTabIndex(2);
      bevel->Pressed = [this] { presses.push_back("Bevel"); };
      link = w.AddControl<Label>("Link");
      link->SetBounds(10, 10, 200, 24);
      link->SetText("Cliquez ici");
      link->SetAllowFocus(true);
      link->SetTabIndex(3);
      link->KeyDown = [this](const std::string& key) {
        // Returning false leaves a key to the window, so Escape and Ctrl+W can still reach the
        // cancel button while the label has the focus.
        if (key != "\r" && key != " ") return false;
        presses.push_back(key == "\r" ? "Link Return" : "Link Space");
        return true;
      };
    });
    QWidget* top = w->QtWidget();
    // Widgets take the keyboard focus only in an active window, so the tests must not start before
    // it is. If the wait fails, the test body is skipped.
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  void TearDown() override { w->Close(); }

  std::shared_ptr<FixedWindow> w;
  // Plain pointers to the window's controls, set while it is built and valid only as long as `w`
  // keeps it alive.
  PushButton* ok = nullptr;
  PushButton* cancel = nullptr;
  BevelButton* bevel = nullptr;
  Label* link = nullptr;
  std::vector<std::string> presses;
};

// OK is the default button, so the cases focused on Cancel, the bevel button and the label show
// that the focus wins over the default. The whole list is compared: a second press, by OK for
// instance, would fail too.
TEST_F(KeyboardTest, ReturnEnterAndSpacePressTheFocusedButtonNotTheDefaultOne) {
  struct Case {
    Control* control;
    Qt::Key key;
    std::string pressed;
  };
  for (const Case& c : {Case{cancel, Qt::Key_Return, "Cancel"}, Case{cancel, Qt::Key_Enter, "Cancel"},
                        Case{cancel, Qt::Key_Space, "Cancel"}, Case{bevel, Qt::Key_Return, "Bevel"},
                        Case{bevel, Qt::Key_Space, "Bevel"}, Case{ok, Qt::Key_Return, "OK"},
                        Case{ok, Qt::Key_Space, "OK"}, Case{link, Qt::Key_Return, "Link Return"},
                        Case{link, Qt::Key_Space, "Link Space"}}) {
    SCOPED_TRACE(c.pressed + " by key " + std::to_string(c.key));
    presses.clear();
    c.control->SetFocus();
    // If the focus had not moved, the key would test the wrong situation, so the test stops here.
    ASSERT_TRUE(c.control->HasFocus());
    QTest::keyClick(c.control->QtWidget(), c.key);
    EXPECT_EQ(presses, std::vector<std::string>{c.pressed});
  }
}

// Covers a focused default button, a bevel button and a label with its own key handler; none of
// them may swallow the keys or react to them as well.
TEST_F(KeyboardTest, EscapeAndCtrlWPressTheCancelButtonWhereverTheFocusIs) {
  for (Control* focus : std::vector<Control*>{ok, bevel, link}) {
    for (QKeySequence keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      SCOPED_TRACE(focus->Name() + " " + keys.toString().toStdString());
      presses.clear();
      focus->SetFocus();
      QTest::keySequence(focus->QtWidget(), keys);
      EXPECT_EQ(presses, std::vector<std::string>{"Cancel"});
    }
  }
}

TEST_F(KeyboardTest, TabReachesTheFocusableLabelAndEveryFocusedControlLooksDifferent) {
  ok->SetFocus();
  std::vector<std::string> visited;
  // Each round notes the focused widget before pressing Tab, so three of the four presses are
  // checked; where the last one leads is not.
  for (int i = 0; i < 4; ++i) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    visited.push_back(focused->objectName().toStdString());
    QTest::keyClick(focused, Qt::Key_Tab);
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"OK", "Cancel", "Bevel", "Link"}));

  for (Control* c : std::vector<Control*>{ok, cancel, bevel, link}) {
    SCOPED_TRACE(c->Name());
    c->SetFocus();
    fwtest::Pump();
    // The same widget is painted with and without the focus, each time after pending events have
    // run, so that a difference between the images comes from the focus look.
    QImage focused = c->QtWidget()->grab().toImage();
    c->QtWidget()->clearFocus();
    fwtest::Pump();
    QImage unfocused = c->QtWidget()->grab().toImage();
    EXPECT_NE(focused, unfocused);
  }
}

}  // namespace
