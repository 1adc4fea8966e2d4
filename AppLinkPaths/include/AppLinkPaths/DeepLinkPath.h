// DeepLinkPath: the vocabulary of in-app links and the pure text functions that build and read them.
//
// A link is: scheme, "://", a link type's raw path, optional "/"-separated path items, and an
// optional "?" query of "key=value" pairs joined by "&". Builders compose link text (turn it into a
// URL with `Foundation::URL::fromString`); readers take a link path apart and give no value for what
// they cannot read. Values placed into query items are percent-encoded (see
// `percentEncodedQueryValue`) so that an id holding "&", "=", "?", "#" or "+" stays one value; the
// query reader decodes them again. Everything here is stateless and safe on any thread.
//
//   DeepLinkPath::courseLink("c1", "3", std::nullopt, CourseLinkSource::widget, "vuriz")
//       == "vuriz://course?id=c1&day=3&source=widget"
#pragma once

#include "Foundation/RawValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace AppLinkPaths::DeepLinkPath {

// The type of a link: the first component after the scheme and "://".
enum class LinkType {
    course,                   // a course, its next lesson or next day ("course")
    tutor,                    // the tutor area ("tutor")
    challenges,               // challenges and leagues ("challenges")
    review,                   // review ("review")
    practice,                 // practice ("practice")
    phoneVuriz,               // the phone-call practice ("phone-vuriz")
    profile,                  // the learner's profile and settings ("me")
    refer,                    // referrals ("refer")
    streak,                   // the streak screen ("streak")
    lesson,                   // one lesson ("lesson")
    saved,                    // saved items ("saved")
    assessment,               // assessments and their reports ("assessment")
    mistakes,                 // mistakes of an outline ("mistakes")
    interests,                // interests of an outline ("interests")
    courseSelector,           // the course picker ("course-selector")
    chat,                     // a chat thread ("chat")
    currentCourseNextLesson,  // the next lesson of the current course ("current-course")
    login,                    // sign-in with a code; its rest is secret ("login")
    b2bAccess,                // organisation access; its rest is secret ("b2b-access")
    manageAccount,            // editing an account field ("manageAccount")
    wrapped,                  // the yearly summary ("wrapped")
    sendLogs,                 // sending logs to support ("send-logs")
    support,                  // support ("support")
};

// Path items after "course".
enum class CoursePath {
    nextLesson,  // "next-lesson"
    nextDay,     // "next-day"
};

// First path item after "me".
enum class ProfilePath {
    settings,  // "settings"
};

// Path item after "me/settings".
enum class SettingsPath {
    dailyReminders,  // "daily-reminder"
    notifications,   // "notification"
    streakImport,    // "streak-import"
};

// Path item after "me/settings/notification".
enum class SettingsNotificationsSubpath {
    dailyReminders,  // "daily-reminder"
};

// Path item after "assessment".
enum class AppAssessmentPath {
    report,  // "report"
};

// Path item after "review".
enum class ReviewPath {
    launcher,  // "launcher"
};

// Path item after "tutor".
enum class TutorPath {
    lesson,          // "lesson"
    summary,         // "summary"
    history,         // "history"
    community,       // "community"
    freeChatCreate,  // "freechat-create"
    category,        // "category"
};

// Path item after "challenges".
enum class ChallengePath {
    leagues,  // "leagues"
};

// Query keys of a course link.
enum class CourseQueryItems {
    id,      // "id": the course id
    day,     // "day": the day id
    lesson,  // "lesson": the lesson id
    source,  // "source": where the link was opened from
};

// Values of "source" on a course link.
enum class CourseLinkSource {
    widget,  // "widget": opened from the home-screen widget
};

// Query keys of an assessment link.
enum class AppAssessmentQueryItem {
    reportID,  // "reportId"
};

// Query keys of a manage-account link.
enum class ManageAccountQueryItem {
    field,  // "field": the account field to edit
};

// Query keys of a challenges link.
enum class ChallengeQueryItems {
    id,  // "id"
};

// Query keys of a chat link.
enum class ChatQueryItems {
    threadId,  // "threadId"
};

// Query keys of a lesson link.
enum class LessonQueryItem {
    id,          // "id"
    contextID,   // "context-id"
    contentID,   // "content-id"
    cardID,      // "card-id"
    unlockID,    // "unlock-id"
    revisionID,  // "revision-id"
};

// Query keys of a mistakes or interests link.
enum class MistakesAndInterestsQueryItem {
    outlineId,  // "outlineId"
};

// Query keys of a tutor link.
enum class TutorQueryItem {
    id,  // "id"
};

// Query keys of a tutor community link.
enum class TutorCommunityQueryItem {
    id,        // "id"
    filter,    // "filter"
    window,    // "window"
    unlockID,  // "unlock-id"
};

