/*
 * Keeps two optional user identifiers under one mutex and resolves them to a single string.
 */
#include "VurizFoundation/CurrentUserIdentity.h"

#include <utility>

namespace VurizFoundation {

std::optional<std::string> CurrentUserIdentity::uid() const {
    std::lock_guard guard(lock_);
    return uid_;
}

void CurrentUserIdentity::setUid(std::optional<std::string> uid) {
    // Declared before the guard, so the replaced string is destroyed after the mutex is released.
    std::optional<std::string> previous;
    std::lock_guard guard(lock_);
    previous = std::exchange(uid_, std::move(uid));
}

std::optional<std::string> CurrentUserIdentity::anonymousId() const {
    std::lock_guard guard(lock_);
    return anonymousId_;
}

void CurrentUserIdentity::setAnonymousId(std::optional<std::string> anonymousId) {
    std::lock_guard guard(lock_);
    anonymousId_ = std::move(anonymousId);
}

// Reads both fields under one lock; uid_ wins over anonymousId_, and with neither set the result
// is unknownUserID.
std::string CurrentUserIdentity::resolvedUserId() const {
    std::lock_guard guard(lock_);
    if (uid_) return *uid_;
    if (anonymousId_) return *anonymousId_;
    return unknownUserID;
}

}  // namespace VurizFoundation
