/*
 * Checks that a result holds either a value or an error, how each side is read, and how map treats
 * both.
 */
#include "Foundation/Result.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Foundation::Result;

namespace {
struct Failure {
    std::string reason;
    friend bool operator==(const Failure&, const Failure&) = default;
};
}  // namespace

TEST(Result, HoldsAValueOrAnError) {
    const auto ok = Result<int, Failure>::success(3);
    const auto bad = Result<int, Failure>::failure(Failure{"offline"});
    EXPECT_TRUE(ok.isSuccess());
    EXPECT_EQ(*ok.asSuccess(), 3);
    EXPECT_EQ(ok.asFailure(), nullptr);
    EXPECT_EQ(ok.get(), 3);
    EXPECT_TRUE(bad.isFailure());
    EXPECT_EQ(bad.asFailure()->reason, "offline");
    try {
        (void)bad.get();
        // Reached only if get() returns instead of throwing.
        FAIL() << "get() must throw the error";
    } catch (const Failure& failure) { EXPECT_EQ(failure.reason, "offline"); }
    EXPECT_EQ(ok.map([](int v) { return std::to_string(v * 2); }).get(), "6");
    // The error passes through map unchanged. The extra parentheses keep the template's comma from
    // splitting the macro argument.
    EXPECT_EQ(bad.map([](int v) { return v * 2; }), (Result<int, Failure>::failure(Failure{"offline"})));
    EXPECT_NE(ok, bad);
}

TEST(Result, VoidSuccess) {
    const auto done = Result<void, Failure>::success();
    EXPECT_TRUE(done.isSuccess());
    EXPECT_NO_THROW(done.get());
    // With value and error of one type, only the factory called can tell the two sides apart.
    const auto sameTypes = Result<std::string, std::string>::failure("e");
    EXPECT_TRUE(sameTypes.isFailure());
}
