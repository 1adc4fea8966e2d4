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

std::optional<std::string> cachedLastSignedInUserId() {
    const auto suite = openSuite();
    const auto standard = Foundation::UserDefaults::standard();
    if (!suite) {
        // The suite cannot take the id: leave it in the standard store rather than lose it.
        return standard->stringForKey(cachedLastSignedInUserIdDefaultsKey);
    }
    if (auto id = suite->stringForKey(cachedLastSignedInUserIdDefaultsKey)) return id;
    auto moved = standard->stringForKey(cachedLastSignedInUserIdDefaultsKey);
    standard->removeObject(cachedLastSignedInUserIdDefaultsKey);
    setAppGroupCachedLastSignedInUserId(moved);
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
