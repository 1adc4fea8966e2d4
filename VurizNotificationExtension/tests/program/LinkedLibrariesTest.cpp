// The notification service host links every system library it calls the ordinary way (see
// TestSupport/DynamicLinking.h): without one it stops at start with the loader's message.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(NotificationHostLinking, NeedsEveryLibraryItCalls) {
    EXPECT_EQ(TestSupport::DynamicLinking::read(VURIZ_NOTIFICATION_EXTENSION_PROGRAM).programFaults(),
              std::vector<std::string>{});
}

}  // namespace
