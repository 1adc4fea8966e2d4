/*
 * Checks how an identity object picks the user ID it reports: the uid when one is set, else the
 * anonymous ID, else a fixed text. The same object is then read through an analytics interface,
 * and by several threads while another one keeps changing it.
 */
#include "VurizFoundation/CurrentUserIdentity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using VurizFoundation::CurrentUserIdentity;

TEST(CurrentUserIdentity, ResolvesUidThenAnonymousIdThenUnknown) {
    CurrentUserIdentity identity;
    EXPECT_EQ(identity.uid(), std::nullopt);
    EXPECT_EQ(identity.anonymousId(), std::nullopt);
    EXPECT_EQ(identity.resolvedUserId(), "unknownUserID");
    identity.setAnonymousId("anon");
    EXPECT_EQ(identity.resolvedUserId(), "anon");
    identity.setUid("user");
    EXPECT_EQ(identity.resolvedUserId(), "user");
    identity.setUid(std::nullopt);
    EXPECT_EQ(identity.resolvedUserId(), "anon");
    // An empty uid still counts as set, so it hides the anonymous ID; only nullopt brings the
    // fallback back.
    identity.setUid("");
    EXPECT_EQ(identity.resolvedUserId(), "");
}

TEST(CurrentUserIdentity, ProvidesTheUidToAnalytics) {
    auto identity = std::make_shared<CurrentUserIdentity>();
    std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> provider = identity;
    identity->setAnonymousId("anon");
    // Analytics gets the uid alone, with no fallback to the anonymous ID.
    EXPECT_EQ(provider->currentUserId(), std::nullopt);
    identity->setUid("u1");
    EXPECT_EQ(provider->currentUserId(), "u1");
}

TEST(CurrentUserIdentity, ConcurrentReadersSeeOnlyStoredValues) {
    CurrentUserIdentity identity;
    // The unknown text belongs here because a reader may run before the writer's first setUid.
    const std::set<std::string> written = {"a-long-identifier-one", "b-long-identifier-two", "unknownUserID"};
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) identity.setUid(i % 2 ? "a-long-identifier-one" : "b-long-identifier-two");
        stop = true;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                if (!written.count(identity.resolvedUserId())) ++torn;
            }
        });
    }
    writer.join();
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
