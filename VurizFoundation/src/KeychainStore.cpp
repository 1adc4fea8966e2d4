/*
 * Stores strings as generic-password items in the system keychain, reaching it through a client of
 * replaceable functions so the logic can run without the real one. Reads, writes and deletes build
 * on the same base query, which is what makes them address the same item. Statuses with an
 * ordinary meaning, such as a missing item, are handled in place, and the rest are thrown as
 * errors. An in-memory counterpart offers the same operations over a map.
 */
#include "VurizFoundation/KeychainStore.h"

#include <unicode/utf8.h>

namespace VurizFoundation {

namespace {

bool isValidUTF8(const Security::SecData& data) {
    const auto* bytes = reinterpret_cast<const char*>(data.data());
    const auto length = static_cast<int32_t>(data.size());
    int32_t offset = 0;
    while (offset < length) {
        UChar32 c = 0;
        // The macro advances the offset past each sequence and sets a negative code point when the
        // bytes are ill-formed. Empty data never enters the loop and counts as valid.
        U8_NEXT(bytes, offset, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

const char* KeychainStoreError::what() const noexcept {
    return kind_ == Kind::invalidStoredString ? "KeychainStoreError.invalidStoredString"
                                              : "KeychainStoreError.unhandledStatus";
}

KeychainItemClient KeychainItemClient::live() {
    return KeychainItemClient{
        .copyMatching =
            [](const Security::SecDictionary& query) {
                std::optional<Security::SecValue> result;
                const Security::OSStatus status = Security::SecItemCopyMatching(query, &result);
                return std::pair{status, std::move(result)};
            },
        .add = [](const Security::SecDictionary& attributes) { return Security::SecItemAdd(attributes, nullptr); },
        .update = [](const Security::SecDictionary& query,
                     const Security::SecDictionary& attributes) { return Security::SecItemUpdate(query, attributes); },
        .deleteItem = [](const Security::SecDictionary& query) { return Security::SecItemDelete(query); },
    };
}

KeychainStore::KeychainStore(std::string service, KeychainItemClient client)
    : service_(std::move(service)), client_(std::move(client)) {}

// Service and account together identify an item within its class, so equal keys under different
// services stay apart.
Security::SecDictionary KeychainStore::baseQuery(const std::string& forKey) const {
    return {
        {Security::kSecClass, Security::kSecClassGenericPassword},
        {Security::kSecAttrService, service_},
        {Security::kSecAttrAccount, forKey},
    };
}

std::optional<std::string> KeychainStore::string(const std::string& forKey) const {
    auto query = baseQuery(forKey);
    query[Security::kSecReturnData] = true;
    query[Security::kSecMatchLimit] = Security::kSecMatchLimitOne;
    const auto [status, item] = client_.copyMatching(query);
    // A missing item is a normal answer, kept distinct from a stored empty string, which comes
    // back as a value.
    if (status == Security::errSecItemNotFound) return std::nullopt;
    if (status != Security::errSecSuccess) throw KeychainStoreError::unhandledStatus(status);
    // Success alone is not enough: the result may be absent or hold another type, and both end in
    // the same error as badly encoded bytes.
    const auto* data = item ? std::get_if<Security::SecData>(&*item) : nullptr;
    if (!data || !isValidUTF8(*data)) throw KeychainStoreError::invalidStoredString();
    return std::string(data->begin(), data->end());
}

// Tries an update first and adds only when no item exists, so overwriting a key needs no prior
// delete and no moment without a value.
void KeychainStore::set(const std::string& value, const std::string& forKey) {
    const Security::SecData data(value.begin(), value.end());
    // Holds the data alone, so an update leaves the item's accessibility as it was.
    const Security::SecDictionary changes{{Security::kSecValueData, data}};
    const Security::OSStatus updated = client_.update(baseQuery(forKey), changes);
    if (updated == Security::errSecSuccess) return;
    if (updated != Security::errSecItemNotFound) throw KeychainStoreError::unhandledStatus(updated);

    auto attributes = baseQuery(forKey);
    attributes[Security::kSecValueData] = data;
    // Makes the item readable once the device has been unlocked after a restart, even if it is
    // locked again, and keeps it from moving to another device.
    attributes[Security::kSecAttrAccessible] = Security::kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly;
    const Security::OSStatus added = client_.add(attributes);
    if (added == Security::errSecSuccess) return;
    if (added != Security::errSecDuplicateItem) throw KeychainStoreError::unhandledStatus(added);
    // Another writer added the item between our update and add: ours is the later write, so update.
    const Security::OSStatus retried = client_.update(baseQuery(forKey), changes);
    // There is one retry only, so any failure here is thrown, including not-found if the item has
    // been deleted again meanwhile.
    if (retried != Security::errSecSuccess) throw KeychainStoreError::unhandledStatus(retried);
}

void KeychainStore::removeValue(const std::string& forKey) {
    const Security::OSStatus status = client_.deleteItem(baseQuery(forKey));
    // Deleting a key that does not exist counts as success, so callers may remove without checking
    // first.
    if (status != Security::errSecSuccess && status != Security::errSecItemNotFound) {
        throw KeychainStoreError::unhandledStatus(status);
    }
}

std::optional<std::string> MockKeychainStore::string(const std::string& forKey) const {
    auto it = storage.find(forKey);
    return it == storage.end() ? std::nullopt : std::optional(it->second);
}

void MockKeychainStore::set(const std::string& value, const std::string& forKey) { storage[forKey] = value; }

void MockKeychainStore::removeValue(const std::string& forKey) { storage.erase(forKey); }

// Keys come out in the map's own iteration order.
std::vector<std::string> MockKeychainStore::storedKeys() const {
    std::vector<std::string> keys;
    keys.reserve(storage.size());
    for (const auto& [key, value] : storage) keys.push_back(key);
    return keys;
}

}  // namespace VurizFoundation
