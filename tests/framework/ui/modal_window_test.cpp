// Our own windows shown modally: through the presenter, answered by a test's script, failing
// when unexpected, and run in a nested event loop by the Qt presenter.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "fw/ui/Button.h"
#include "fw/ui/Dialogs.h"
#include "fw/ui/TestPresenter.h"
#include "fw/ui/TestPresenterGTest.h"
#include "fw/ui/TextField.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// A small dialog that asks for a name: OK keeps the typed text, Cancel keeps none.
class NameDialog : public Window {
 public:
  std::optional<std::string> result;
  int closings = 0;

  NameDialog() {
    SetTitle("Nom du réseau Wi-Fi");
    SetSize(300, 100);
    SetResizable(false);
    SetVisible(false);
    AddControl<TextField>("NameField")->SetBounds(10, 10, 280, 22);
    auto* ok = AddControl<PushButton>("OKButton");
    ok->SetBounds(200, 60, 80, 24);
    ok->SetCaption("OK");
    ok->Pressed = [this] {
      result = NameField()->Text();
      Close();
    };
    auto* cancel = AddControl<PushButton>("CancelButton");
    cancel->SetBounds(110, 60, 80, 24);
    cancel->SetCaption("Annuler");
    cancel->Pressed = [this] { Close(); };
  }
  TextField* NameField() const { return ControlAs<TextField>("NameField"); }
  PushButton* OKButton() const { return ControlAs<PushButton>("OKButton"); }
  PushButton* CancelButton() const { return ControlAs<PushButton>("CancelButton"); }

 protected:
  void Event_Closing() override { ++closings; }
};

// The same dialog as the program makes it: visible, so that Create shows it at once.
class ShownNameDialog : public NameDialog {
 public:
  ShownNameDialog() { SetVisible(true); }
};

// A window whose button asks for a name, as the main window's trigger menu does.
class AskingWindow : public Window {
 public:
  int dialogsOpened = 0;
  AskingWindow() {
    SetTitle("Lumarel Manager");
    SetSize(300, 100);
    SetResizable(false);
    auto* ask = AddControl<PushButton>("AskButton");
    ask->SetBounds(10, 10, 120, 24);
    ask->SetCaption("Wi-Fi");
    ask->Pressed = [this] {
      ++dialogsOpened;
      auto second = Window::Create<ShownNameDialog>();
      // Were it shown, it is answered at once, so that the test ends either way.
      QTimer::singleShot(0, [second] { second->CancelButton()->Press(); });
      second->ShowModal();
    };
  }
  PushButton* AskButton() const { return ControlAs<PushButton>("AskButton"); }
};

// A click as the window system delivers it, through the window: a window blocked by a modal
// one does not get it.
void ClickAsTheUser(QWidget* widget) {
  QWidget* top = widget->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

class OtherWindow : public Window {
 public:
  OtherWindow() {
    SetTitle("Other");
    SetVisible(false);
  }
};

// What the program does: show the dialog modally and read its result once it returns.
std::shared_ptr<NameDialog> AskName() {
  auto w = Window::Create<NameDialog>();
  w->ShowModal();
  return w;
}

class ModalWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& w : Window::OpenWindows()) w->Close();
    Window::ReleaseClosedWindows();
  }
  fwtest::RecordingApp app;
};

TEST_F(ModalWindowTest, TheScriptFillsTheFieldAndPressesOKWhileTheWindowRunsModally) {
  GTestPresenter dialogs;
  bool wasModal = false, wasShown = false;
  dialogs.ExpectModalWindow<NameDialog>(
      [&](NameDialog& w) {
        wasModal = w.IsModalRunning();
        wasShown = w.QtWidget()->isVisible();
        w.NameField()->SetText("Maison");
        w.OKButton()->Press();
      },
      "Wi-Fi");
  auto w = AskName();
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(wasShown);
  EXPECT_EQ(w->result, std::optional<std::string>("Maison"));
  EXPECT_TRUE(w->IsClosed());
  EXPECT_FALSE(w->IsModalRunning());
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].kind, TestPresenter::Kind::ModalWindow);
  EXPECT_EQ(dialogs.Shown()[0].title, "Nom du réseau Wi-Fi");
  EXPECT_EQ(dialogs.Shown()[0].answer, "Closed");
}

TEST_F(ModalWindowTest, TheScriptCanTypeAndClickAsTheUser) {
  GTestPresenter dialogs;
  dialogs
      .ExpectModalWindow<NameDialog>([](NameDialog& w) {
        QTest::keyClicks(w.NameField()->QtLineEdit(), "Bureau");
        QTest::mouseClick(w.OKButton()->QtButton(), Qt::LeftButton);
      })
      .ExpectModalWindow<NameDialog>([](NameDialog& w) {
        QTest::keyClicks(w.NameField()->QtLineEdit(), "ignored");
        QTest::mouseClick(w.CancelButton()->QtButton(), Qt::LeftButton);
      });
  EXPECT_EQ(AskName()->result, std::optional<std::string>("Bureau"));
  EXPECT_EQ(AskName()->result, std::nullopt);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_TRUE(app.unhandled.empty());
}

TEST_F(ModalWindowTest, AScriptedWindowMayShowItsOwnScriptedDialogs) {
  GTestPresenter dialogs;
  dialogs
      .ExpectModalWindow<NameDialog>([](NameDialog& w) {
        MessageBox("Le nom est vide.");  // what the window's own checks would show
        w.CancelButton()->Press();
      })
      .ExpectMessageBox("vide");
  EXPECT_EQ(AskName()->result, std::nullopt);
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_EQ(dialogs.Shown().at(0).answer, "Closed");  // the record survives the nested one
}

