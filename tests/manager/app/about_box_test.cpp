// The about box: one instance shown modally from the About command, its window and texts
// (French whatever the language), the link's look and cursors, and the web site it opens.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "FakeUrlOpener.h"
#include "ShellTestEnv.h"
#include "app/AboutBox.h"
#include "app/App.h"
#include "app/BuildSettings.h"
#include "app/MainMenuBar.h"
#include "app/Pictures.h"

namespace {

using fw::ui::Label;
using fw::ui::MouseCursor;

// The boxes here are modal: a test first registers a handler with env.dialogs, then triggers the
// command, and the handler runs while the box is up. Each handler closes its box so that the
// command can return.
class AboutBoxTest : public ::testing::Test {
 protected:
  // LangFR is cleared after Configure, so it holds even if Configure derives the language from the
  // environment's locale, which is French by default.
  void SetUp() override {
    app.Configure();
    app.LangFR = false;  // the about box is French all the same
  }
  static Label* LabelOf(class AboutBox& box, const char* name) { return box.ControlAs<Label>(name); }
  // Sends the event straight to the widget without moving the real pointer; sendEvent returns once
  // it is handled, so the cursor can be checked on the next line.
  static void Enter(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(w, &e);
  }
  static void Leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
  }

  // Declared first, so the temporary home and the fake services exist before the application is
  // built and outlive it.
  ShellTestEnv env;
  class App app {
    App::Creation {}
  };
  platform::FakeUrlOpener browser;
  // Declared after the browser it refers to, so it is destroyed before it.
  platform::ScopedService<platform::UrlOpener> browserService{browser};
};

TEST_F(AboutBoxTest, AboutShowsOneModalBoxWithItsTextsAndFonts) {
  // Proves that the handler ran; without it, a command that showed no box would skip every check
  // inside.
  bool checked = false;
  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    checked = true;
    EXPECT_TRUE(box.IsModalRunning());
    // Unqualified, AboutBox is the accessor function, which hides the class of that name; hence
    // "class AboutBox" wherever the type is meant.
    EXPECT_EQ(AboutBox().get(), &box);  // the accessor gives the open one

    EXPECT_EQ(box.Title(), "");
    EXPECT_EQ(box.Width(), 285);
    EXPECT_EQ(box.Height(), 240);
    EXPECT_FALSE(box.Resizable());
    EXPECT_TRUE(box.HasCloseButton());
    EXPECT_FALSE(box.HasMinimizeButton());
    EXPECT_FALSE(box.HasMaximizeButton());
    EXPECT_FALSE(box.HasFullScreenButton());
    EXPECT_EQ(box.Placement(), fw::ui::WindowPlacement::MainScreen);

    // Creation order is the tab order.
    std::vector<std::string> names;
    for (auto* c : box.Controls()) names.push_back(c->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas1", "Label1", "Label_version", "Label_url", "Label4"}));
    ASSERT_NE(box.Canvas1(), nullptr);
    EXPECT_TRUE(box.Canvas1()->Backdrop().SameImage(icon_32x32ic12()));
    EXPECT_FALSE(box.Canvas1()->AllowFocus());
    EXPECT_EQ(box.Canvas1()->Left(), 113);
    EXPECT_EQ(box.Canvas1()->Width(), 64);

    Label* name = LabelOf(box, "Label1");
    EXPECT_EQ(name->Text(), "Lumarel Manager");
    EXPECT_TRUE(name->Bold());
    EXPECT_EQ(name->Alignment(), fw::ui::TextAlignment::Center);

    Label* version = LabelOf(box, "Label_version");
    EXPECT_EQ(version->Text(), "Version 1.0");
    EXPECT_EQ(version->FontSize(), 11);
    EXPECT_FALSE(version->Bold());

    Label* link = LabelOf(box, "Label_url");
    EXPECT_EQ(link->Text(), "Cliquez ici pour visiter notre site web");
    EXPECT_EQ(link->FontSize(), 11);
    EXPECT_EQ(link->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Link));
    EXPECT_TRUE(link->Underline());
    // The framework's property and the Qt font are checked separately, since the first could be
    // set without reaching the widget.
    EXPECT_TRUE(link->QtLabel()->font().underline());

    Label* rights = LabelOf(box, "Label4");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(rights->Text().rfind(kCopyrightNotice, 0), 0u);
    EXPECT_NE(rights->Text().find("Tous droits réservés."), std::string::npos);
    // French whatever the language, the notice included.
    EXPECT_EQ(rights->Text().rfind("Copyright © 2026 les développeurs de Lumarel", 0), 0u);
    EXPECT_EQ(rights->FontSize(), 10);
    box.Close();
  });
  app._mnuAbout_Action();
  EXPECT_TRUE(checked);
}

