// The widget host links every system library it calls the ordinary way (see
// TestSupport/DynamicLinking.h): without one it stops at start with the loader's message.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(WidgetHostLinking, NeedsEveryLibraryItCalls) {
    EXPECT_EQ(TestSupport::DynamicLinking::read(VURIZ_WIDGET_EXTENSION_PROGRAM).programFaults(),
              std::vector<std::string>{});
}

}  // namespace