// Failures are collected here instead of failing this test.
struct CollectingPresenter {
  CollectingPresenter() {
    dialogs.OnFailure([this](const std::string& m) { failures.push_back(m); });
  }
  ~CollectingPresenter() { dialogs.Clear(); }
  TestPresenter dialogs;
  ScopedPresenter scoped{dialogs};
  std::vector<std::string> failures;
};

TEST_F(ModalWindowTest, AnUnexpectedModalWindowFailsAndIsClosedWithoutBeingShown) {
  CollectingPresenter p;
  auto w = AskName();  // returns: nobody waits for a user
  ASSERT_EQ(p.failures.size(), 1u);
  EXPECT_NE(p.failures[0].find("unexpected modal window"), std::string::npos);
  EXPECT_NE(p.failures[0].find("Nom du réseau Wi-Fi"), std::string::npos);
  EXPECT_TRUE(w->IsClosed());
  EXPECT_EQ(w->closings, 1);
  EXPECT_EQ(w->result, std::nullopt);
  EXPECT_FALSE(w->QtWidget()->isVisible());
}

TEST_F(ModalWindowTest, ScriptMismatchesFail) {
  struct Case {
    const char* what;
    std::function<void(TestPresenter&)> script;
    const char* failure;
  };
  const Case cases[] = {
      {"the answer leaves the window open", [](TestPresenter& d) { d.ExpectModalWindow([](Window&) {}); },
       "still open"},
      {"a window of another class", [](TestPresenter& d) { d.ExpectModalWindow<OtherWindow>([](OtherWindow&) {}); },
       "not of the class"},
      {"another title", [](TestPresenter& d) { d.ExpectModalWindow([](Window& w) { w.Close(); }, "À propos"); },
       "unexpected modal window"},
      {"a message box scripted instead", [](TestPresenter& d) { d.ExpectMessageBox(); }, "unexpected modal window"},
  };
  for (const auto& c : cases) {
    CollectingPresenter p;
    c.script(p.dialogs);
    auto w = AskName();
    ASSERT_FALSE(p.failures.empty()) << c.what;
    EXPECT_NE(p.failures[0].find(c.failure), std::string::npos) << c.what << ": " << p.failures[0];
    EXPECT_TRUE(w->IsClosed()) << c.what;  // ShowModal returned with the window closed
    EXPECT_FALSE(w->IsModalRunning()) << c.what;
  }
}

TEST_F(ModalWindowTest, HidingTheWindowEndsTheModalShowAsClosingDoes) {
  GTestPresenter dialogs;
  dialogs.ExpectModalWindow([](Window& w) { w.Hide(); });
  auto w = AskName();
  EXPECT_TRUE(dialogs.Verify());
  EXPECT_FALSE(w->IsClosed());
  EXPECT_EQ(dialogs.Shown()[0].answer, "Closed");
}

TEST_F(ModalWindowTest, TheTestMainFailsATestThatShowsAnUnexpectedDialogOrWindow) {
  EXPECT_NE(&CurrentPresenter(), &QtPresenter());
  EXPECT_NONFATAL_FAILURE(MessageBox("Personne ne s'y attend."), "unexpected message box");
  EXPECT_NONFATAL_FAILURE(AskName(), "unexpected modal window");
}

TEST_F(ModalWindowTest, TheQtPresenterRunsANestedEventLoopUntilTheWindowCloses) {
  ScopedPresenter real(QtPresenter());
  auto w = Window::Create<NameDialog>();
  bool ranInsideTheLoop = false;
  QTimer::singleShot(0, [w, &ranInsideTheLoop] {
    ranInsideTheLoop =
        w->IsModalRunning() && w->QtWidget()->isVisible() && w->QtWidget()->windowModality() == Qt::ApplicationModal;
    w->NameField()->SetText("Maison");
    w->OKButton()->Press();
  });
  w->ShowModal();
  EXPECT_TRUE(ranInsideTheLoop);
  EXPECT_EQ(w->result, std::optional<std::string>("Maison"));
  EXPECT_FALSE(w->IsModalRunning());
  EXPECT_EQ(w->QtWidget()->windowModality(), Qt::NonModal);
}

// A window shown by Create before ShowModal (as the program's dialogs are) still blocks the
// others: a click on the other window reaches nothing, so no second dialog opens under it.
TEST_F(ModalWindowTest, AWindowShownBeforeShowModalBlocksTheOtherWindowsUnderTheQtPresenter) {
  ScopedPresenter real(QtPresenter());
  auto main = Window::Create<AskingWindow>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main->QtWidget()));
  ClickAsTheUser(main->AskButton()->QtButton());  // not blocked yet: the click is delivered
  ASSERT_EQ(main->dialogsOpened, 1);
  main->dialogsOpened = 0;

  auto w = Window::Create<ShownNameDialog>();
  ASSERT_TRUE(w->QtWidget()->isVisible());
  QWidget* modalAtFirst = nullptr;
  bool clickBlocked = false;
  QTimer::singleShot(0, [&] {
    modalAtFirst = QApplication::activeModalWidget();
    ClickAsTheUser(main->AskButton()->QtButton());
    clickBlocked = main->dialogsOpened == 0;
    w->NameField()->SetText("Home");
    w->OKButton()->Press();
  });
  w->ShowModal();
  EXPECT_EQ(modalAtFirst, w->QtWidget());
  EXPECT_TRUE(clickBlocked);
  EXPECT_EQ(main->dialogsOpened, 0);
  EXPECT_EQ(w->result, std::optional<std::string>("Home"));
  EXPECT_TRUE(app.unhandled.empty());
}

}  // namespace
