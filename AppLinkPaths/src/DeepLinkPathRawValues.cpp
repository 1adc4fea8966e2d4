// Raw texts of the link vocabulary.
#include "AppLinkPaths/DeepLinkPath.h"

namespace AppLinkPaths::DeepLinkPath {

namespace {

// Pairs an enumerator with its link text. The compiler does not check that every enumerator has a
// row, so adding one to an enum means adding its row here by hand.
template <typename E>
using Entry = Foundation::RawValueEntry<E>;

// Some texts differ from the enumerator names, such as "me" for profile and "current-course" for
// currentCourseNextLesson, so a text can't be derived from its name. "manageAccount" keeps its
// capital letter where others use hyphens, and lookups are exact about case. The texts of login
// and b2bAccess must stay lower case, because isSensitiveComponent lowers its input before
// comparing it with them.
constexpr Entry<LinkType> kLinkTypes[] = {
    {LinkType::course, "course"},
    {LinkType::tutor, "tutor"},
    {LinkType::challenges, "challenges"},
    {LinkType::review, "review"},
    {LinkType::practice, "practice"},
    {LinkType::phoneVuriz, "phone-vuriz"},
    {LinkType::profile, "me"},
    {LinkType::refer, "refer"},
    {LinkType::streak, "streak"},
    {LinkType::lesson, "lesson"},
    {LinkType::saved, "saved"},
    {LinkType::assessment, "assessment"},
    {LinkType::mistakes, "mistakes"},
    {LinkType::interests, "interests"},
    {LinkType::courseSelector, "course-selector"},
    {LinkType::chat, "chat"},
    {LinkType::currentCourseNextLesson, "current-course"},
    {LinkType::login, "login"},
    {LinkType::b2bAccess, "b2b-access"},
    {LinkType::manageAccount, "manageAccount"},
    {LinkType::wrapped, "wrapped"},
    {LinkType::sendLogs, "send-logs"},
    {LinkType::support, "support"},
};

constexpr Entry<CoursePath> kCoursePaths[] = {{CoursePath::nextLesson, "next-lesson"},
                                              {CoursePath::nextDay, "next-day"}};
constexpr Entry<ProfilePath> kProfilePaths[] = {{ProfilePath::settings, "settings"}};
// The first two texts are singular while their enumerators are plural. Links carry the text, so
// "notifications" would not be found.
constexpr Entry<SettingsPath> kSettingsPaths[] = {
    {SettingsPath::dailyReminders, "daily-reminder"},
    {SettingsPath::notifications, "notification"},
    {SettingsPath::streakImport, "streak-import"},
};
// Has the same text as the daily reminder row of SettingsPath but applies one level deeper:
// "settings/daily-reminder" uses the table above and "settings/notification/daily-reminder" uses
// this one.
constexpr Entry<SettingsNotificationsSubpath> kSettingsNotificationsSubpaths[] = {
    {SettingsNotificationsSubpath::dailyReminders, "daily-reminder"}};
// Matching is exact about case, so a path item "Report" finds no row.
constexpr Entry<AppAssessmentPath> kAppAssessmentPaths[] = {{AppAssessmentPath::report, "report"}};
constexpr Entry<ReviewPath> kReviewPaths[] = {{ReviewPath::launcher, "launcher"}};
// "freechat-create" has a single hyphen although the enumerator joins three words.
constexpr Entry<TutorPath> kTutorPaths[] = {
    {TutorPath::lesson, "lesson"},
    {TutorPath::summary, "summary"},
    {TutorPath::history, "history"},
    {TutorPath::community, "community"},
    {TutorPath::freeChatCreate, "freechat-create"},
    {TutorPath::category, "category"},
};
constexpr Entry<ChallengePath> kChallengePaths[] = {{ChallengePath::leagues, "leagues"}};

// courseLink writes these keys and courseParameters reads them, so changing a text affects both
// directions, as well as links that already exist elsewhere.
constexpr Entry<CourseQueryItems> kCourseQueryItems[] = {
    {CourseQueryItems::id, "id"},
    {CourseQueryItems::day, "day"},
    {CourseQueryItems::lesson, "lesson"},
    {CourseQueryItems::source, "source"},
};
// A source with any other text, such as "push", reads as absent.
constexpr Entry<CourseLinkSource> kCourseLinkSources[] = {{CourseLinkSource::widget, "widget"}};
// This key is camel case with a lower-case final "d", unlike the enumerator's "ID" and unlike the
// hyphenated lesson keys.
constexpr Entry<AppAssessmentQueryItem> kAppAssessmentQueryItems[] = {{AppAssessmentQueryItem::reportID, "reportId"}};
constexpr Entry<ManageAccountQueryItem> kManageAccountQueryItems[] = {{ManageAccountQueryItem::field, "field"}};
constexpr Entry<ChallengeQueryItems> kChallengeQueryItems[] = {{ChallengeQueryItems::id, "id"}};
// Camel case, like "reportId"; a hyphenated "thread-id" would not match.
constexpr Entry<ChatQueryItems> kChatQueryItems[] = {{ChatQueryItems::threadId, "threadId"}};
// Apart from the plain "id", these keys are hyphenated and lower case, so "contextId" would not
// match contextID.
constexpr Entry<LessonQueryItem> kLessonQueryItems[] = {
    {LessonQueryItem::id, "id"},
    {LessonQueryItem::contextID, "context-id"},
    {LessonQueryItem::contentID, "content-id"},
    {LessonQueryItem::cardID, "card-id"},
    {LessonQueryItem::unlockID, "unlock-id"},
    {LessonQueryItem::revisionID, "revision-id"},
};
// One key serves both mistakes and interests links.
constexpr Entry<MistakesAndInterestsQueryItem> kMistakesAndInterestsQueryItems[] = {
    {MistakesAndInterestsQueryItem::outlineId, "outlineId"}};
// The text "id" appears in several tables without clashing, because each lookup goes through the
// table of one enum type.
constexpr Entry<TutorQueryItem> kTutorQueryItems[] = {{TutorQueryItem::id, "id"}};
// "unlock-id" is spelled as in the lesson and free chat tables, so one query map can feed all
// three readers.
constexpr Entry<TutorCommunityQueryItem> kTutorCommunityQueryItems[] = {
    {TutorCommunityQueryItem::id, "id"},
    {TutorCommunityQueryItem::filter, "filter"},
    {TutorCommunityQueryItem::window, "window"},
    {TutorCommunityQueryItem::unlockID, "unlock-id"},
};
constexpr Entry<TutorFreeChatCreateQueryItem> kTutorFreeChatCreateQueryItems[] = {
    {TutorFreeChatCreateQueryItem::unlockID, "unlock-id"}};
// Camel case again, in contrast to the "unlock-id" key in the table before it.
constexpr Entry<TutorCategoryQueryItem> kTutorCategoryQueryItems[] = {
    {TutorCategoryQueryItem::categoryId, "categoryId"}};
// streakWidgetLink writes these keys in this same order, source before size, but takes each one by
// enumerator, so the row order here does not set the link's order.
constexpr Entry<StreakWidgetQueryItem> kStreakWidgetQueryItems[] = {{StreakWidgetQueryItem::source, "source"},
                                                                    {StreakWidgetQueryItem::size, "size"}};
constexpr Entry<StreakWidgetLinkSource> kStreakWidgetLinkSources[] = {{StreakWidgetLinkSource::widget, "widget"}};
// Only these two exact texts are read back: "Small" and "large" both give no size.
constexpr Entry<StreakWidgetSize> kStreakWidgetSizes[] = {{StreakWidgetSize::small, "small"},
                                                          {StreakWidgetSize::medium, "medium"}};

}  // namespace

// In this overload and those below, the argument's value is ignored and only its type selects the
// table. The span takes its length from the array, so a new row needs no change here. It stays
// valid for the whole run because the tables have static storage. A new enum needs both a table
// and an overload.
std::span<const Entry<LinkType>> rawValueTable(LinkType) { return kLinkTypes; }
std::span<const Entry<CoursePath>> rawValueTable(CoursePath) { return kCoursePaths; }
std::span<const Entry<ProfilePath>> rawValueTable(ProfilePath) { return kProfilePaths; }
std::span<const Entry<SettingsPath>> rawValueTable(SettingsPath) { return kSettingsPaths; }
std::span<const Entry<SettingsNotificationsSubpath>> rawValueTable(SettingsNotificationsSubpath) {
    return kSettingsNotificationsSubpaths;
}
std::span<const Entry<AppAssessmentPath>> rawValueTable(AppAssessmentPath) { return kAppAssessmentPaths; }
std::span<const Entry<ReviewPath>> rawValueTable(ReviewPath) { return kReviewPaths; }
std::span<const Entry<TutorPath>> rawValueTable(TutorPath) { return kTutorPaths; }
std::span<const Entry<ChallengePath>> rawValueTable(ChallengePath) { return kChallengePaths; }
std::span<const Entry<CourseQueryItems>> rawValueTable(CourseQueryItems) { return kCourseQueryItems; }
std::span<const Entry<CourseLinkSource>> rawValueTable(CourseLinkSource) { return kCourseLinkSources; }
std::span<const Entry<AppAssessmentQueryItem>> rawValueTable(AppAssessmentQueryItem) {
    return kAppAssessmentQueryItems;
}
std::span<const Entry<ManageAccountQueryItem>> rawValueTable(ManageAccountQueryItem) {
    return kManageAccountQueryItems;
}
std::span<const Entry<ChallengeQueryItems>> rawValueTable(ChallengeQueryItems) { return kChallengeQueryItems; }
std::span<const Entry<ChatQueryItems>> rawValueTable(ChatQueryItems) { return kChatQueryItems; }
std::span<const Entry<LessonQueryItem>> rawValueTable(LessonQueryItem) { return kLessonQueryItems; }
std::span<const Entry<MistakesAndInterestsQueryItem>> rawValueTable(MistakesAndInterestsQueryItem) {
    return kMistakesAndInterestsQueryItems;
}
std::span<const Entry<TutorQueryItem>> rawValueTable(TutorQueryItem) { return kTutorQueryItems; }
std::span<const Entry<TutorCommunityQueryItem>> rawValueTable(TutorCommunityQueryItem) {
    return kTutorCommunityQueryItems;
}
std::span<const Entry<TutorFreeChatCreateQueryItem>> rawValueTable(TutorFreeChatCreateQueryItem) {
    return kTutorFreeChatCreateQueryItems;
}
std::span<const Entry<TutorCategoryQueryItem>> rawValueTable(TutorCategoryQueryItem) {
    return kTutorCategoryQueryItems;
}
std::span<const Entry<StreakWidgetQueryItem>> rawValueTable(StreakWidgetQueryItem) { return kStreakWidgetQueryItems; }
std::span<const Entry<StreakWidgetLinkSource>> rawValueTable(StreakWidgetLinkSource) {
    return kStreakWidgetLinkSources;
}
std::span<const Entry<StreakWidgetSize>> rawValueTable(StreakWidgetSize) { return kStreakWidgetSizes; }

}  // namespace AppLinkPaths::DeepLinkPath
