/*
 * Each lookup step hands out a new object holding a reference to the same service, so the flags
 * and ssid are read at the moment of each call and a test can change them between steps. The
 * service must outlive the objects it hands out.
 */
#include "FakeWiFi.h"

#include <stdexcept>

namespace platform {

namespace {

class InterfaceImpl : public WiFiInterface {
 public:
  explicit InterfaceImpl(FakeWiFiService& s) : s_(s) {}
  std::string Ssid() override { return s_.ssid; }

 private:
  FakeWiFiService& s_;
};

class Client : public WiFiClient {
 public:
  explicit Client(FakeWiFiService& s) : s_(s) {}
  std::unique_ptr<WiFiInterface> Interface() override {
    if (!s_.hasInterface) return nullptr;
    return std::make_unique<InterfaceImpl>(s_);
  }

 private:
  FakeWiFiService& s_;
};

class ClientClassImpl : public WiFiClientClass {
 public:
  explicit ClientClassImpl(FakeWiFiService& s) : s_(s) {}
  std::unique_ptr<WiFiClient> SharedWiFiClient() override {
    if (!s_.hasSharedClient) return nullptr;
    return std::make_unique<Client>(s_);
  }

 private:
  FakeWiFiService& s_;
};

}  // namespace

std::unique_ptr<WiFiClientClass> FakeWiFiService::ClientClass() {
  // Counted before the failure checks, so a lookup that throws or gives null counts too.
  ++lookups;
  if (failClass) throw std::runtime_error("wireless client failure");
  if (!hasClientClass) return nullptr;
  return std::make_unique<ClientClassImpl>(*this);
}

}  // namespace platform
