// Reading link paths: the parsers, the path readers and the query readers.
#include "AppLinkPaths/DeepLinkPath.h"

#include "Foundation/PercentEncoding.h"
#include "TextSplit.h"

#include <utility>

namespace AppLinkPaths::DeepLinkPath {

using detail::splitDroppingEmpty;

namespace {

// Returns `text` percent-decoded, or as written when it does not decode.
std::string decodedOrRaw(std::string_view text) {
    if (auto decoded = Foundation::removingPercentEncoding(text)) return std::move(*decoded);
    return std::string(text);
}

}  // namespace

std::optional<PathComponents> pathComponents(std::string_view linkPath) {
    const auto pieces = splitDroppingEmpty(linkPath, '?');
    if (pieces.empty()) return std::nullopt;
    const auto parts = splitDroppingEmpty(pieces[0], '/');
    // Only "/" before the query: nothing can be the type.
    if (parts.empty()) return std::nullopt;
    // Path items are copied out of the views as written; unlike query keys and values, they are
    // not percent-decoded.
    PathItems items;
    for (std::size_t i = 1; i < parts.size(); ++i) items.emplace_back(parts[i]);
    std::optional<QueryItems> query;
    // Only the piece right after the path is read as the query, so text after a second "?" is
    // ignored. An empty map from here ends up absent in PathComponents.
    if (pieces.size() >= 2) query = queryItems(std::string(pieces[1]));
    return PathComponents(std::string(parts[0]), std::move(items), std::move(query));
}

std::optional<QueryItems> queryItems(const std::optional<std::string>& query) {
    if (!query || query->empty()) return std::nullopt;
    QueryItems items;
    for (std::string_view piece : splitDroppingEmpty(*query, '&')) {
        // Splitting comes before decoding, so an encoded separator stays inside its value:
        // "id=a%26b" yields "a&b". Decoding first would cut it in two.
        const auto parts = splitDroppingEmpty(piece, '=');
        // Empty parts are dropped, so "id=" and "=42" both leave one part and are skipped; a key
        // with an empty value therefore never enters the map.
        if (parts.size() < 2) continue;
        items.insert_or_assign(decodedOrRaw(parts[0]), decodedOrRaw(parts[1]));
    }
    return items;
}

std::string linkTypeComponent(std::string_view link) {
    std::string_view rest = link;
    if (const auto marker = link.find("://"); marker != std::string_view::npos) {
        const std::string_view before = link.substr(0, marker);
        if (before.find_first_of("/?") == std::string_view::npos) rest = link.substr(marker + 3);
    }
    const auto start = rest.find_first_not_of('/');
    if (start == std::string_view::npos) return {};
    rest = rest.substr(start);
    return std::string(rest.substr(0, rest.find_first_of("/?")));
}

std::optional<LinkType> linkType(std::string_view link) {
    return Foundation::fromRawValue<LinkType>(linkTypeComponent(link));
}

namespace {

// Shared by the path readers. The emptiness check must precede front(), which is undefined on an
// empty vector; an unknown first item gives none.
template <typename E>
std::optional<E> fromFirstItem(const std::optional<PathItems>& pathItems) {
    if (!pathItems || pathItems->empty()) return std::nullopt;
    return Foundation::fromRawValue<E>(pathItems->front());
}

}  // namespace

std::optional<CoursePath> coursePath(const std::optional<PathItems>& pathItems) {
    return fromFirstItem<CoursePath>(pathItems);
}
std::optional<TutorPath> tutorPath(const std::optional<PathItems>& pathItems) {
    return fromFirstItem<TutorPath>(pathItems);
}
std::optional<ChallengePath> challengePath(const std::optional<PathItems>& pathItems) {
    return fromFirstItem<ChallengePath>(pathItems);
}
std::optional<AppAssessmentPath> appAssessmentPath(const std::optional<PathItems>& pathItems) {
    return fromFirstItem<AppAssessmentPath>(pathItems);
}
std::optional<ReviewPath> reviewPath(const std::optional<PathItems>& pathItems) {
    return fromFirstItem<ReviewPath>(pathItems);
}

std::optional<ProfileNavigation> profileNavigation(const std::optional<PathItems>& pathItems) {
    // An absent optional compares unequal to settings, so this also rejects missing and empty
    // lists and makes the dereference below valid.
    if (fromFirstItem<ProfilePath>(pathItems) != ProfilePath::settings) return std::nullopt;
    const PathItems& items = *pathItems;
    if (items.size() == 1) return ProfileNavigation::settings();
    // An unknown second item is mapped to streakImport, whose case just leaves the switch, so both
    // end as plain settings. Callers tell a streak import apart with isStreakImportPath.
    switch (Foundation::fromRawValue<SettingsPath>(items[1]).value_or(SettingsPath::streakImport)) {
        case SettingsPath::dailyReminders:
            return ProfileNavigation::settings(SettingsNavigation::dailyReminders());
        case SettingsPath::notifications:
            // The size check guards items[2]. A missing or unknown third item falls through to the
            // notification settings.
            if (items.size() > 2 && Foundation::fromRawValue<SettingsNotificationsSubpath>(items[2]) ==
                                        SettingsNotificationsSubpath::dailyReminders) {
                return ProfileNavigation::settings(SettingsNavigation::dailyReminders());
            }
            return ProfileNavigation::settings(SettingsNavigation::notifications());
        case SettingsPath::streakImport:
            break;
    }
    return ProfileNavigation::settings();
}

bool isStreakImportPath(const std::optional<PathItems>& pathItems) {
    // The size must be exactly 2, so a further item makes this false; testing it first also keeps
    // both index reads in range.
    return pathItems && pathItems->size() == 2 && (*pathItems)[0] == Foundation::rawValue(ProfilePath::settings) &&
           (*pathItems)[1] == Foundation::rawValue(SettingsPath::streakImport);
}

namespace {

// Keeps a missing key (none) distinct from a key present with empty text.
std::optional<std::string> valueUnder(const QueryItems& items, std::string_view key) {
    if (const auto found = items.find(std::string(key)); found != items.end()) return found->second;
    return std::nullopt;
}

template <typename E>
std::optional<std::string> valueUnder(const std::optional<QueryItems>& items, E key) {
    if (!items) return std::nullopt;
    // Passing the plain map selects the overload above, so this does not recurse.
    return valueUnder(*items, Foundation::rawValue(key));
}

// Value is named by the caller and Key is deduced. A missing key and an unrecognised text both
// give none, so callers cannot tell them apart.
template <typename Value, typename Key>
std::optional<Value> caseUnder(const std::optional<QueryItems>& items, Key key) {
    const auto text = valueUnder(items, key);
    if (!text) return std::nullopt;
    return Foundation::fromRawValue<Value>(*text);
}

}  // namespace

std::optional<CourseLinkParameters> courseParameters(const std::optional<QueryItems>& queryItems) {
    if (!queryItems) return std::nullopt;
    // Designated initialisers must follow the field order of the struct. An unknown source only
    // leaves that field absent; the other values are kept.
    return CourseLinkParameters{
        .id = valueUnder(queryItems, CourseQueryItems::id),
        .day = valueUnder(queryItems, CourseQueryItems::day),
        .lesson = valueUnder(queryItems, CourseQueryItems::lesson),
        .source = courseLinkSource(queryItems),
    };
}

std::optional<CourseLinkSource> courseLinkSource(const std::optional<QueryItems>& queryItems) {
    return caseUnder<CourseLinkSource>(queryItems, CourseQueryItems::source);
}

std::optional<std::string> tutorID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, TutorQueryItem::id);
}

