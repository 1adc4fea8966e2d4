/*
 * Checks that the shared client is one object whose counts follow the calls made on it, and that
 * names compare by text.
 */
#include "AppEvents/AppEventsClient.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// A launch needs an application; the shared client never looks inside it.
UIKit::UIApplication& someApplication() {
    alignas(std::max_align_t) static unsigned char storage[16];
    return *reinterpret_cast<UIKit::UIApplication*>(storage);
}

}  // namespace

TEST(AppEventsClient, SharedClientIsOneObjectThatCountsWhatItSees) {
    const auto client = AppEvents::AppEventsClient::shared();
    ASSERT_EQ(client, AppEvents::AppEventsClient::shared());
    // The counters belong to the process and are never set back, so the test compares with the
    // counts taken before its own calls.
    const auto before = AppEvents::AppEventsClient::sharedCounts();

    client->handleLaunch(someApplication(), std::nullopt);
    client->activateApp();
    client->logEvent(AppEvents::EventName("Purchased"), 4.99, {{AppEvents::ParameterName("currency"), "EUR"}},
                     std::nullopt);
    client->logEvent(AppEvents::EventName("Opened"), std::nullopt, {}, std::nullopt);

    const auto after = AppEvents::AppEventsClient::sharedCounts();
    // The flag only ever turns true, so it is checked as it is and not as a difference.
    EXPECT_TRUE(after.launchHandled);
    EXPECT_EQ(after.activations, before.activations + 1);
    EXPECT_EQ(after.loggedEvents, before.loggedEvents + 2);
}

TEST(AppEventsClient, NamesCompareByTheirText) {
    EXPECT_EQ(AppEvents::ParameterName("a"), AppEvents::ParameterName("a"));
    EXPECT_LT(AppEvents::ParameterName("a"), AppEvents::ParameterName("b"));
    // Comparison is case-sensitive, so "A" and "a" are two names.
    EXPECT_NE(AppEvents::EventName("A"), AppEvents::EventName("a"));
}