TEST_F(AboutBoxTest, EachPressOnTheLinkOpensTheSiteAndTheLookStays) {
  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    Label* link = LabelOf(box, "Label_url");
    QWidget* w = link->QtWidget();
    // A failed ASSERT leaves only this lambda, not the test around it.
    ASSERT_TRUE(w->isVisible());

    Enter(w);
    EXPECT_EQ(link->Cursor(), MouseCursor::FingerPointer);
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::mouseClick(w, Qt::LeftButton);
    // Two quick clicks give two entries, so neither is swallowed as part of a double click.
    EXPECT_EQ(browser.opened, (std::vector<std::string>{WebSiteURL, WebSiteURL}));
    EXPECT_FALSE(box.IsClosed());  // the box stays open and modal
    EXPECT_TRUE(box.IsModalRunning());
    Leave(w);
    EXPECT_EQ(link->Cursor(), MouseCursor::StandardPointer);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(link->TextColor(), fw::ui::PaletteColor(fw::ui::PaletteRole::Link));
    EXPECT_TRUE(link->Underline());

    // The other labels open nothing.
    QTest::mouseClick(LabelOf(box, "Label1")->QtWidget(), Qt::LeftButton);
    EXPECT_EQ(browser.opened.size(), 2u);
    box.Close();
  });
  app._mnuAbout_Action();
}

// Without a browser the link says so at once, with the address; French, as the whole box.
TEST_F(AboutBoxTest, TheLinkSaysSoWhenNoBrowserOpensTheSite) {
  const std::string message =
      "Le site web n'a pas pu être ouvert : aucun navigateur ne l'a pris en charge.\nOuvrez-le vous-même : " +
      std::string(WebSiteURL);
  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    QWidget* link = LabelOf(box, "Label_url")->QtWidget();
    // Makes the fake report that no browser took the address.
    browser.answer = false;
    env.dialogs.ExpectMessageBox(message);
    QTest::mouseClick(link, Qt::LeftButton);
    // Verified before the second press, so the message must have come from the first one.
    EXPECT_TRUE(env.dialogs.Verify());
    browser.answer = true;
    // Counted after the failure's message, so any growth could come only from the press that
    // succeeds.
    const size_t shown = env.dialogs.Shown().size();
    QTest::mouseClick(link, Qt::LeftButton);
    // The fake records refused attempts too: one failed press and one successful press make two.
    EXPECT_EQ(browser.opened.size(), 2u);
    EXPECT_EQ(env.dialogs.Shown().size(), shown) << "an opened site says nothing";
    box.Close();
  });
  app._mnuAbout_Action();
}

TEST_F(AboutBoxTest, ClosingAndAskingAgainBuildsAFreshBox) {
  std::shared_ptr<class AboutBox> first;  // kept, so that a new box cannot take its place in memory
  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    // Shares ownership of the box, so it can still be examined once closed.
    first = std::static_pointer_cast<class AboutBox>(box.shared_from_this());
    box.Close();
  });
  EXPECT_TRUE(app._mnuAbout_Action());
  ASSERT_TRUE(first && first->IsClosed());

  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    EXPECT_NE(first.get(), &box);
    EXPECT_EQ(LabelOf(box, "Label_version")->Text(), "Version 1.0");
    box.Close();
  });
  // The second box is asked for through the menu item rather than the handler, which also checks
  // that the item is wired to the command.
  EXPECT_TRUE(MainMenuBar()->FindItem("mnuAbout")->Invoke());  // chosen from the Help menu
}

TEST_F(AboutBoxTest, EscapeAndCtrlWCloseTheBox) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  // Each key gets a box of its own, since the first key already closes the one it is sent to.
  for (Key k : {Key{Qt::Key_Escape, Qt::NoModifier}, Key{Qt::Key_W, Qt::ControlModifier}}) {
    bool closedByKey = false;
    env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
      QWidget* top = box.QtWidget()->window();
      // The window is made active and waited for, because shortcuts and focus depend on the active
      // window.
      QApplication::setActiveWindow(top);
      ASSERT_TRUE(QTest::qWaitForWindowActive(top));
      QTest::keyClick(top, k.key, k.modifiers);
      // Read before the Close below, which would make it true whatever the key did. That Close
      // still ends the modal run if the key had no effect.
      closedByKey = box.IsClosed();
      box.Close();
    });
    EXPECT_TRUE(app._mnuAbout_Action());
    EXPECT_TRUE(closedByKey) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    // Lets go of the closed box before the next key's turn.
    fw::ui::Window::ReleaseClosedWindows();
  }
}

TEST_F(AboutBoxTest, TabReachesTheLinkWhichShowsItsFocusAndOpensTheSiteOnSpaceOrReturn) {
  env.dialogs.ExpectModalWindow<class AboutBox>([&](class AboutBox& box) {
    QWidget* top = box.QtWidget()->window();
    QApplication::setActiveWindow(top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    Label* link = LabelOf(box, "Label_url");
    QWidget* w = link->QtWidget();
    // The link may already have the focus when the box opens; clearing it makes the first picture
    // show the unfocused look and leaves Tab something to do.
    w->clearFocus();
    QImage unfocused = w->grab().toImage();

    // The link is the box's one stop: Tab lands on it.
    QTest::keyClick(top, Qt::Key_Tab);
    ASSERT_TRUE(link->HasFocus());
    EXPECT_NE(w->grab().toImage(), unfocused);  // the focus shows

    // Key_Return is the main key and Key_Enter the keypad's; with Space, three presses must open
    // the site three times.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(w, key);
    EXPECT_EQ(browser.opened, (std::vector<std::string>{WebSiteURL, WebSiteURL, WebSiteURL}));
    QTest::keyClick(w, Qt::Key_A);  // other keys open nothing
    EXPECT_EQ(browser.opened.size(), 3u);
    EXPECT_FALSE(box.IsClosed());
    box.Close();
  });
  app._mnuAbout_Action();
}

}  // namespace
