#pragma once
// KeychainStore: strings kept in the keychain, one generic-password item per key under one service.
//
// `KeychainStoring` is the interface (read, write, remove; each may throw `KeychainStoreError`).
// `KeychainStore` goes through `KeychainItemClient`, four replaceable functions over the keychain item
// API, so tests can substitute the keychain; `MockKeychainStore` keeps strings in memory. A write
// updates the item and adds it when missing; when a concurrent first write added it in between (the
// add reports a duplicate), the write is retried as an update instead of failing while a value is
// stored. Statuses other than success and "no item" reach the caller unchanged; values are never
// logged or put into errors. `KeychainStore` is immutable and thread-safe; `MockKeychainStore` is not.
//
//     VurizFoundation::KeychainStore store("com.example.tokens");
//     store.set("s3cret", "refreshToken");
//     auto token = store.string("refreshToken");

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/NSError.h"
#include "Security/Keychain.h"

namespace VurizFoundation {

// KeychainStoreError: why a keychain operation failed.
class KeychainStoreError : public Foundation::Error, public std::exception {
public:
    enum class Kind {
        unhandledStatus,      // the keychain returned a status other than success and "no item"
        invalidStoredString,  // the item was found but holds no data, or data that is not UTF-8
    };

    static KeychainStoreError unhandledStatus(Security::OSStatus status) { return {Kind::unhandledStatus, status}; }
    static KeychainStoreError invalidStoredString() { return {Kind::invalidStoredString, 0}; }

    Kind kind() const noexcept { return kind_; }
    bool isUnhandledStatus() const noexcept { return kind_ == Kind::unhandledStatus; }
    bool isInvalidStoredString() const noexcept { return kind_ == Kind::invalidStoredString; }
    // Returns the keychain status of `unhandledStatus`, none otherwise.
    std::optional<Security::OSStatus> status() const noexcept {
        return isUnhandledStatus() ? std::optional(status_) : std::nullopt;
    }

    const char* what() const noexcept override;
    // Equal when both are `invalidStoredString`, or both `unhandledStatus` with the same status.
    friend bool operator==(const KeychainStoreError& a, const KeychainStoreError& b) {
        return a.kind_ == b.kind_ && (a.kind_ == Kind::invalidStoredString || a.status_ == b.status_);
    }

private:
    KeychainStoreError(Kind kind, Security::OSStatus status) : kind_(kind), status_(status) {}
    Kind kind_;
    Security::OSStatus status_;
};

// KeychainStoring: one string per key.
class KeychainStoring {
public:
    virtual ~KeychainStoring() = default;
    // Returns the string stored for `key`, or none.
    virtual std::optional<std::string> string(const std::string& forKey) const = 0;
    // Stores `value` for `key`, replacing what was there.
    virtual void set(const std::string& value, const std::string& forKey) = 0;
    // Removes the string of `key`; succeeds when there is none.
    virtual void removeValue(const std::string& forKey) = 0;
};

// KeychainItemClient: the keychain item functions a KeychainStore calls.
struct KeychainItemClient {
    std::function<std::pair<Security::OSStatus, std::optional<Security::SecValue>>(const Security::SecDictionary&)>
        copyMatching;
    std::function<Security::OSStatus(const Security::SecDictionary&)> add;
    std::function<Security::OSStatus(const Security::SecDictionary&, const Security::SecDictionary&)> update;
    std::function<Security::OSStatus(const Security::SecDictionary&)> deleteItem;

    // Returns the client over the system keychain functions.
    static KeychainItemClient live();
};

class KeychainStore final : public KeychainStoring {
public:
    explicit KeychainStore(std::string service, KeychainItemClient client = KeychainItemClient::live());

    const std::string& service() const noexcept { return service_; }

    // Throws KeychainStoreError: `unhandledStatus` for unexpected statuses, `invalidStoredString` when
    // the item holds no data or non-UTF-8 bytes (the item is left as it is).
    std::optional<std::string> string(const std::string& forKey) const override;
    void set(const std::string& value, const std::string& forKey) override;
    void removeValue(const std::string& forKey) override;

    // Returns the dictionary that identifies the item of `key`.
    Security::SecDictionary baseQuery(const std::string& forKey) const;

private:
    std::string service_;
    KeychainItemClient client_;
};

class MockKeychainStore final : public KeychainStoring {
public:
    MockKeychainStore() = default;
    std::optional<std::string> string(const std::string& forKey) const override;
    void set(const std::string& value, const std::string& forKey) override;
    void removeValue(const std::string& forKey) override;
    // Returns the stored keys, in key order.
    std::vector<std::string> storedKeys() const;

    std::map<std::string, std::string> storage;
};

}  // namespace VurizFoundation