// Query keys of a tutor free-chat creation link.
enum class TutorFreeChatCreateQueryItem {
    unlockID,  // "unlock-id"
};

// Query keys of a tutor category link.
enum class TutorCategoryQueryItem {
    categoryId,  // "categoryId"
};

// Query keys of a streak link.
enum class StreakWidgetQueryItem {
    source,  // "source"
    size,    // "size"
};

// Values of "source" on a streak link.
enum class StreakWidgetLinkSource {
    widget,  // "widget": opened from the streak widget
};

// Values of "size" on a streak link.
enum class StreakWidgetSize {
    small,   // "small"
    medium,  // "medium"
};

// Raw-value tables (exact, case-sensitive), used through Foundation::rawValue / fromRawValue.
std::span<const Foundation::RawValueEntry<LinkType>> rawValueTable(LinkType);
std::span<const Foundation::RawValueEntry<CoursePath>> rawValueTable(CoursePath);
std::span<const Foundation::RawValueEntry<ProfilePath>> rawValueTable(ProfilePath);
std::span<const Foundation::RawValueEntry<SettingsPath>> rawValueTable(SettingsPath);
std::span<const Foundation::RawValueEntry<SettingsNotificationsSubpath>> rawValueTable(SettingsNotificationsSubpath);
std::span<const Foundation::RawValueEntry<AppAssessmentPath>> rawValueTable(AppAssessmentPath);
std::span<const Foundation::RawValueEntry<ReviewPath>> rawValueTable(ReviewPath);
std::span<const Foundation::RawValueEntry<TutorPath>> rawValueTable(TutorPath);
std::span<const Foundation::RawValueEntry<ChallengePath>> rawValueTable(ChallengePath);
std::span<const Foundation::RawValueEntry<CourseQueryItems>> rawValueTable(CourseQueryItems);
std::span<const Foundation::RawValueEntry<CourseLinkSource>> rawValueTable(CourseLinkSource);
std::span<const Foundation::RawValueEntry<AppAssessmentQueryItem>> rawValueTable(AppAssessmentQueryItem);
std::span<const Foundation::RawValueEntry<ManageAccountQueryItem>> rawValueTable(ManageAccountQueryItem);
std::span<const Foundation::RawValueEntry<ChallengeQueryItems>> rawValueTable(ChallengeQueryItems);
std::span<const Foundation::RawValueEntry<ChatQueryItems>> rawValueTable(ChatQueryItems);
std::span<const Foundation::RawValueEntry<LessonQueryItem>> rawValueTable(LessonQueryItem);
std::span<const Foundation::RawValueEntry<MistakesAndInterestsQueryItem>> rawValueTable(MistakesAndInterestsQueryItem);
std::span<const Foundation::RawValueEntry<TutorQueryItem>> rawValueTable(TutorQueryItem);
std::span<const Foundation::RawValueEntry<TutorCommunityQueryItem>> rawValueTable(TutorCommunityQueryItem);
std::span<const Foundation::RawValueEntry<TutorFreeChatCreateQueryItem>> rawValueTable(TutorFreeChatCreateQueryItem);
std::span<const Foundation::RawValueEntry<TutorCategoryQueryItem>> rawValueTable(TutorCategoryQueryItem);
std::span<const Foundation::RawValueEntry<StreakWidgetQueryItem>> rawValueTable(StreakWidgetQueryItem);
std::span<const Foundation::RawValueEntry<StreakWidgetLinkSource>> rawValueTable(StreakWidgetLinkSource);
std::span<const Foundation::RawValueEntry<StreakWidgetSize>> rawValueTable(StreakWidgetSize);

// Keys of link data that arrives as a map of keys to values (install-attribution link data).
inline constexpr std::string_view deeplinkPathKey = "deeplink_path";   // a link path
inline constexpr std::string_view deepLinkSub1Key = "deep_link_sub1";  // an extra value; sensitive
inline constexpr std::string_view deepLinkSub2Key = "deep_link_sub2";  // an extra value

// Query items of a link: key to value.
using QueryItems = std::unordered_map<std::string, std::string>;
using PathItems = std::vector<std::string>;

// A parsed link path. A present `pathItems()` or `queryItems()` is never empty.
class PathComponents {
public:
    // Makes the components; an empty list or map is stored as absent.
    PathComponents(std::string type, std::optional<PathItems> pathItems, std::optional<QueryItems> queryItems);

    // Returns the first path component (normally a link type's raw path).
    const std::string& type() const { return type_; }
    // Returns the path components after the type, in order, or none.
    const std::optional<PathItems>& pathItems() const { return pathItems_; }
    // Returns the query items, or none.
    const std::optional<QueryItems>& queryItems() const { return queryItems_; }

