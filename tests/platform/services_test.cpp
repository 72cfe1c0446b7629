// The registry of platform services and the owner of the Linux implementations: an owner ends
// its services newest first (a service before the ones it uses), the registry forgets each one
// before it is destroyed, and nothing is made while they end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Service.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Used {
 public:
  virtual ~Used() = default;
  virtual int Value() = 0;
};
class User {
 public:
  virtual ~User() = default;
  virtual int ValueOfUsed() = 0;
};
class AsksAtItsEnd {
 public:
  virtual ~AsksAtItsEnd() = default;
};
class NeverMade {
 public:
  virtual ~NeverMade() = default;
};

class UsedLinux : public Used {
 public:
  ~UsedLinux() override { Log().push_back("~Used"); }
  int Value() override { return 7; }
};
// Uses the other service to its end, as the map tiles use the HTTP service.
class UserLinux : public User {
 public:
  UserLinux() : used_(platform::Get<Used>()) {}
  ~UserLinux() override { Log().push_back("~User " + std::to_string(used_.Value())); }
  int ValueOfUsed() override { return used_.Value(); }

 private:
  Used& used_;
};
class AsksAtItsEndLinux : public AsksAtItsEnd {
 public:
  ~AsksAtItsEndLinux() override {
    try {
      platform::Get<NeverMade>();
      Log().push_back("made");
    } catch (const platform::ServiceUnavailable&) {
      Log().push_back("unavailable");
    }
  }
};
class FakeUsed : public Used {
 public:
  int Value() override { return 1; }
};

}  // namespace

template <>
std::unique_ptr<Used> platform::CreateLinux<Used>() {
  return std::make_unique<UsedLinux>();
}
template <>
std::unique_ptr<User> platform::CreateLinux<User>() {
  return std::make_unique<UserLinux>();
}
template <>
std::unique_ptr<AsksAtItsEnd> platform::CreateLinux<AsksAtItsEnd>() {
  return std::make_unique<AsksAtItsEndLinux>();
}
template <>
std::unique_ptr<NeverMade> platform::CreateLinux<NeverMade>() {
  return std::make_unique<NeverMade>();
}

namespace {

TEST(ServicesTest, AnOwnerEndsItsServicesNewestFirstAndTheRegistryForgetsThem) {
  Log().clear();
  {
    platform::Services services;
    User& user = platform::Get<User>();
    EXPECT_EQ(&platform::Get<User>(), &user);
    EXPECT_EQ(user.ValueOfUsed(), 7);
    EXPECT_NE(platform::Find<Used>(), nullptr);
  }
  // The user ended first, still able to reach what it uses.
  EXPECT_EQ(Log(), (std::vector<std::string>{"~User 7", "~Used"}));
  EXPECT_EQ(platform::Find<User>(), nullptr);
  EXPECT_EQ(platform::Find<Used>(), nullptr);
}

TEST(ServicesTest, AFakeInstalledOverAServiceThatEndsMeanwhileGivesNothingBack) {
  FakeUsed fake;
  std::optional<platform::Services> services(std::in_place);
  ASSERT_EQ(platform::Get<Used>().Value(), 7);
  {
    platform::ScopedService<Used> use(fake);
    EXPECT_EQ(&platform::Get<Used>(), &fake);
    services.reset();
    EXPECT_EQ(&platform::Get<Used>(), &fake);
  }
  EXPECT_EQ(platform::Find<Used>(), nullptr);
  // A fake installed over a service still running gives it back.
  platform::Services again;
  Used& linux = platform::Get<Used>();
  {
    platform::ScopedService<Used> use(fake);
  }
  EXPECT_EQ(platform::Find<Used>(), &linux);
}

TEST(ServicesTest, WhileTheServicesEndNoneIsMade) {
  Log().clear();
  {
    platform::Services services;
    platform::Get<AsksAtItsEnd>();
  }
  EXPECT_EQ(Log(), (std::vector<std::string>{"unavailable"}));
  EXPECT_EQ(platform::Find<NeverMade>(), nullptr);
}

}  // namespace
