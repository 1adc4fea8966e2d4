// The app's storyboards by name, and making controllers from them.
//
// `StoryboardName` lists the host app's storyboard files; its raw values are the file names, matched
// exactly. A controller type's storyboard identifier is its unqualified type name, which the caller
// gives (C++ has no portable unqualified type name). Storyboards open in the main bundle unless a
// bundle is given. Main-thread only.
//   auto picker = UIStoryboardExt::instantiateViewController(StoryboardName::pagePicker);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UIStoryboard.h"

namespace VurizUI {

enum class StoryboardName {
    main,
    launch,
    singles,
    lesson,
    settings,
    feedback,
    profile,
    challenges,
    support,
    streak,
    smartReview,
    pronunciation,
    referral,
    tutor,
    tutorChat,
    tutorChatArchive,
    magicOnboarding,
    leveling,
    notifications,
    leagues,
    orgLeaderboard,
    pagePicker,
    activityLog,
    infoMessage,
    modalActionMessage,
};

// Every storyboard name, in declaration order.
const std::vector<StoryboardName>& allStoryboardNames();
// Returns the storyboard's file name.
std::string_view rawValue(StoryboardName name);
// Returns the name whose file name is exactly `raw`, or none.
std::optional<StoryboardName> storyboardNameFromRawValue(std::string_view raw);

namespace UIStoryboardExt {

// Makes the controller `identifier` (or the initial controller, which must exist) of the storyboard.
std::shared_ptr<UIKit::UIViewController> instantiateViewController(
    StoryboardName name, std::optional<std::string> identifier = std::nullopt);
std::shared_ptr<UIKit::UIViewController> instantiateViewControllerFromStoryboardNamed(
    const std::string& name, std::optional<std::string> identifier = std::nullopt);
std::shared_ptr<UIKit::UIViewController> instantiateViewController(const UIKit::UIStoryboard& storyboard,
                                                                   std::optional<std::string> identifier);
// Makes the controller `identifier` of the storyboard in `bundle` (null: the main bundle) through
// `creator`.
std::shared_ptr<UIKit::UIViewController> instantiateViewController(StoryboardName name,
                                                                   const std::shared_ptr<Foundation::Bundle>& bundle,
                                                                   const std::string& identifier,
                                                                   const UIKit::UIStoryboard::Creator& creator);

// Stops the program: the scene is not of the controller type asked for.
[[noreturn]] void failedCast(const std::string& storyboardIdentifier);

// Makes the scene of `T` (identified by `storyboardIdentifier`) and stops the program when it is of
// another type.
template <class T>
std::shared_ptr<T> instantiate(StoryboardName name, const std::string& storyboardIdentifier,
                               const UIKit::UIStoryboard::Creator& creator = nullptr) {
    auto controller = creator ? instantiateViewController(name, nullptr, storyboardIdentifier, creator)
                              : instantiateViewController(name, storyboardIdentifier);
    auto typed = std::dynamic_pointer_cast<T>(controller);
    if (!typed) failedCast(storyboardIdentifier);
    return typed;
}

}  // namespace UIStoryboardExt

}  // namespace VurizUI
