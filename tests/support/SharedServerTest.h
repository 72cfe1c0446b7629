#pragma once
// A fixture whose tests share one local server, started once for the tests of a file (a server
// that did not start fails each test with its reason).
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

template <class Server>
class SharedServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    try {
      server_ = std::make_unique<Server>();
    } catch (const std::exception& e) {
      setupError_ = e.what();
    }
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_) << setupError_; }

  static inline std::unique_ptr<Server> server_;
  static inline std::string setupError_;
};
