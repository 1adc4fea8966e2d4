// The cached id of the last signed-in learner.
#include "CachedUserId/CachedUserId.h"

#include "Foundation/UserDefaults.h"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace CachedUserId::UserDefaultsExt {

namespace {
std::shared_ptr<Foundation::UserDefaults> openSuite() {
    return Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier());
}
}  // namespace

std::optional<std::string> cachedLastSignedInUserId(const Foundation::UserDefaults::Deadline& deadline) {
    const auto suite = openSuite();
    const auto standard = Foundation::UserDefaults::standard();
    if (!suite) {
        // The suite cannot take the id: leave it in the standard store rather than lose it.
        return standard->stringForKey(cachedLastSignedInUserIdDefaultsKey);
    }
    if (auto id = suite->stringForKey(cachedLastSignedInUserIdDefaultsKey)) return id;
    // The app group's copy is written first, and the standard store's removed only once the app
    // group's file holds it: a write that fails (another program holding the lock, a file that cannot
    // be replaced) loses nothing, and a later run moves the id again. With no id anywhere both changes
    // find nothing to change, so they write nothing and take no lock.
    auto moved = standard->stringForKey(cachedLastSignedInUserIdDefaultsKey);
    const bool stored =
        moved ? suite->set(cachedLastSignedInUserIdDefaultsKey, Foundation::PlistValue::string(*moved), deadline)
              : suite->removeObject(cachedLastSignedInUserIdDefaultsKey, deadline);
    if (stored) standard->removeObject(cachedLastSignedInUserIdDefaultsKey, deadline);
    return moved;
}

void setAppGroupCachedLastSignedInUserId(const std::optional<std::string>& userId) {
    const auto suite = openSuite();
    if (!suite) return;
    if (userId) {
        suite->set(cachedLastSignedInUserIdDefaultsKey, Foundation::PlistValue::string(*userId));
    } else {
        suite->removeObject(cachedLastSignedInUserIdDefaultsKey);
    }
}

}  // namespace CachedUserId::UserDefaultsExt
