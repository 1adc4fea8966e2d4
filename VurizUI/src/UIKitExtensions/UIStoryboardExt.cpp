/*
 * Maps storyboard names to their resource names and back, and creates view controllers from
 * storyboards. One table is the source for the list of names and for both lookups, so the three
 * cannot disagree. The overloads that take a name turn it into the resource string, load the
 * storyboard and then ask it for a scene. Failures to find an initial controller or to cast a
 * scene end in a fatal error with a message.
 */
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"

#include <array>
#include <utility>

#include "Foundation/FatalError.h"

namespace VurizUI {

namespace {

// A new name needs a row here and a larger array size. Too many rows do not compile, but a size
// larger than the rows compiles and leaves blank entries at the end, which would show up in the
// list of names. The resource name need not echo the enumerator: launch maps to LaunchScreen.
constexpr std::array<std::pair<StoryboardName, std::string_view>, 25> kStoryboardNames{{
    {StoryboardName::main, "Main"},
    {StoryboardName::launch, "LaunchScreen"},
    {StoryboardName::singles, "Singles"},
    {StoryboardName::lesson, "Lesson"},
    {StoryboardName::settings, "Settings"},
    {StoryboardName::feedback, "Feedback"},
    {StoryboardName::profile, "Profile"},
    {StoryboardName::challenges, "Challenges"},
    {StoryboardName::support, "Support"},
    {StoryboardName::streak, "Streak"},
    {StoryboardName::smartReview, "SmartReview"},
    {StoryboardName::pronunciation, "Pronunciation"},
    {StoryboardName::referral, "Referral"},
    {StoryboardName::tutor, "Tutor"},
    {StoryboardName::tutorChat, "TutorChat"},
    {StoryboardName::tutorChatArchive, "TutorChatArchive"},
    {StoryboardName::magicOnboarding, "MagicOnboarding"},
    {StoryboardName::leveling, "Leveling"},
    {StoryboardName::notifications, "Notifications"},
    {StoryboardName::leagues, "Leagues"},
    {StoryboardName::orgLeaderboard, "OrgLeaderboard"},
    {StoryboardName::pagePicker, "PagePicker"},
    {StoryboardName::activityLog, "ActivityLog"},
    {StoryboardName::infoMessage, "InfoMessage"},
    {StoryboardName::modalActionMessage, "ModalActionMessage"},
}};

}  // namespace

// The list is built on the first call, in table order, and lives until the program ends, so
// callers may keep the reference.
const std::vector<StoryboardName>& allStoryboardNames() {
    static const std::vector<StoryboardName> all = [] {
        std::vector<StoryboardName> names;
        for (const auto& [name, raw] : kStoryboardNames) names.push_back(name);
        return names;
    }();
    return all;
}

// The view points at a string literal and never dangles. A value with no row gives an empty view
// rather than an error.
std::string_view rawValue(StoryboardName name) {
    for (const auto& [candidate, raw] : kStoryboardNames) {
        if (candidate == name) return raw;
    }
    return {};
}

// Matching is exact, including case: SmartReview is found, while smartreview gives nullopt.
std::optional<StoryboardName> storyboardNameFromRawValue(std::string_view raw) {
    for (const auto& [name, candidate] : kStoryboardNames) {
        if (candidate == raw) return name;
    }
    return std::nullopt;
}

namespace UIStoryboardExt {

// With an identifier, that scene is created and returned as is. Without one, the storyboard's
// initial controller is used, and a storyboard that has none is a fatal error.
std::shared_ptr<UIKit::UIViewController> instantiateViewController(const UIKit::UIStoryboard& storyboard,
                                                                   std::optional<std::string> identifier) {
    if (identifier) return storyboard.instantiateViewController(*identifier);
    auto initial = storyboard.instantiateInitialViewController();
    if (!initial) Foundation::fatalError("Storyboard " + storyboard.name() + " has no initial view controller");
    return initial;
}

std::shared_ptr<UIKit::UIViewController> instantiateViewControllerFromStoryboardNamed(
    const std::string& name, std::optional<std::string> identifier) {
    // The null bundle means the main bundle, so storyboards kept elsewhere need the overload that
    // takes a bundle.
    return instantiateViewController(*UIKit::UIStoryboard::storyboard(name, nullptr), std::move(identifier));
}

std::shared_ptr<UIKit::UIViewController> instantiateViewController(StoryboardName name,
                                                                   std::optional<std::string> identifier) {
    return instantiateViewControllerFromStoryboardNamed(std::string(rawValue(name)), std::move(identifier));
}

// For scenes whose controller must be built by the caller: the creator makes the instance, so it
// can pass values to the constructor. The identifier is required, and there is no fallback to the
// initial controller.
std::shared_ptr<UIKit::UIViewController> instantiateViewController(StoryboardName name,
                                                                   const std::shared_ptr<Foundation::Bundle>& bundle,
                                                                   const std::string& identifier,
                                                                   const UIKit::UIStoryboard::Creator& creator) {
    return UIKit::UIStoryboard::storyboard(std::string(rawValue(name)), bundle)
        ->instantiateViewController(identifier, creator);
}

void failedCast(const std::string& storyboardIdentifier) {
    Foundation::fatalError("Could not cast the scene " + storyboardIdentifier + " to its controller type");
}

}  // namespace UIStoryboardExt

}  // namespace VurizUI
