// The catalogue program links every system library it calls the ordinary way (see
// TestSupport/DynamicLinking.h): without one it stops at start with the loader's message.
#include <gtest/gtest.h>

#include "TestSupport/DynamicLinking.h"

namespace {

TEST(CatalogueProgramLinking, NeedsEveryLibraryItCalls) {
    EXPECT_EQ(TestSupport::DynamicLinking::read(VURIZ_DEBUG_CATALOGUE_PROGRAM).programFaults(),
              std::vector<std::string>{});
}

}  // namespace