    friend bool operator==(const PathComponents&, const PathComponents&) = default;

private:
    std::string type_;
    std::optional<PathItems> pathItems_;
    std::optional<QueryItems> queryItems_;
};

// Where inside the settings a profile link leads.
class SettingsNavigation {
public:
    // The cases.
    enum class Kind {
        manageAccount,   // editing one account field (`fieldKey`)
        dailyReminders,  // the daily-reminder settings
        notifications,   // the notification settings
    };

    // Editing the account field `fieldKey`.
    static SettingsNavigation manageAccount(std::string fieldKey) {
        return SettingsNavigation(Kind::manageAccount, std::move(fieldKey));
    }
    // The daily-reminder settings.
    static SettingsNavigation dailyReminders() { return SettingsNavigation(Kind::dailyReminders, {}); }
    // The notification settings.
    static SettingsNavigation notifications() { return SettingsNavigation(Kind::notifications, {}); }

    Kind kind() const { return kind_; }
    bool isManageAccount() const { return kind_ == Kind::manageAccount; }
    bool isDailyReminders() const { return kind_ == Kind::dailyReminders; }
    bool isNotifications() const { return kind_ == Kind::notifications; }
    // Returns the account field of `manageAccount`, or null for another case.
    const std::string* fieldKey() const { return kind_ == Kind::manageAccount ? &fieldKey_ : nullptr; }

    friend bool operator==(const SettingsNavigation&, const SettingsNavigation&) = default;

private:
    SettingsNavigation(Kind kind, std::string fieldKey) : kind_(kind), fieldKey_(std::move(fieldKey)) {}
    Kind kind_ = Kind::notifications;
    std::string fieldKey_;
};

// Where a profile link leads. Its only case is the settings, optionally with a place inside them.
class ProfileNavigation {
public:
    // The settings themselves.
    static ProfileNavigation settings() { return ProfileNavigation(); }
    // The settings, at `navigation`.
    static ProfileNavigation settings(SettingsNavigation navigation) {
        return ProfileNavigation(std::move(navigation));
    }
    bool isSettings() const { return true; }
    // Returns the place inside the settings, or none for the settings themselves.
    std::optional<SettingsNavigation> navigation() const {
        if (!hasNavigation_) return std::nullopt;
        return navigation_;
    }

    friend bool operator==(const ProfileNavigation&, const ProfileNavigation&) = default;

private:
    ProfileNavigation() = default;
    explicit ProfileNavigation(SettingsNavigation navigation)
        : hasNavigation_(true), navigation_(std::move(navigation)) {}
    bool hasNavigation_ = false;
    SettingsNavigation navigation_ = SettingsNavigation::notifications();  // meaningful only with hasNavigation_
};

// The values of a course link.
struct CourseLinkParameters {
    std::optional<std::string> id;
    std::optional<std::string> day;
    std::optional<std::string> lesson;
    std::optional<CourseLinkSource> source;
    friend bool operator==(const CourseLinkParameters&, const CourseLinkParameters&) = default;
};

// The values of a tutor community link.
struct TutorCommunityLinkParameters {
    std::optional<std::string> id;
    std::optional<std::string> filter;
    std::optional<std::string> window;
    std::optional<std::string> unlockID;
    friend bool operator==(const TutorCommunityLinkParameters&, const TutorCommunityLinkParameters&) = default;
};

// The values of a lesson link.
struct LessonLinkParameters {
    std::optional<std::string> id;
    std::optional<std::string> contextID;
    std::optional<std::string> contentID;
    std::optional<std::string> cardID;
    std::optional<std::string> unlockID;
    std::optional<std::string> revisionID;
    friend bool operator==(const LessonLinkParameters&, const LessonLinkParameters&) = default;
};

// ---- Builders ----

// Returns `value` percent-encoded for use as a query value: every byte outside the URL query set,
// and "&", "=", "?", "#" and "+", is written as "%XX". Ids made of letters, digits, "-", "_", "."
// and "~" come back unchanged. Use it for every value appended to a link by hand.
[[nodiscard]] std::string percentEncodedQueryValue(std::string_view value);

// Returns scheme + "://" + the raw path of `type` ("vuriz://me" for `profile`).
[[nodiscard]] std::string link(LinkType type, std::string_view scheme);
// Returns scheme + "://" + `path`, the path unchanged.
[[nodiscard]] std::string link(std::string_view path, std::string_view scheme);
// Returns the course link with, for the values present and in this order, "id", "day", "lesson"
// and "source" query items (values percent-encoded); no "?" when none is present.
[[nodiscard]] std::string courseLink(const std::optional<std::string>& id, const std::optional<std::string>& day,
                                     const std::optional<std::string>& lesson, std::optional<CourseLinkSource> source,
                                     std::string_view scheme);
