// The id of the last signed-in learner, which the main app keeps in the app group for its
// extensions (the widgets and the notification service both read it).
//
// Every routine opens the shared defaults suite (named `VurizEnvironment::appGroupIdentifier()`)
// afresh and keeps nothing. Nothing is logged. Safe from any thread; two concurrent moves of the
// cached id write the same value.
//
//   auto userId = CachedUserId::UserDefaultsExt::cachedLastSignedInUserId(deadline);
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/UserDefaults.h"

namespace CachedUserId::UserDefaultsExt {

// The key of the cached user id, in the suite and (older place) in the standard defaults.
inline constexpr std::string_view cachedLastSignedInUserIdDefaultsKey = "cachedLastSignedInUserIdDefaultsKey";

// Returns the id of the last signed-in learner: the suite's when it has one. Otherwise the id is
// moved out of the program's standard defaults into the suite (the standard key is removed and
// the suite gets that id, or no value) and returned. With nothing to move (no id in either store, the
// case of a signed-out learner) nothing is written and no lock is taken, so a lookup never waits for
// another program writing the app group's defaults. When the suite cannot be opened, the standard
// store's id is returned and left where it is, so it is not lost. A move waits for another
// program's lock on the app group's defaults until `deadline` (the caller's: a push's remaining time,
// a widget request's budget); one that cannot be stored by then leaves the id in the standard store,
// for a later lookup to move, and the id is returned all the same.
std::optional<std::string> cachedLastSignedInUserId(const Foundation::UserDefaults::Deadline& deadline);

// Stores `userId` in the suite under the cached-id key, or removes the key for none. Does nothing
// when the suite cannot be opened.
void setAppGroupCachedLastSignedInUserId(const std::optional<std::string>& userId);

}  // namespace CachedUserId::UserDefaultsExt
