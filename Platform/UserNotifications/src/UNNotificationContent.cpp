// Notification contents, their mutable copies and the update from an intent.
#include "UserNotifications/UNNotificationContent.h"

#include <algorithm>
#include <mutex>

#include "Foundation/Bundle.h"

namespace UserNotifications {

// Every copy made here is of the mutable subclass, though callers receive it as the base type.
// Updating from an intent makes such a copy, but only after finding the provider's intent type in
// the list the main bundle declares. That list is read on first need and then kept in a static
// behind one mutex, where a test can replace it.
std::shared_ptr<UNNotificationContent> UNNotificationContent::mutableCopy() const {
    return std::make_shared<UNMutableNotificationContent>(*this);
}

// Gives null when the content is null or not mutable. Otherwise the result shares the same object,
// so edits show through both pointers.
std::shared_ptr<UNMutableNotificationContent> asMutable(const std::shared_ptr<UNNotificationContent>& content) {
    return std::dynamic_pointer_cast<UNMutableNotificationContent>(content);
}

namespace {

std::mutex& declaredMutex() {
    static std::mutex mutex;
    return mutex;
}
// No value means the list has not been read yet; an empty vector means it was read and nothing is
// declared. Hold `declaredMutex()` while using the reference.
std::optional<std::vector<std::string>>& declaredOverride() {
    static std::optional<std::vector<std::string>> types;
    return types;
}

std::vector<std::string> readDeclaredIntentTypes() {
    std::vector<std::string> types;
    const auto extension = Foundation::Bundle::main()->objectForInfoDictionaryKey("NSExtension");
    if (!extension) return types;
    const auto* extensionDictionary = extension->asDictionary();
    if (!extensionDictionary) return types;
    const auto attributes = extensionDictionary->find("NSExtensionAttributes");
    if (attributes == extensionDictionary->end() || !attributes->second.asDictionary()) return types;
    const auto& attributeDictionary = *attributes->second.asDictionary();
    const auto supported = attributeDictionary.find("IntentsSupported");
    if (supported == attributeDictionary.end() || !supported->second.asArray()) return types;
    for (const auto& entry : *supported->second.asArray()) {
        // Entries that are not strings are skipped: "A", 7, "B" gives "A", "B".
        if (const auto* name = entry.asString()) types.push_back(*name);
    }
    return types;
}

}  // namespace

std::vector<std::string> declaredIntentTypes() {
    std::lock_guard lock(declaredMutex());
    if (!declaredOverride()) declaredOverride() = readDeclaredIntentTypes();
    return *declaredOverride();
}

namespace detail {
std::optional<std::vector<std::string>> setDeclaredIntentTypesForTesting(
    std::optional<std::vector<std::string>> types) {
    std::lock_guard lock(declaredMutex());
    auto previous = std::move(declaredOverride());
    // A moved-from optional still holds a value, so this assignment is what clears it. Passing no
    // value makes the next `declaredIntentTypes()` read the bundle again.
    declaredOverride() = std::move(types);
    return previous;
}
}  // namespace detail

std::shared_ptr<UNNotificationContent> UNNotificationContent::updating(
    std::shared_ptr<const UNNotificationContentProviding> provider) const {
    if (!provider) throw UNError(UNError::Code::contentProvidingNotDeclared, "No content provider was given.");
    const auto declared = declaredIntentTypes();
    const std::string type = provider->intentTypeName();
    if (std::find(declared.begin(), declared.end(), type) == declared.end()) {
        throw UNError(UNError::Code::contentProvidingNotDeclared,
                      "The extension does not declare support for " + type + ".");
    }
    auto updated = std::make_shared<UNMutableNotificationContent>(*this);
    auto copy = std::shared_ptr<UNNotificationContent>(updated);
    // Only the new copy gets the provider; this content stays as it was.
    copy->contentProvider_ = std::move(provider);
    return copy;
}

}  // namespace UserNotifications
