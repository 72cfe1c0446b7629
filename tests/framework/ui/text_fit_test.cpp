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
  FixedWindow() {
    SetTitle("fit");
    SetSize(300, 120);
    SetResizable(false);
    SetVisible(false);
  }
};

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
  double s = w.LayoutScale();
  EXPECT_EQ(w.ContentWidget()->size(), Window::ScaledBounds(0, 0, w.Width(), w.Height(), s).size());
  for (Control* c : w.Controls())
    EXPECT_EQ(c->QtWidget()->geometry(), Window::ScaledBounds(c->Left(), c->Top(), c->Width(), c->Height(), s))
        << c->Name();
}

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

struct TooLong {
  const char* what;
  std::function<void(FixedWindow&)> build;
};

void PrintTo(const TooLong& c, std::ostream* os) { *os << c.what; }

class TextFitTooLong : public ::testing::TestWithParam<TooLong> {};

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
                  p->AddRows({"Aucun", "Choisissez un déclencheur"});
                }}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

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
  label->SetText("Aucun");
  EXPECT_EQ(w->LayoutScale(), 1.0);

  // The desktop's font, changed while the window is open.
  QFont before = QApplication::font();
  QFont large = before;
  large.setPointSizeF(before.pointSizeF() * 3);
  QApplication::setFont(large);
  fwtest::Pump();
  double grown = w->LayoutScale();
  QApplication::setFont(before);
  fwtest::Pump();
  EXPECT_GT(grown, 1.0);
  EXPECT_EQ(w->LayoutScale(), 1.0);
  w->Close();
}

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

// ---- Message boxes ----

TEST(TextFit, MessageBoxesWrapALongTextAndShowItWhole) {
  std::string veryLong;
  for (int i = 0; i < 4; ++i) veryLong += kLong + " ";
  MessageDialog question;
  question.message = veryLong;
  question.explanation = "Voulez-vous tout de même l'ajouter ?";
  question.actionButton = {"Oui", true};
  question.cancelButton = {"Non", true};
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
    EXPECT_LE(box->width(), QApplication::primaryScreen()->availableGeometry().width());
    box->hide();
  }
}

// ---- Keyboard ----

class KeyboardTest : public ::testing::Test {
 protected:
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
        if (key != "\r" && key != " ") return false;
        presses.push_back(key == "\r" ? "Link Return" : "Link Space");
        return true;
      };
    });
    QWidget* top = w->QtWidget();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  }
  void TearDown() override { w->Close(); }

  std::shared_ptr<FixedWindow> w;
  PushButton* ok = nullptr;
  PushButton* cancel = nullptr;
  BevelButton* bevel = nullptr;
  Label* link = nullptr;
  std::vector<std::string> presses;
};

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
    ASSERT_TRUE(c.control->HasFocus());
    QTest::keyClick(c.control->QtWidget(), c.key);
    EXPECT_EQ(presses, std::vector<std::string>{c.pressed});
  }
}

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
    QImage focused = c->QtWidget()->grab().toImage();
    c->QtWidget()->clearFocus();
    fwtest::Pump();
    QImage unfocused = c->QtWidget()->grab().toImage();
    EXPECT_NE(focused, unfocused);
  }
}

}  // namespace
