#pragma once
// The stand-in tile server and address search (stand_in_server.py beside this file) on
// 127.0.0.1, started for a test or the tests of a file and stopped with it.
#include <QProcess>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/Http.h"
#include "platform/Service.h"

#include "PumpUntil.h"
#include "ScopedEnv.h"
#include "SharedServerTest.h"
#include "TestPython.h"

class StandInServer {
 public:
  explicit StandInServer(const QStringList& args = {}) {
    port = StartSupportScript(process_, "stand_in_server.py", QStringList{"--lifetime", "60"} + args,
                              "the stand-in server")
               .toInt();
    if (port <= 0) throw std::runtime_error("the stand-in server printed no port");
  }
  ~StandInServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // The "path user-agent" lines of the requests it has had.
  std::string Requests() const {
    platform::HttpRequest r;
    r.url = Url("/requests");
    return platform::Get<platform::HttpService>().Get(r).body;
  }
  // Forgets the requests it has had: a server shared by the tests of a file starts each test
  // with no request.
  void Forget() const {
    platform::HttpRequest r;
    r.url = Url("/forget");
    platform::Get<platform::HttpService>().Get(r);
  }

  int port = 0;

 private:
  QProcess process_;
};

// The stand-in shared by the tests of a file: each test asks for the server's behaviour through
// the address and starts with no request seen.
class SharedStandInServerTest : public SharedServerTest<StandInServer> {
 protected:
  void SetUp() override {
    SharedServerTest::SetUp();
    if (!HasFatalFailure()) server().Forget();
  }
  static const StandInServer& server() { return *server_; }

 private:
  ScopedNoProxy noProxy_;  // the requests go to the local server, never through the caller's proxy
};
