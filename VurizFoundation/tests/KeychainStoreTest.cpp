/*
 * Tests a string store built on keychain item calls. With a scripted client the tests fix which
 * status leads to which result, and in which order update, add and a second update are called. On
 * a temporary system root the store runs with its default client, for round trips, separation of
 * services and concurrent writes. The in-memory mock is checked last for the same basic
 * operations.
 */
#include "VurizFoundation/KeychainStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <set>
#include <thread>

#include "Foundation/FileManager.h"
#include "Foundation/ProcessInfo.h"
#include "TestSupport/TemporarySystemRoot.h"

namespace {

using namespace VurizFoundation;
using Security::OSStatus;
using Security::SecData;
using Security::SecDictionary;
using Security::SecValue;

// A scripted keychain: answers with the statuses given and records every call.
struct FakeKeychain {
    std::vector<OSStatus> updateStatuses;  // consumed in order; success once exhausted
    std::vector<OSStatus> addStatuses;
    OSStatus copyStatus = Security::errSecSuccess;
    std::optional<SecValue> copyItem;
    OSStatus deleteStatus = Security::errSecSuccess;
    std::vector<std::string> calls;
    std::vector<SecDictionary> added;

    // The returned functions hold a pointer to this fake, so it has to outlive the store and stay
    // at its address.
    KeychainItemClient client() {
        // Takes statuses from the front, so successive calls get successive answers: with {-25300,
        // 0} the first update reports a missing item and the second succeeds.
        auto next = [](std::vector<OSStatus>& script) {
            if (script.empty()) return Security::errSecSuccess;
            const OSStatus status = script.front();
            script.erase(script.begin());
            return status;
        };
        return KeychainItemClient{
            .copyMatching =
                [this](const SecDictionary&) {
                    calls.push_back("copyMatching");
                    return std::pair{copyStatus, copyItem};
                },
            .add =
                [this, next](const SecDictionary& attributes) {
                    calls.push_back("add");
                    added.push_back(attributes);
                    return next(addStatuses);
                },
            .update =
                [this, next](const SecDictionary&, const SecDictionary&) {
                    calls.push_back("update");
                    return next(updateStatuses);
                },
            .deleteItem =
                [this](const SecDictionary&) {
                    calls.push_back("delete");
                    return deleteStatus;
                },
        };
    }
};

SecData keychainBytes(std::string_view text) { return SecData(text.begin(), text.end()); }

TEST(KeychainStore, ReadOutcomes) {
    struct Case {
        const char* name;
        OSStatus status;
        std::optional<SecValue> item;
        std::optional<std::string> expected;
        std::optional<KeychainStoreError> error;
    };
    // A missing item is a normal result and reads as nullopt, and an empty stored string stays "".
    // A success status without usable text is an error: no item, an item that is not data, or
    // bytes that are not UTF-8 (0xC3 opens a two-byte sequence that 0x28 cannot continue). Other
    // statuses travel inside the exception.
    const std::vector<Case> cases = {
        {"found", 0, SecValue(keychainBytes("héllo")), "héllo", std::nullopt},
        {"empty_string", 0, SecValue(SecData{}), "", std::nullopt},
        {"not_found", -25300, std::nullopt, std::nullopt, std::nullopt},
        {"no_item", 0, std::nullopt, std::nullopt, KeychainStoreError::invalidStoredString()},
        {"not_data", 0, SecValue(std::string("text")), std::nullopt, KeychainStoreError::invalidStoredString()},
        {"not_utf8", 0, SecValue(SecData{0xC3, 0x28}), std::nullopt, KeychainStoreError::invalidStoredString()},
        {"other_status", -25308, std::nullopt, std::nullopt, KeychainStoreError::unhandledStatus(-25308)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKeychain fake;
        fake.copyStatus = c.status;
        fake.copyItem = c.item;
        KeychainStore store("svc", fake.client());
        if (c.error) {
            try {
                (void)store.string("key");
                // Records the failure without leaving the function, so the remaining cases still
                // run.
                ADD_FAILURE() << "expected an error";
            } catch (const KeychainStoreError& error) { EXPECT_EQ(error, *c.error); }
        } else {
            EXPECT_EQ(store.string("key"), c.expected);
        }
    }
}

TEST(KeychainStore, WriteOutcomes) {
    struct Case {
        const char* name;
        std::vector<OSStatus> updates;
        std::vector<OSStatus> adds;
        std::vector<std::string> expectedCalls;
        std::optional<KeychainStoreError> error;
    };
    // A write starts with update, and only -25300, a missing item, leads on to add. If add answers
    // -25299 because another writer was first, update is tried once more. There is no further
    // loop: in retry_fails the second update's status is thrown, even though it again reports a
    // missing item.
    const std::vector<Case> cases = {
        {"existing_item_updated", {0}, {}, {"update"}, std::nullopt},
        {"missing_item_added", {-25300}, {0}, {"update", "add"}, std::nullopt},
        {"update_fails", {-25293}, {}, {"update"}, KeychainStoreError::unhandledStatus(-25293)},
        {"add_fails", {-25300}, {-34018}, {"update", "add"}, KeychainStoreError::unhandledStatus(-34018)},
        {"racing_first_write_retries_update", {-25300, 0}, {-25299}, {"update", "add", "update"}, std::nullopt},
        {"retry_fails",
         {-25300, -25300},
         {-25299},
         {"update", "add", "update"},
         KeychainStoreError::unhandledStatus(-25300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKeychain fake;
        fake.updateStatuses = c.updates;
        fake.addStatuses = c.adds;
        KeychainStore store("svc", fake.client());
        try {
            store.set("value", "key");
            // Reached only when set returned normally, so a case that expects an error fails here.
            EXPECT_FALSE(c.error);
        } catch (const KeychainStoreError& error) {
            // Ends the test on an unexpected error, since the next line dereferences the optional.
            ASSERT_TRUE(c.error);
            EXPECT_EQ(error, *c.error);
        }
        EXPECT_EQ(fake.calls, c.expectedCalls);
    }
}

TEST(KeychainStore, AddCarriesDataAndAccessibility) {
    FakeKeychain fake;
    // The missing-item answer sends set on to add, where the empty script means success.
    fake.updateStatuses = {-25300};
    KeychainStore store("svc", fake.client());
    store.set("", "key");
    ASSERT_EQ(fake.added.size(), 1u);
    // Whole dictionaries are compared, so an extra attribute fails just like a missing one. The
    // empty string is stored as empty data, not skipped. The accessibility value lets the item be
    // read once the device has been unlocked after a restart, and keeps it from moving to another
    // device.
    const SecDictionary expected{
        {Security::kSecClass, Security::kSecClassGenericPassword},
        {Security::kSecAttrService, std::string("svc")},
        {Security::kSecAttrAccount, std::string("key")},
        {Security::kSecValueData, SecData{}},
        {Security::kSecAttrAccessible, Security::kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly},
    };
    EXPECT_EQ(fake.added[0], expected);
}

TEST(KeychainStore, RemoveOutcomes) {
    // Removing an item that does not exist (-25300) counts as success, so callers need not look it
    // up first.
    const std::pair<OSStatus, bool> cases[] = {{0, true}, {-25300, true}, {-25291, false}};
    for (const auto& [status, succeeds] : cases) {
        SCOPED_TRACE(status);
        FakeKeychain fake;
        fake.deleteStatus = status;
        KeychainStore store("svc", fake.client());
        if (succeeds) {
            EXPECT_NO_THROW(store.removeValue("key"));
        } else {
            EXPECT_THROW(store.removeValue("key"), KeychainStoreError);
        }
    }
}

TEST(KeychainStoreError, Equality) {
    EXPECT_EQ(KeychainStoreError::invalidStoredString(), KeychainStoreError::invalidStoredString());
    EXPECT_EQ(KeychainStoreError::unhandledStatus(-1), KeychainStoreError::unhandledStatus(-1));
    EXPECT_FALSE(KeychainStoreError::unhandledStatus(-1) == KeychainStoreError::unhandledStatus(-2));
    // The kind of error is compared as well as the number.
    EXPECT_FALSE(KeychainStoreError::unhandledStatus(0) == KeychainStoreError::invalidStoredString());
    EXPECT_EQ(KeychainStoreError::unhandledStatus(-5).status(), -5);
}

class KeychainStoreOnDisk : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so each one gets its own root.
    TestSupport::TemporarySystemRoot root_;
};

TEST_F(KeychainStoreOnDisk, RoundTripsAndKeepsServicesApart) {
    KeychainStore first("first");
    KeychainStore second("second");
    EXPECT_EQ(first.string("key"), std::nullopt);
    EXPECT_NO_THROW(first.removeValue("key"));
    first.set("one", "key");
    // A second write to the same key replaces the value.
    first.set("two", "key");
    second.set("", "key");
    EXPECT_EQ(first.string("key"), "two");
    // The same key under another service is a separate item, and an empty value reads back as ""
    // rather than nullopt.
    EXPECT_EQ(second.string("key"), "");
    first.removeValue("key");
    EXPECT_EQ(first.string("key"), std::nullopt);
    EXPECT_EQ(second.string("key"), "");
}

// Keys and services of any length: a missing one reads as none and removes without an error.
TEST_F(KeychainStoreOnDisk, LongKeysAndServicesWork) {
    KeychainStore store(std::string(300, 's'));
    const std::string key(128, 'k');
    EXPECT_EQ(store.string(key), std::nullopt);
    EXPECT_NO_THROW(store.removeValue(key));
    store.set("value", key);
    EXPECT_EQ(store.string(key), "value");
    store.removeValue(key);
    EXPECT_EQ(store.string(key), std::nullopt);
}

TEST_F(KeychainStoreOnDisk, ConcurrentFirstWritesAllSucceed) {
    constexpr int kWriters = 8;
    KeychainStore store("race");
    std::latch start(kWriters);
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        // i is copied because the loop goes on changing it; the rest is shared by reference and
        // has to live until the joins.
        writers.emplace_back([&, i] {
            // The latch opens when the eighth thread arrives, so the writes begin close together
            // and several may find the item missing at once. That is the race in which add reports
            // a duplicate and update is repeated.
            start.arrive_and_wait();
            // An exception leaving a thread function would end the process, so failures are
            // counted in an atomic and checked after the joins.
            try {
                store.set("value" + std::to_string(i), "token");
            } catch (const KeychainStoreError&) { ++failures; }
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(failures.load(), 0);
    const auto stored = store.string("token");
    ASSERT_TRUE(stored);
    // Any writer may finish last, so only the common prefix of "value0" to "value7" can be
    // expected.
    EXPECT_EQ(stored->rfind("value", 0), 0u);
}

TEST(MockKeychainStore, StoresInMemory) {
    MockKeychainStore store;
    // The value comes first and the key second, as in the store itself.
    store.set("b", "2");
    store.set("a", "1");
    store.set("c", "1");
    store.removeValue("missing");
    EXPECT_EQ(store.string("1"), "c");
    // Keys come back sorted, not in the order of writing: "2" was stored first. The second write
    // to "1" adds no entry.
    EXPECT_EQ(store.storedKeys(), (std::vector<std::string>{"1", "2"}));
    store.removeValue("1");
    EXPECT_EQ(store.string("1"), std::nullopt);
}

}  // namespace
