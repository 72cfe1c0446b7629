// Access to the Wi-Fi network name: always granted on Linux, where NetworkManager gives the
// name to every local client; scripted answers from the fake, only while events are pumped.
#include <gtest/gtest.h>

#include <vector>

#include "FakeWiFiNameAccess.h"
#include "WiFiNameAccessLinux.h"
#include "fw/Clock.h"
#include "platform/Service.h"

namespace {

TEST(WiFiNameAccessLinux, IsGrantedWithoutAskingAndNeverChanges) {
  fw::ScopedVirtualClock clock;
  // The program's own service is the Linux one.
  platform::WiFiNameAccessService& access = platform::Get<platform::WiFiNameAccessService>();
  EXPECT_NE(dynamic_cast<platform::linux_impl::LinuxWiFiNameAccessService*>(&access), nullptr);
  EXPECT_EQ(access.AuthorizationStatus(), platform::kAuthorizationAuthorized);

  auto request = access.CreateRequest();
  ASSERT_NE(request, nullptr);
  std::vector<int64_t> changes;
  request->onDidChangeAuthorizationStatus = [&](int64_t s) { changes.push_back(s); };
  request->Start();
  clock->DoEvents(30'000);
  request->Stop();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(access.AuthorizationStatus(), platform::kAuthorizationAuthorized);
  EXPECT_EQ(clock->PendingCount(), 0u);
}

TEST(FakeWiFiNameAccess, AnswersWhileEventsArePumpedToTheRequestsStillAlive) {
  fw::ScopedVirtualClock clock;
  platform::FakeWiFiNameAccessService access;
  access.status = platform::kAuthorizationNotDetermined;
  platform::ScopedService<platform::WiFiNameAccessService> use(access);

  auto kept = platform::Get<platform::WiFiNameAccessService>().CreateRequest();
  auto dropped = access.CreateRequest();
  std::vector<int64_t> changes;
  kept->onDidChangeAuthorizationStatus = [&](int64_t s) { changes.push_back(s); };
  dropped->onDidChangeAuthorizationStatus = [&](int64_t) { ADD_FAILURE() << "a dropped request was answered"; };
  kept->Start();  // asks the user: the status is not determined
  access.ScheduleAuthorizationChange(platform::kAuthorizationDenied, 2000);
  dropped.reset();

  clock->Sleep(5000);  // no events run while sleeping
  EXPECT_EQ(access.AuthorizationStatus(), platform::kAuthorizationNotDetermined);
  EXPECT_TRUE(changes.empty());
  clock->DoEvents(-1);
  EXPECT_EQ(access.AuthorizationStatus(), platform::kAuthorizationDenied);
  EXPECT_EQ(changes, std::vector<int64_t>{platform::kAuthorizationDenied});

  kept->Start();  // decided by now: no prompt
  kept->Stop();
  EXPECT_EQ(access.promptsShown, 1);
  EXPECT_EQ(access.startCalls, 2);
  EXPECT_EQ(access.stopCalls, 1);
  EXPECT_EQ(access.requestsCreated, 2);
  EXPECT_EQ(access.LiveRequests(), 1u);

  access.failCreate = true;
  EXPECT_THROW(access.CreateRequest(), std::runtime_error);
}

}  // namespace
