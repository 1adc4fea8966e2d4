/*
 * Keeps one identifier text for the whole process behind a mutex; readers get a copy, so a later
 * replacement doesn't change what they hold.
 */
#include "AdSupport/ASIdentifierManager.h"

namespace AdSupport {

ASIdentifierManager& ASIdentifierManager::shared() {
    static ASIdentifierManager manager;
    return manager;
}

std::string ASIdentifierManager::advertisingIdentifier() const {
    std::lock_guard lock(mutex_);
    return identifier_;
}

void ASIdentifierManager::setAdvertisingIdentifier(std::string identifier) {
    std::lock_guard lock(mutex_);
    identifier_ = std::move(identifier);
}

}  // namespace AdSupport
