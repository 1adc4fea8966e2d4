#pragma once
// Keychain: the item store for small secrets, one generic-password item per service and account.
//
// Items are kept per user under the system root (FileManager::systemRoot()): "Keychains/" and one
// folder per service, both mode 0700, and one file per item, mode 0600, written atomically (a reader
// never sees half an item). Those folders, and every one above them up to the root, are folders of
// the user's data (`FileManager::openDataFolder`): the user's own, judged as they are opened, and
// used through the folder judged; where another user could write one, nothing is read or written
// (`errSecIO`). Folder and file names are the hex of the service and account names, or
// their SHA-256 for names of 128 bytes or more, so names of any length work. Adding an item that
// exists fails with `errSecDuplicateItem`, also when two processes race, because the item file is
// linked into place only if absent. A write goes through a locked 0600 temporary file that is removed
// as soon as the write ends or fails; temporary files left by a writer that died are removed when a
// process first uses the folder. Nothing here logs, and values are never part of any message. Items
// never leave the machine (no sync, no backup marker).
//
// The four functions follow the platform's item API over query dictionaries: class (generic password
// only), service and account identify an item; value data carries the bytes; return-data with
// match-limit-one asks copy-matching for the item's data. Statuses: `errSecSuccess` (0),
// `errSecItemNotFound` (-25300), `errSecDuplicateItem` (-25299), `errSecParam` (-50) for a malformed
// query, `errSecIO` (-36) for a file-system failure. Thread-safe.
//
//     Security::SecDictionary query{{Security::kSecClass, Security::kSecClassGenericPassword},
//                                   {Security::kSecAttrService, "svc"}, {Security::kSecAttrAccount, "k"}};
//     Security::SecItemDelete(query);

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Security {

// OSStatus: the result code of a keychain call; 0 is success.
using OSStatus = std::int32_t;

inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecIO = -36;

// SecValue: one value of a query or attribute dictionary, or an item returned by copy-matching.
using SecData = std::vector<std::uint8_t>;
using SecValue = std::variant<bool, std::string, SecData>;
using SecDictionary = std::map<std::string, SecValue>;

// Dictionary keys and values.
inline const std::string kSecClass = "class";
inline const std::string kSecClassGenericPassword = "genericPassword";
inline const std::string kSecAttrService = "service";
inline const std::string kSecAttrAccount = "account";
inline const std::string kSecValueData = "valueData";
inline const std::string kSecReturnData = "returnData";
inline const std::string kSecMatchLimit = "matchLimit";
inline const std::string kSecMatchLimitOne = "matchLimitOne";
inline const std::string kSecAttrAccessible = "accessible";
inline const std::string kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly = "afterFirstUnlockThisDeviceOnly";

// SecItemCopyMatching
// Finds the item the query names. With return-data true, `result` (when given) receives its data.
// Returns errSecItemNotFound when there is none.
OSStatus SecItemCopyMatching(const SecDictionary& query, std::optional<SecValue>* result);

// SecItemAdd
// Adds the item the attributes name, with their value data (empty when absent) and accessibility.
// Returns errSecDuplicateItem when it exists. `result` is not supported and must be null.
OSStatus SecItemAdd(const SecDictionary& attributes, std::optional<SecValue>* result);

// SecItemUpdate
// Replaces the value data of the item the query names; the item keeps its accessibility.
// Returns errSecItemNotFound when there is none.
OSStatus SecItemUpdate(const SecDictionary& query, const SecDictionary& attributesToUpdate);

// SecItemDelete
// Removes the item the query names. Returns errSecItemNotFound when there is none.
OSStatus SecItemDelete(const SecDictionary& query);

}  // namespace Security