std::optional<TutorCommunityLinkParameters> tutorCommunityParameters(const std::optional<QueryItems>& queryItems) {
    if (!queryItems) return std::nullopt;
    return TutorCommunityLinkParameters{
        .id = valueUnder(queryItems, TutorCommunityQueryItem::id),
        .filter = valueUnder(queryItems, TutorCommunityQueryItem::filter),
        .window = valueUnder(queryItems, TutorCommunityQueryItem::window),
        .unlockID = valueUnder(queryItems, TutorCommunityQueryItem::unlockID),
    };
}

std::optional<std::string> freeChatUnlockID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, TutorFreeChatCreateQueryItem::unlockID);
}

std::optional<std::string> tutorCategoryID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, TutorCategoryQueryItem::categoryId);
}

std::optional<std::string> manageAccountField(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, ManageAccountQueryItem::field);
}

std::optional<std::string> challengeID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, ChallengeQueryItems::id);
}

std::optional<std::string> assessmentReportID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, AppAssessmentQueryItem::reportID);
}

std::optional<std::string> chatThreadID(const std::optional<QueryItems>& queryItems) {
    return valueUnder(queryItems, ChatQueryItems::threadId);
}

std::optional<LessonLinkParameters> lessonParameters(const std::optional<QueryItems>& queryItems) {
    if (!queryItems) return std::nullopt;
    return LessonLinkParameters{
        .id = valueUnder(queryItems, LessonQueryItem::id),
        .contextID = valueUnder(queryItems, LessonQueryItem::contextID),
        .contentID = valueUnder(queryItems, LessonQueryItem::contentID),
        .cardID = valueUnder(queryItems, LessonQueryItem::cardID),
        .unlockID = valueUnder(queryItems, LessonQueryItem::unlockID),
        .revisionID = valueUnder(queryItems, LessonQueryItem::revisionID),
    };
}

std::optional<std::string> outlineID(const std::optional<QueryItems>& queryItems) {
    auto value = valueUnder(queryItems, MistakesAndInterestsQueryItem::outlineId);
    // The query parser already skips "outlineId=", so this matters for maps built in another way.
    if (value && value->empty()) return std::nullopt;
    return value;
}

std::optional<StreakWidgetLinkSource> streakWidgetLinkSource(const std::optional<QueryItems>& queryItems) {
    return caseUnder<StreakWidgetLinkSource>(queryItems, StreakWidgetQueryItem::source);
}

// Matching is case-sensitive: "small" is recognised, "Small" gives none.
std::optional<StreakWidgetSize> streakWidgetSize(const std::optional<QueryItems>& queryItems) {
    return caseUnder<StreakWidgetSize>(queryItems, StreakWidgetQueryItem::size);
}

}  // namespace AppLinkPaths::DeepLinkPath
