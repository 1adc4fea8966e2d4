/*
 * Checks that a source location taken as a default argument names the caller's line, file and
 * function.
 */
#include "VurizFoundation/SourceLocation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using VurizFoundation::SourceLocation;

SourceLocation caller(SourceLocation location = SourceLocation::current()) { return location; }

TEST(SourceLocation, DefaultArgumentGivesTheCallSite) {
    // Keep this call and the `__LINE__` line adjacent, as the subtraction assumes.
    const SourceLocation here = caller();
    const auto line = __LINE__ - 1;
    EXPECT_EQ(here.line(), static_cast<std::uint_least32_t>(line));
    EXPECT_NE(std::string(here.file_name()).find("SourceLocationTest.cpp"), std::string::npos);
    EXPECT_STREQ(here.function_name(), "TestBody");
}

}  // namespace
