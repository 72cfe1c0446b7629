#pragma once
// A TestPresenter that reports its failures as GoogleTest failures (ADD_FAILURE) and
// installs itself for its lifetime. Include only from tests.
#include <gtest/gtest.h>

#include "fw/ui/TestPresenter.h"

namespace fw::ui {

class GTestPresenter : public TestPresenter {
 public:
  GTestPresenter() : scoped_(*this) {
    OnFailure([](const std::string& m) { ADD_FAILURE() << "TestPresenter: " << m; });
  }

 private:
  ScopedPresenter scoped_;
};

}  // namespace fw::ui
