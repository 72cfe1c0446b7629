#include "fw/SystemLog.h"

#include <errno.h>
#include <syslog.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <string>

namespace fw {

static LogSink g_sink = nullptr;

void SetLogSink(LogSink sink) { g_sink = sink; }

static void writeStderr(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(2, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void SystemLog(std::string_view line) {
  static bool opened = false;
  if (!opened) {
    // openlog keeps the pointer: the name must live as long as the process. Before the Qt
    // application exists the program's name is that of its executable.
    static std::string ident = QCoreApplication::instance() ? QCoreApplication::applicationName().toStdString()
                                                            : std::string(program_invocation_short_name);
    ::openlog(ident.c_str(), LOG_PID, LOG_USER);
    opened = true;
  }
  std::string text(line);
  ::syslog(LOG_NOTICE, "%s", text.c_str());
  if (g_sink)
    g_sink(line);
  else
    writeStderr(line);
}

}  // namespace fw
