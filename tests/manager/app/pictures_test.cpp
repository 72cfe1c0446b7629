// The bundle pictures: all eight are in the bundle, each accessor keeps what it loaded,
// and a picture that is missing is looked up again at the next call.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "app/Pictures.h"

namespace {

struct Accessor {
  const char* name;
  fw::ui::Picture (*get)();
};

const Accessor kAccessors[] = {
    {"notrigger", notrigger},
    {"wifi", wifi},
    {"rectangleconnectedtolinebelow", rectangleconnectedtolinebelow},
    {"gpslocation", gpslocation},
    {"powercordfill", powercordfill},
    {"battery100percentbolt", battery100percentbolt},
    {"wifi_64", wifi_64},
    {"icon_32x32ic12", icon_32x32ic12},
};

// Each test starts with nothing kept and ends with the framework's look-up back in place.
class BundlePictures : public ::testing::Test {
 protected:
  void SetUp() override { ForgetBundlePicturesForTesting(); }
  void TearDown() override {
    SetBundlePictureLoader(nullptr);
    ForgetBundlePicturesForTesting();
  }
  // A bundle whose pictures are present or missing as `missing` says; counts look-ups.
  void UseScriptedBundle() {
    SetBundlePictureLoader([this](const std::string& name) -> fw::ui::Picture {
      ++lookups[name];
      if (missing.count(name)) return {};
      return fw::ui::Picture::Filled(16, 16, 10, 20, 30);
    });
  }
  static void SetBundlePictureLoader(BundlePictureLoader loader) {
    SetBundlePictureLoaderForTesting(std::move(loader));
  }

  std::set<std::string> missing;
  std::map<std::string, int> lookups;
};

TEST_F(BundlePictures, AllEightArePresentInTheBundleUnderTheirNames) {
  for (const auto& a : kAccessors) {
    fw::ui::Picture p = a.get();
    ASSERT_FALSE(p.IsNull()) << a.name;
    EXPECT_NE(p.SourceName().find(a.name), std::string::npos) << a.name << " came from " << p.SourceName();
    EXPECT_GT(p.Width(), 0) << a.name;
  }
}

TEST_F(BundlePictures, SecondCallReturnsTheKeptPictureWithoutLookingAgain) {
  UseScriptedBundle();
  for (const auto& a : kAccessors) {
    fw::ui::Picture first = a.get();
    fw::ui::Picture second = a.get();
    EXPECT_TRUE(first.SameImage(second)) << a.name;
    EXPECT_EQ(lookups[a.name], 1) << a.name;
  }
}

TEST_F(BundlePictures, MissingPictureIsLookedUpAgainUntilItAppears) {
  missing = {"wifi"};
  UseScriptedBundle();
  EXPECT_TRUE(wifi().IsNull());
  EXPECT_TRUE(wifi().IsNull());
  EXPECT_EQ(lookups["wifi"], 2);

  // The other seven are unaffected.
  for (const auto& a : kAccessors) {
    if (std::string(a.name) != "wifi") {
      EXPECT_FALSE(a.get().IsNull()) << a.name;
    }
  }

  missing.clear();
  fw::ui::Picture found = wifi();
  EXPECT_FALSE(found.IsNull());
  EXPECT_TRUE(wifi().SameImage(found));
  EXPECT_EQ(lookups["wifi"], 3);
}

TEST_F(BundlePictures, LoadFailureReachesTheCallerAndIsRetried) {
  bool fail = true;
  SetBundlePictureLoader([&](const std::string&) -> fw::ui::Picture {
    if (fail) throw std::runtime_error("unreadable picture");
    return fw::ui::Picture::Filled(16, 16, 1, 2, 3);
  });
  EXPECT_THROW(gpslocation(), std::runtime_error);
  fail = false;
  EXPECT_FALSE(gpslocation().IsNull());
}

}  // namespace
