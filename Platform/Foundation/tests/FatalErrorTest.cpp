/*
 * Checks, in a child process, that `fatalError` prints its message to standard error and dies.
 */
#include "Foundation/FatalError.h"

#include <gtest/gtest.h>

TEST(FatalErrorDeathTest, PrintsTheExactMessageAndAborts) {
    EXPECT_DEATH(Foundation::fatalError("Main app values not provided in current target"),
                 "Main app values not provided in current target");
}
