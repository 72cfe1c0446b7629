#include <gtest/gtest.h>

#include <unistd.h>

#include <QTemporaryFile>
#include <string>

#include "fw/Files.h"
#include "fw/SystemLog.h"

namespace {

// Runs fn with standard error sent to a temporary file and returns what was written.
template <class F>
std::string CaptureStderr(F fn) {
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  int saved = ::dup(2);
  ::dup2(file.handle(), 2);
  fn();
  ::dup2(saved, 2);
  ::close(saved);
  return fw::ReadAllText(fw::FolderItem(file.fileName().toStdString()));
}

}  // namespace

TEST(SystemLog, ALineGoesOnceToStandardErrorAsItIsEvenWithFormatMarks) {
  // Were the line used as a format, "%n" and "%s" would read or write through missing
  // arguments (and usually crash).
  const std::string line = "100% fait : %s %n %d \xE2\x9C\x85";
  std::string written = CaptureStderr([&] { fw::SystemLog(line); });
  EXPECT_EQ(written, line + "\n");
}

TEST(SystemLog, AnInstalledSinkReceivesTheLineInsteadOfStandardError) {
  static std::vector<std::string> lines;
  lines.clear();
  std::string written = CaptureStderr([] {
    fw::SetLogSink([](std::string_view l) { lines.emplace_back(l); });
    fw::SystemLog("Erreur : %s");
    fw::SetLogSink(nullptr);
  });
  EXPECT_EQ(written, "");
  EXPECT_EQ(lines, std::vector<std::string>{"Erreur : %s"});
}
