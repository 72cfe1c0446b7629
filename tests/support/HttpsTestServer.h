#pragma once
// A local HTTPS server for tests: a test CA and a certificate for 127.0.0.1 made for the run
// with the openssl command, and http_server.py beside this file (Python's http.server)
// serving with them, the same paths also over plain HTTP. Listens on 127.0.0.1 only.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>

#include "TestPython.h"

namespace {

// Runs a program to its end; throws with its output when it fails.
void RunTool(const QString& program, const QStringList& args, const QString& folder) {
  QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) throw std::runtime_error(program.toStdString() + " is not installed");
  QProcess p;
  p.setWorkingDirectory(folder);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(path, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw std::runtime_error(program.toStdString() + " failed: " + p.readAll().toStdString());
}

// A name that no resolver knows, which the server's certificate also holds: only a proxy that
// takes it to 127.0.0.1 reaches the server under it.
constexpr const char* kProxiedHost = "proxied.test";

// A test CA, a server certificate for 127.0.0.1 (and kProxiedHost) signed by it, and the server
// using them.
class TestServer {
 public:
  TestServer() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    QString d = dir_.path();
    QFile ext(d + "/server.ext");
    if (!ext.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write server.ext");
    ext.write(QByteArray("subjectAltName=IP:127.0.0.1,DNS:") + kProxiedHost +
              "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    ext.close();
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    RunTool("openssl",
            QStringList{"req", "-x509"} + ecKey +
                QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Lumarel Test CA"},
            d);
    RunTool("openssl",
            QStringList{"req"} + ecKey +
                QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
            d);
    RunTool("openssl",
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-set_serial", "1", "-days", "2",
             "-extfile", "server.ext", "-out", "server.pem"},
            d);

    QStringList ports =
        StartSupportScript(server_, "http_server.py", {d + "/server.pem", d + "/server.key"}, "the test server")
            .split(' ');
    if (ports.size() != 3) throw std::runtime_error("the test server printed no ports");
    httpsPort = ports[0].toInt();
    silentPort = ports[1].toInt();
    httpPort = ports[2].toInt();
  }
  ~TestServer() {
    server_.closeWriteChannel();  // the server ends when its input closes
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
  std::string CaFile() const { return (dir_.path() + "/ca.pem").toStdString(); }

  int httpsPort = 0;
  int silentPort = 0;
  int httpPort = 0;  // the same paths without TLS

 private:
  QTemporaryDir dir_;
  QProcess server_;
};

}  // namespace
