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

// A name or path from a file must not forge a second line, end the line early or drive a
// terminal: control characters are written escaped, in the log and on standard error alike.
TEST(SystemLog, ControlCharactersAreWrittenEscapedAndTheLineStaysWhole) {
  struct Case {
    std::string line, written;
  } cases[] = {
      {"Déclencheur activé pour : A\nDéclencheur activé pour : B",
       "Déclencheur activé pour : A\\nDéclencheur activé pour : B"},
      {std::string("Fichier introuvable : /bin/sh\0/../x", 35), "Fichier introuvable : /bin/sh\\u0000/../x"},
      {"a\rb\tc\x1B[31md\x7F", "a\\rb\\tc\\u001b[31md\\u007f"},
      {"C1 \xC2\x9B"
       "2J, not C1 \xC2\xA0\xC3\xA9",
       "C1 \\u009b2J, not C1 \xC2\xA0\xC3\xA9"},
      {"Fichier introuvable : /Applications/My\\ App.app", "Fichier introuvable : /Applications/My\\ App.app"},
      // A name that reorders what follows it: "/tmp/\u202eexe.sh" reads as "/tmp/hs.exe".
      {"Lancement : /tmp/\xE2\x80\xAEhs.exe\xE2\x80\xAC ok", "Lancement : /tmp/\\u202ehs.exe\\u202c ok"},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAD \xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9",
       "\\u202a\\u202b\\u202d \\u2066\\u2067\\u2068\\u2069"},
      // Characters beside those ranges (U+200E, U+202F, U+206A) and a cut sequence stay as they are.
      {"\xE2\x80\x8E \xE2\x80\xAF \xE2\x81\xAA \xE2\x80", "\xE2\x80\x8E \xE2\x80\xAF \xE2\x81\xAA \xE2\x80"},
  };
  static std::vector<std::string> lines;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(CaptureStderr([&] { fw::SystemLog(c.line); }), c.written + "\n");
    lines.clear();
    fw::SetLogSink([](std::string_view l) { lines.emplace_back(l); });
    fw::SystemLog(c.line);
    fw::SetLogSink(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{c.written});
  }
}
