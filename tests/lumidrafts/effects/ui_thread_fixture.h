// The base of tests that need the X display and the UI thread: skipped without a display.
#pragma once

#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include <gtest/gtest.h>

namespace effects_test {

class UiThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
    }
};

}  // namespace effects_test
