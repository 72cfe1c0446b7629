// Under a real window manager the frame comes a moment after a window is shown (the offscreen
// platform knows it at once): a window that did not fit the screen's available area fits it
// again, frame included, once its frame has come. The test starts a virtual X display of
// 1280 x 800 (Xvfb) with openbox on it, and runs this program again there on Qt's X11
// platform at 144 dots per inch, for the windows' part; it is skipped where Xvfb
// or openbox cannot be started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "PumpUntil.h"
#include "fw/ui/Label.h"
#include "fw/ui/Window.h"

using namespace fw::ui;

namespace {

// Set in the environment of the run on the X display.
constexpr char kUnderWindowManager[] = "LUMAREL_TEST_UNDER_WINDOW_MANAGER";

// A program of the test's, ended (and waited for) with it.
struct Helper {
  QProcess process;
  ~Helper() {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    process.waitForFinished();
  }
};

std::string Text(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes).toStdString(); }

}  // namespace

TEST(WindowUnderWindowManager, WindowsFitTheAvailableAreaWithTheFrameThatComesAfterShowing) {
  // The display: Xvfb writes its number on the descriptor given by -displayfd once it takes
  // connections.
  Helper xvfb;
  xvfb.process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!xvfb.process.waitForStarted(30000))
    GTEST_SKIP() << "Xvfb cannot be started: " << xvfb.process.errorString().toStdString();
  while (!xvfb.process.canReadLine())
    if (!xvfb.process.waitForReadyRead(60000))
      GTEST_SKIP() << "Xvfb gave no display: " << Text(xvfb.process.readAllStandardError());
  const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb.process.readLine()).trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  Helper openbox;
  openbox.process.setProcessEnvironment(env);
  openbox.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  openbox.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!openbox.process.waitForStarted(30000))
    GTEST_SKIP() << "openbox cannot be started: " << openbox.process.errorString().toStdString();

  // The windows' part, on Qt's X11 platform at 144 dots per inch, which makes everything half
  // as large again (the screen is 853 x 533 in the windows' units), and at no other scale.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("144"));
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "WAYLAND_DISPLAY"})
    env.remove(QString::fromLatin1(name));
  env.insert(QString::fromLatin1(kUnderWindowManager), QStringLiteral("1"));
  Helper child;
  child.process.setProcessEnvironment(env);
  child.process.setProcessChannelMode(QProcess::MergedChannels);
  child.process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=WindowUnderWindowManagerRun.*")});
  ASSERT_TRUE(child.process.waitForStarted(30000)) << child.process.errorString().toStdString();
  ASSERT_TRUE(child.process.waitForFinished(300000)) << "the windows' part did not end";
  const std::string output = Text(child.process.readAll());
  EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.process.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
  EXPECT_EQ(openbox.process.state(), QProcess::Running) << "openbox ended before the windows' part";
}

// Run by the test above on its display, under openbox. Two fixed-size windows past the
// available area, as the Manager's are at large fonts on a small screen: one taller than it
// (whose title bar would push its bottom past the screen) and one wider (whose borders would
// push its right edge past it). Each is fitted before its frame has come, without it.
TEST(WindowUnderWindowManagerRun, TheWindowsFitWithTheirFrame) {
  if (qEnvironmentVariableIsEmpty(kUnderWindowManager))
    GTEST_SKIP() << "runs only on the display that WindowUnderWindowManager starts";
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    int64_t width, height;
  };
  const std::vector<Case> cases = {{"taller than the available area", 400, screen.height() + 100},
                                   {"wider than the available area", screen.width() + 100, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = std::make_shared<Window>();
    w->SetTitle(c.what);
    w->SetSize(c.width, c.height);
    w->SetResizable(false);
    w->SetPlacement(WindowPlacement::MainScreen);
    w->SetVisible(false);
    auto* label = w->AddControl<Label>("Label1");
    label->SetBounds(10, 10, 300, 20);
    label->SetText("Ouvrir le dossier de démarrage");
    w->Open();
    w->Show();
    QWidget* top = w->QtWidget();
    // The frame comes with the window manager's answer, and the fit with it: the wait ends
    // once both are there, or fails at the limit.
    auto framed = [&] { return top->frameGeometry() != top->geometry(); };
    auto inside = [&] { return top->screen()->availableGeometry().contains(top->frameGeometry()); };
    PumpUntil([&] { return framed() && inside(); }, 60000);
    const QRect frame = top->frameGeometry();
    EXPECT_TRUE(framed()) << "no frame came";
    EXPECT_TRUE(inside()) << "frame at " << frame.x() << "," << frame.y() << ", " << frame.width() << "x"
                          << frame.height() << " in an available area of " << screen.width() << "x"
                          << screen.height();
    w->Close();
  }
}
