// Registering the launcher: recognising it among the login items, and inserting it first.
#include "../store/StoreTestSupport.h"

namespace {

class LauncherRegistration : public StoreTest {
 protected:
  void SetUp() override { w = OpenWindow(); }
  fw::FolderItem Bundle() { return fw::GetSpecialFolder(fw::SpecialFolder::Applications).Child("LMLauncher.app"); }
  std::shared_ptr<class Window1> w;
};

TEST_F(LauncherRegistration, RecognisedByDisplayNameIgnoringCase) {
  struct Row {
    std::vector<std::string> names;
    bool found;
  };
  const std::vector<Row> rows = {
      {{}, false},
      {{"Dropbox", "launch lmlauncher"}, true},
      {{"LMLAUNCHER"}, true},
      {{"", "LMLauncher.app"}, true},
      {{"My Launcher", "LMLauncher helper"}, false},
      {{""}, false},
  };
  for (const auto& r : rows) {
    env.loginItems.entries.clear();
    for (const auto& n : r.names) env.loginItems.Add(n, "/elsewhere/" + n);
    EXPECT_EQ(w->IsLMLauncherInLoginItems(), r.found) << ::testing::PrintToString(r.names);
  }
}

TEST_F(LauncherRegistration, AnUnreadableListCountsAsNotRegistered) {
  env.loginItems.Add("Launch LMLauncher");
  env.loginItems.openError = 1;
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
  env.loginItems.openError = 0;
  env.loginItems.snapshotError = 2;
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
  env.loginItems.snapshotError = 0;
  env.loginItems.throwOnOpen = "service gone";
  EXPECT_FALSE(w->IsLMLauncherInLoginItems());
}

TEST_F(LauncherRegistration, InsertsTheBundleFirstUnderItsDisplayName) {
  env.loginItems.Add("Dropbox", "/opt/dropbox");
  // No bundle: False, and the list is not opened.
  int opens = env.loginItems.opens;
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
  EXPECT_EQ(env.loginItems.opens, opens);

  Bundle().CreateFolder();
  EXPECT_TRUE(w->AddLMLauncherToLoginItems());
  ASSERT_EQ(env.loginItems.entries.size(), 2u);
  EXPECT_EQ(env.loginItems.entries[0].displayName, "Launch LMLauncher");
  EXPECT_EQ(env.loginItems.entries[0].target, Bundle().NativePath());
  // No look for an earlier entry: a second call adds it again.
  EXPECT_TRUE(w->AddLMLauncherToLoginItems());
  EXPECT_EQ(env.loginItems.entries.size(), 3u);

  env.loginItems.insertError = 5;
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
  env.loginItems.insertError = 0;
  env.loginItems.throwOnOpen = "service gone";
  EXPECT_FALSE(w->AddLMLauncherToLoginItems());
}

}  // namespace
