#include "Dispatch/BackgroundWork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// The ends run as the background work ends, the latest registered first, each once; one registered
// after that runs at once. In a child process: the end is the process's, for good.
TEST(BackgroundWorkDeathTest, EndsRunOnceLatestFirstAndLateOnesAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string order;
            Dispatch::atBackgroundWorkEnd([&] { order += "a"; });
            Dispatch::atBackgroundWorkEnd([&] { order += "b"; });
            order += "|";
            Dispatch::endBackgroundWork();
            Dispatch::endBackgroundWork();
            order += "|";
            Dispatch::atBackgroundWorkEnd([&] { order += "c"; });
            std::cerr << order;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^\\|ba\\|c$");
}

}  // namespace
