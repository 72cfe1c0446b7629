// The platform's services end before the Qt application, also with a request still waiting:
// a small program (service_lifetime_child) quits while its tile request waits on a server
// that never answers, and ends with exit status 0 and not a word from the sanitizers.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ScopedEnv.h"

namespace {

// A server on 127.0.0.1 that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (connection_ >= 0) ::close(connection_);
    ::close(fd_);
  }
  // Waits for the first connection (at most limitMs) and holds it.
  bool Accept(int limitMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, limitMs) != 1) return false;
    connection_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return connection_ >= 0;
  }
  int port = 0;

 private:
  int fd_ = -1;
  int connection_ = -1;
};

TEST(ServiceLifetimeTest, AProgramQuittingWithATileRequestWaitingEndsCleanly) {
  SilentServer server;
  ASSERT_NE(server.port, 0);
  QTemporaryDir cache;
  ScopedNoProxy noProxy;  // the child's request goes to the local server
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMAREL_TILES_STANDARD", QString("https://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.port));
  env.insert("LUMAREL_TILE_CACHE", cache.path());
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(LUMAREL_SERVICE_LIFETIME_CHILD, {});
  ASSERT_TRUE(child.waitForStarted());
  // The request reaches the server and waits for its answer (the TLS handshake's).
  bool connected = server.Accept(60000);
  child.write("quit\n");
  child.closeWriteChannel();
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  EXPECT_TRUE(connected);
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << err;
  EXPECT_EQ(child.exitCode(), 0) << err;
  EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  // No answer came, and no service was handed out once they had ended.
  EXPECT_EQ(out, "unavailable\n") << err;
}

}  // namespace
