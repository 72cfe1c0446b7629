#include "fw/SystemLog.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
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

std::string EscapeControlCharacters(std::string_view line) {
  static const char* hex = "0123456789abcdef";
  auto unicode = [&](std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(code >> shift) & 15];
  };
  auto byteAt = [&](size_t k) { return k < line.size() ? static_cast<unsigned char>(line[k]) : 0u; };
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      unicode(out, c);
    } else if (c == 0xC2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      unicode(out, static_cast<unsigned char>(line[++i]));  // U+0080 to U+009F
    } else if (c == 0xE2 && ((byteAt(i + 1) == 0x80 && byteAt(i + 2) >= 0xAA && byteAt(i + 2) <= 0xAE) ||
                             (byteAt(i + 1) == 0x81 && byteAt(i + 2) >= 0xA6 && byteAt(i + 2) <= 0xA9))) {
      // The bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to
      // U+2069) reorder the rest of the line as a reader sees it.
      unicode(out, 0x2000u | ((byteAt(i + 1) & 0x3Fu) << 6) | (byteAt(i + 2) & 0x3Fu));
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

// Whether the system log takes lines, asked once per run. Without a log service every
// syslog call would try to connect again; the standard-error copy is written either way.
bool SystemLogReachable() {
  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, _PATH_LOG, sizeof address.sun_path - 1);
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (connected) return true;
  }
  return false;
}

}  // namespace

void SystemLog(std::string_view line) {
  static bool opened = false;
  static bool reachable = false;
  if (!opened) {
    // openlog keeps the pointer: the name must live as long as the process. Before the Qt
    // application exists the program's name is that of its executable.
    static std::string ident = QCoreApplication::instance() ? QCoreApplication::applicationName().toStdString()
                                                            : std::string(program_invocation_short_name);
    reachable = SystemLogReachable();
    if (reachable) ::openlog(ident.c_str(), LOG_PID | LOG_NDELAY, LOG_USER);
    opened = true;
  }
  // Names and paths inside a line come from files: a line feed in one must not start a line
  // of its own, nor a NUL end the line early, nor an escape sequence drive a terminal.
  std::string text = EscapeControlCharacters(line);
  if (reachable) ::syslog(LOG_NOTICE, "%s", text.c_str());
  if (g_sink)
    g_sink(text);
  else
    writeStderr(text);
}

}  // namespace fw
