/*
 * Checks that a non-empty country yields a storefront and that an empty or unset one yields none,
 * turning the asynchronous answer into a blocking call.
 */
#include "StoreKit/Storefront.h"

#include <future>

#include <gtest/gtest.h>

#include "Foundation/ProcessInfo.h"

namespace {

std::optional<StoreKit::Storefront> currentStorefront() {
    std::promise<std::optional<StoreKit::Storefront>> answer;
    StoreKit::Storefront::current(
        [&](std::optional<StoreKit::Storefront> storefront) { answer.set_value(storefront); });
    // Waits for the completion to deliver; returning sooner would destroy `answer`, which the
    // lambda holds by reference.
    return answer.get_future().get();
}

}  // namespace

TEST(Storefront, CountryComesFromTheEnvironment) {
    {
        Foundation::ScopedEnvironmentVariable country("VURIZ_STOREFRONT_COUNTRY", "CHN");
        EXPECT_EQ(currentStorefront(), StoreKit::Storefront{"CHN"});
    }
    {
        Foundation::ScopedEnvironmentVariable country("VURIZ_STOREFRONT_COUNTRY", "");
        EXPECT_EQ(currentStorefront(), std::nullopt);
    }
    Foundation::ScopedEnvironmentVariable country("VURIZ_STOREFRONT_COUNTRY", std::nullopt);
    EXPECT_EQ(currentStorefront(), std::nullopt);
}
