// The app-group routines of the widget extension.
#include "VurizWidgetExtension/AppGroupState.h"

#include "Foundation/FileManager.h"
#include "Foundation/UserDefaults.h"
#include "SharedModels/StreakWidgetViewModel.hpp"
#include "VurizEnvironment/BuildEnvironment.hpp"

namespace VurizWidgetExtension {

namespace {
std::shared_ptr<Foundation::UserDefaults> openSuite() {
    return Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier());
}
}  // namespace

namespace UserDefaultsExt {

bool isSignedOutForWidgets(const Foundation::UserDefaults::Deadline& deadline) {
    const auto suite = openSuite();
    // An app group that cannot be opened counts as not signed out, so the caller goes on to show
    // content instead of the sign-in invitation.
    if (!suite) return false;
    // Until the migration flag is set, a missing user id says nothing about the session, so the id
    // is looked at only after this check.
    if (!suite->boolForKey(didMigrateCachedUserIDToAppGroupKey)) return false;
    return !cachedLastSignedInUserId(deadline).has_value();
}

}  // namespace UserDefaultsExt

// Gives none when the suite cannot be opened; otherwise the stored bytes go back undecoded.
std::optional<std::vector<std::uint8_t>> appGroupWidgetStreakData() {
    const auto suite = openSuite();
    if (!suite) return std::nullopt;
    return suite->dataForKey(SharedModels::kStreakWidgetDefaultsKey);
}

std::optional<Foundation::URL> appGroupContainerURL() {
    return Foundation::FileManager::defaultManager().containerURL(VurizEnvironment::appGroupBaseIdentifier);
}

}  // namespace VurizWidgetExtension
