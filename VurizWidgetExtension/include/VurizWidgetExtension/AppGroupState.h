// The widget extension's view of the app group it shares with the main app: the cached id of the
// last signed-in learner, the rule by which the widgets count the learner as signed out, the streak
// model the main app leaves in the shared defaults, and the shared container folder.
//
// Every routine opens the shared defaults suite (named `VurizEnvironment::appGroupIdentifier()`)
// afresh and keeps nothing; the container is found by the app group's base identifier, the same in
// every environment. Nothing is logged. Safe from any thread; two concurrent moves of the cached id
// write the same value.
//
//   if (UserDefaultsExt::isSignedOutForWidgets(deadline)) { … }
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CachedUserId/CachedUserId.h"
#include "Foundation/URL.h"
#include "Foundation/UserDefaults.h"

namespace VurizWidgetExtension {

namespace UserDefaultsExt {

// The cached id of the last signed-in learner (shared with the notification service).
using CachedUserId::UserDefaultsExt::cachedLastSignedInUserId;
using CachedUserId::UserDefaultsExt::cachedLastSignedInUserIdDefaultsKey;
using CachedUserId::UserDefaultsExt::setAppGroupCachedLastSignedInUserId;

// The suite's flag set by the main app once it keeps the id in the suite.
inline constexpr std::string_view didMigrateCachedUserIDToAppGroupKey = "didMigrateCachedUserIDToAppGroupKey";

// The time a widget request has, from its start, to make its entry: a wait for another program's
// lock on the app group's defaults (moving the cached id) gives up by then. It covers the pictures'
// own deadline and leaves the host room to draw.
inline constexpr std::chrono::seconds widgetRequestBudget{8};

// Returns whether the widgets count the learner as signed out: the suite opens, the main app has
// set the migration flag, and no cached id is found in the suite or (moving it) in the standard
// defaults. False in every other case. A move of the id waits for the app group's lock until
// `deadline` (the widget request's budget).
bool isSignedOutForWidgets(const Foundation::UserDefaults::Deadline& deadline);

}  // namespace UserDefaultsExt

// Returns the bytes stored under "widget-streak-data" in the suite; none when the suite cannot be
// opened or holds no data there.
std::optional<std::vector<std::uint8_t>> appGroupWidgetStreakData();

// Returns the app group's container folder, or none when the app group is not available.
std::optional<Foundation::URL> appGroupContainerURL();

}  // namespace VurizWidgetExtension
