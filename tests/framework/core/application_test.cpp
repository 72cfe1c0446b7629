/*
 * Runs small applications under the test and checks how they quit, what code they return and what
 * becomes of an exception. A case puts its action into the opening hook, which Run reaches through
 * Event_Opening, or pumps events itself without Run. Log lines are captured in one list shared by
 * the cases, so a case that counts them empties it first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <stdexcept>

#include "fw/Application.h"
#include "fw/Clock.h"
#include "fw/SystemLog.h"

namespace {
std::vector<std::string> g_lines;
void capture(std::string_view line) { g_lines.emplace_back(line); }

class TestApp : public fw::Application {
 public:
  std::function<void()> opening;

 protected:
  void Event_Opening() override {
    if (opening) opening();
  }
};
}  // namespace

TEST(Application, GuardSendsExceptionsToTheHandlerWhichLogsAndQuits) {
  g_lines.clear();
  fw::SetLogSink(capture);
  TestApp app;
  bool ok = fw::Application::Guard([] { throw std::runtime_error("boom"); });
  fw::SetLogSink(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_NE(app.ExitCode(), 0);
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_NE(g_lines[0].find("boom"), std::string::npos);
}

TEST(Application, ExceptionFromAQtTimerDoesNotCrossTheQtFrame) {
  fw::SetLogSink(capture);
  TestApp app;
  bool after = false;
  // An exception must not unwind through Qt's event loop. The second callback, due 5 ms later,
  // shows that events are still handled after the throw, although a quit has been requested by
  // then.
  fw::CurrentClock().Schedule(0, [] { throw std::runtime_error("in timer"); });
  fw::CurrentClock().Schedule(5, [&] { after = true; });
  app.DoEvents(50);
  fw::SetLogSink(nullptr);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(after);  // the loop itself survived
}

TEST(Application, QuitBeforeTheLoopEndsRunAtOnce) {
  TestApp app;
  app.opening = [&] { app.Quit(3); };
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(app.Run(argc, argv), 3);
}

TEST(Application, QuitInsideTheLoopReturnsTheCode) {
  TestApp app;
  app.opening = [&] { QTimer::singleShot(0, [&] { app.Quit(7); }); };
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(app.Run(argc, argv), 7);
}

TEST(Application, AWriteToAPipeWithoutReaderFailsInsteadOfEndingTheProgram) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  TestApp app;
  ssize_t written = 0;
  int error = 0;
  app.opening = [&] {
    written = ::write(fds[1], "x\n", 2);
    // errno is kept before Quit runs, since later calls may change it. With SIGPIPE at its default
    // the write would end the process here.
    error = errno;
    app.Quit(0);
  };
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(app.Run(argc, argv), 0);
  ::close(fds[1]);
  EXPECT_EQ(written, -1);
  EXPECT_EQ(error, EPIPE);
}