// Returns scheme + "://course/" + the raw text of `path`.
[[nodiscard]] std::string courseLink(CoursePath path, std::string_view scheme);
// Returns the streak link with, for the values present and in this order, "source" and "size".
[[nodiscard]] std::string streakWidgetLink(std::optional<StreakWidgetLinkSource> source,
                                           std::optional<StreakWidgetSize> size, std::string_view scheme);

// ---- Parsers ----

// Returns the components of a link path without scheme ("course/next-lesson?id=42"); none when the
// text has no type (empty, only "?" or only "/" before the first "?").
[[nodiscard]] std::optional<PathComponents> pathComponents(std::string_view linkPath);
// Returns the query items of `query` (text after "?"): pieces split at "&", each at "=", pieces
// without key and value skipped, later repeats win; keys and values are percent-decoded (kept as
// written when they do not decode), "+" stays "+". None for absent or empty text; the map may be empty.
[[nodiscard]] std::optional<QueryItems> queryItems(const std::optional<std::string>& query);
// Returns the link-type component of a whole link ("phone-vuriz" for "vuriz://phone-vuriz/x").
[[nodiscard]] std::string linkTypeComponent(std::string_view link);
// Returns the link type whose raw path equals the link-type component exactly, or none.
[[nodiscard]] std::optional<LinkType> linkType(std::string_view link);

// ---- Path readers (none for absent or empty lists) ----

// Returns the course path named by the first item.
[[nodiscard]] std::optional<CoursePath> coursePath(const std::optional<PathItems>& pathItems);
// Returns the tutor path named by the first item.
[[nodiscard]] std::optional<TutorPath> tutorPath(const std::optional<PathItems>& pathItems);
// Returns the challenge path named by the first item.
[[nodiscard]] std::optional<ChallengePath> challengePath(const std::optional<PathItems>& pathItems);
// Returns the assessment path named by the first item.
[[nodiscard]] std::optional<AppAssessmentPath> appAssessmentPath(const std::optional<PathItems>& pathItems);
// Returns the review path named by the first item.
[[nodiscard]] std::optional<ReviewPath> reviewPath(const std::optional<PathItems>& pathItems);
// Returns the settings navigation of a profile link ("settings", then "daily-reminder" or
// "notification" [+ "daily-reminder"]); none unless the first item is "settings".
[[nodiscard]] std::optional<ProfileNavigation> profileNavigation(const std::optional<PathItems>& pathItems);
// Returns whether the items are exactly "settings", "streak-import".
[[nodiscard]] bool isStreakImportPath(const std::optional<PathItems>& pathItems);

// ---- Query readers (none for an absent map; records of an empty map have every field absent) ----

[[nodiscard]] std::optional<CourseLinkParameters> courseParameters(const std::optional<QueryItems>& queryItems);
// Returns the "source" value as a case; none for an empty map, a missing key or an unknown value.
[[nodiscard]] std::optional<CourseLinkSource> courseLinkSource(const std::optional<QueryItems>& queryItems);
// Returns the value under "id".
[[nodiscard]] std::optional<std::string> tutorID(const std::optional<QueryItems>& queryItems);
[[nodiscard]] std::optional<TutorCommunityLinkParameters> tutorCommunityParameters(
    const std::optional<QueryItems>& queryItems);
// Returns the value under "unlock-id".
[[nodiscard]] std::optional<std::string> freeChatUnlockID(const std::optional<QueryItems>& queryItems);
// Returns the value under "categoryId".
[[nodiscard]] std::optional<std::string> tutorCategoryID(const std::optional<QueryItems>& queryItems);
// Returns the value under "field".
[[nodiscard]] std::optional<std::string> manageAccountField(const std::optional<QueryItems>& queryItems);
// Returns the value under "id" (possibly empty).
[[nodiscard]] std::optional<std::string> challengeID(const std::optional<QueryItems>& queryItems);
// Returns the value under "reportId".
[[nodiscard]] std::optional<std::string> assessmentReportID(const std::optional<QueryItems>& queryItems);
// Returns the value under "threadId".
[[nodiscard]] std::optional<std::string> chatThreadID(const std::optional<QueryItems>& queryItems);
[[nodiscard]] std::optional<LessonLinkParameters> lessonParameters(const std::optional<QueryItems>& queryItems);
// Returns the value under "outlineId"; none when it is empty.
[[nodiscard]] std::optional<std::string> outlineID(const std::optional<QueryItems>& queryItems);
// Returns the "source" value as a case, or none.
[[nodiscard]] std::optional<StreakWidgetLinkSource> streakWidgetLinkSource(const std::optional<QueryItems>& queryItems);
// Returns the "size" value as a case ("small", "medium"), or none.
[[nodiscard]] std::optional<StreakWidgetSize> streakWidgetSize(const std::optional<QueryItems>& queryItems);

}  // namespace AppLinkPaths::DeepLinkPath
