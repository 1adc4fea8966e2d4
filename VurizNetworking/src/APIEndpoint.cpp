/*
 * Turns an endpoint value into the parts a request needs: path pieces, query items, a category and
 * a case name. The endpoint is a variant, and pathPieces(), category() and caseName() each visit
 * it and let overload resolution pick the free function for the alternative held. Plain endpoints
 * take their answers from plainEndpointInfo, while the valued ones have their own overloads here.
 * Paths are built as a list of pieces that records which text is fixed and which came from a
 * caller, and path() flattens that list. Endpoints with nested paths, such as chat or tutor,
 * delegate to a helper that the nested type's own pathComponent() also uses, so both spell the
 * words alike.
 */
#include "VurizNetworking/APIEndpoint.hpp"

#include <type_traits>

namespace VurizNetworking {

// The special members are defaulted here and not in the class body, so the code that copies, moves
// and destroys the variant is generated in this source file.
APIEndpoint::APIEndpoint(const APIEndpoint&) = default;
// A moved-from endpoint still holds the same alternative, but the strings inside it are in an
// unspecified state, so assign to it before reading its path again.
APIEndpoint::APIEndpoint(APIEndpoint&&) noexcept = default;
APIEndpoint& APIEndpoint::operator=(const APIEndpoint&) = default;
APIEndpoint& APIEndpoint::operator=(APIEndpoint&&) noexcept = default;
APIEndpoint::~APIEndpoint() = default;

// Compares the alternative held as well as its content, not the resulting path. LookupABID and
// AppAssessment with the same ID "7" both give the path "7", yet they are unequal because they are
// different alternatives.
bool operator==(const APIEndpoint& a, const APIEndpoint& b) { return a.storage_ == b.storage_; }

namespace {

using Pieces = std::vector<APIEndpoint::PathPiece>;

// Marks text as fixed by this code (flag false). The view is copied into a string, so a piece can
// outlive whatever the view pointed to.
APIEndpoint::PathPiece literal(std::string_view text) { return {std::string(text), false}; }
// Marks text as supplied through the endpoint (flag true). Using literal() for such text would
// give the same joined path but lose the distinction for users of pathPieces().
APIEndpoint::PathPiece value(const std::string& text) { return {text, true}; }

// Appends "/" and the value when present (an empty value still adds the "/").
void appendOptionalValue(Pieces& pieces, const std::optional<std::string>& text) {
    // An absent value adds neither the slash nor a piece, so the path ends at the word before it.
    if (!text) return;
    pieces.push_back(literal("/"));
    pieces.push_back(value(*text));
}

// Builds the part of a chat path after "chat/". It is shared by ChatPath::pathComponent(), which
// uses it as it is, and by the Chat overload of pieces(), which puts the prefix in front.
Pieces chatPieces(const ChatPath& path) {
    using Kind = ChatPath::Kind;
    // Only the group of kinds with an optional ID fills this list. The other cases return a list
    // of their own, so it is still empty if control reaches the end of the function.
    Pieces result;
    // There is no default label, so a compiler can warn when an enumerator is added without a
    // case.
    switch (path.kind()) {
        case Kind::thread:
        case Kind::agentTurn:
        case Kind::userTurn:
        case Kind::viewed: {
            // Chooses the word within the four kinds that share this branch. The last arm takes
            // whatever is left, so a kind added to these labels also needs its own test here or it
            // would come out as "viewed".
            const std::string_view word = path.kind() == Kind::thread      ? "thread"
                                          : path.kind() == Kind::agentTurn ? "agent-turn"
                                          : path.kind() == Kind::userTurn  ? "user-turn"
                                                                           : "viewed";
            result.push_back(literal(word));
            // With a first ID of "42" a thread becomes "thread/42", and without one it is just
            // "thread".
            appendOptionalValue(result, path.firstID());
            return result;
        }
        case Kind::saveMessage:
            // Always four pieces, because a missing ID becomes an empty value instead of being
            // dropped. IDs "t1" and "7" give "save-message/t1/item/7".
            return {literal("save-message/"), value(path.firstID().value_or("")), literal("/item/"),
                    value(path.itemID().value_or(""))};
        case Kind::suggestedResponses:
            // Unlike the thread group, the slash belongs to the fixed text here, so it stays in
            // the path even when there is no ID.
            return {literal("suggested-responses/"), value(path.firstID().value_or(""))};
        case Kind::history:
            return {literal("history")};
        case Kind::threads:
            return {literal("threads")};
        case Kind::suggestedActions:
            return {literal("suggested-actions")};
        case Kind::unread:
            return {literal("unread")};
        case Kind::savedMessages:
            return {literal("saved-messages")};
        case Kind::dynamicPlaceholders:
            // The path word differs from the enumerator's name, so neither can be derived from the
            // other.
            return {literal("entry-point-placeholders")};
        case Kind::personalizedLessons:
            return {literal("personalized-lessons")};
        case Kind::expression:
            // The slash inside the literal makes two path segments out of a single piece. The
            // number of pieces therefore says nothing about the number of segments.
            return {literal("dictionary/expression")};
        case Kind::dictionaryTurn:
            return {literal("dictionary/turn")};
    }
    // Reached only if the kind matches no case above. The empty list then leaves just the "chat/"
    // prefix in the full path.
    return result;
}

// Builds the part after "smart-review/". Only generateLesson carries a value; the other kinds are
// fixed words.
Pieces smartReviewPieces(const SmartReviewPath& path) {
    using Kind = SmartReviewPath::Kind;
    switch (path.kind()) {
        case Kind::generateLesson:
            // Shares its word with generateLessonInfo below, and the slash and ID tell them apart:
            // lesson "9" gives "generate-lesson/9", while the info kind gives "generate-lesson".
            return {literal("generate-lesson/"), value(path.lessonID().value_or(""))};
        case Kind::overview:
            return {literal("overview")};
        case Kind::launcher:
            return {literal("launcher")};
        case Kind::concepts:
            return {literal("concepts")};
        case Kind::generate:
            return {literal("generate")};
        case Kind::generateLessonInfo:
            return {literal("generate-lesson")};
        case Kind::progress:
            return {literal("progress")};
        case Kind::update:
            return {literal("update")};
        case Kind::earnedConcepts:
            return {literal("earned-concepts")};
    }
    return {};
}

// Builds the part after "free-talk/", for both the full endpoint path and
// FreeTalkPath::pathComponent().
Pieces freeTalkPieces(const FreeTalkPath& path) {
    using Kind = FreeTalkPath::Kind;
    switch (path.kind()) {
        case Kind::catalogCategoryPage:
            // A category page sits under the catalog home: ID "5" gives "home/5", and catalogHome
            // below gives plain "home". A missing ID leaves "home/" with the slash kept.
            return {literal("home/"), value(path.id().value_or(""))};
        case Kind::catalogHome:
            return {literal("home")};
        case Kind::lessonFavorite:
            return {literal("lesson/favorite")};
        case Kind::favorites:
            return {literal("favorites")};
    }
    return {};
}

// Builds the part after "ai-tutor/". A lesson carries an ID and annotate carries an action, while
// the other kinds are fixed words.
Pieces tutorPieces(const TutorPath& path) {
    using Kind = TutorPath::Kind;
    switch (path.kind()) {
        case Kind::lesson:
            return {literal("lesson/"), value(path.id().value_or(""))};
        case Kind::home:
            return {literal("home")};
        case Kind::quota:
            return {literal("quota")};
        case Kind::annotate:
            // The action is a literal and not a value because its text comes from an enum's raw
            // value, not from a caller's string. When no action is set, explain is used.
            return {literal("annotate/"),
                    literal(Foundation::rawValue(path.action().value_or(AnnotateAction::explain)))};
        case Kind::assessment:
            return {literal("assessment")};
        case Kind::generateImages:
            return {literal("generate-images")};
        case Kind::history:
            return {literal("history")};
    }
    return {};
}

// Concatenates the text in order and drops the fixed-or-value flag. Nothing is escaped and no
// separators are added, so every slash has to be present in the pieces already. Code that must
// treat values differently from fixed text needs the piece list itself.
std::string join(const Pieces& pieces) {
    std::string text;
    for (const auto& piece : pieces) text += piece.text;
    return text;
}

// Adds `prefix` before the pieces of a nested path.
Pieces prefixed(std::string_view prefix, Pieces rest) {
    // The prefix becomes a piece of its own at the front, and the flags of the nested pieces stay
    // as they were. A chat thread "42" ends up as "chat/", "thread", "/", "42".
    rest.insert(rest.begin(), literal(prefix));
    return rest;
}

// Plain endpoints have no values, so their path is at most one fixed piece taken from the table
// entry.
Pieces pieces(const PlainEndpoint& endpoint) {
    const std::string_view path = plainEndpointInfo(endpoint).path;
    // An empty path gives an empty list and not a list holding one empty piece, matching how
    // Survey and a StreakImport without a path report that they add nothing.
    if (path.empty()) return {};
    return {literal(path)};
}

// The cases whose path is fixed text with values in between.
Pieces pieces(const APIEndpoint::LookupABID& c) { return {value(c.abid)}; }
// The path is the bare ID with no word before it, the same shape as the lookup above. The category
// is what distinguishes the two.
Pieces pieces(const APIEndpoint::AppAssessment& c) { return {value(c.assessmentId)}; }
// The ID comes first and the fixed text follows, so assessment "12" gives "12/reset-failed-tasks".
Pieces pieces(const APIEndpoint::ResetAppAssessmentFailedTasks& c) {
    return {value(c.assessmentId), literal("/reset-failed-tasks")};
}
Pieces pieces(const APIEndpoint::RequestAppAssessmentReportReadyNotification& c) {
    return {value(c.assessmentId), literal("/request-report-ready-notification")};
}
// The three report endpoints use the report ID after "reports/", not the assessment ID used by the
// overloads above. Report "3" gives "reports/3/status".
Pieces pieces(const APIEndpoint::AppAssessmentReportStatus& c) {
    return {literal("reports/"), value(c.reportId), literal("/status")};
}
Pieces pieces(const APIEndpoint::AppAssessmentReport& c) { return {literal("reports/"), value(c.reportId)}; }
Pieces pieces(const APIEndpoint::AppAssessmentReportExplanation& c) {
    return {literal("reports/"), value(c.reportId), literal("/explanation")};
}
Pieces pieces(const APIEndpoint::Course& c) { return {literal("course/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::Summary& c) { return {literal("summary/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::CoursePersonalizedLessons& c) {
    return {literal("course/"), value(c.courseID), literal("/personalized-lessons-info")};
}
// The value is a course ID, even though the word before it names a level part.
Pieces pieces(const APIEndpoint::NextLevelPart& c) { return {literal("next-level-part/"), value(c.courseID)}; }
Pieces pieces(const APIEndpoint::ShowUnitRefresher& c) {
    return {literal("course/"), value(c.courseId), literal("/show-unit-refresher")};
}
Pieces pieces(const APIEndpoint::UnitRefresher& c) {
    return {literal("course/"), value(c.courseId), literal("/unit-refresher")};
}
Pieces pieces(const APIEndpoint::CourseSideQuests& c) {
    return {literal("course/"), value(c.courseID), literal("/side-quests")};
}
Pieces pieces(const APIEndpoint::CourseLessonActivity& c) {
    return {literal("course/"), value(c.courseID), literal("/activity")};
}
// The app ID held by this endpoint is left out of the path, and queryItems() sends it instead.
Pieces pieces(const APIEndpoint::IntercomMessengerToken&) { return {literal("messenger-token")}; }
Pieces pieces(const APIEndpoint::LessonInfo& c) { return {literal("lesson-info/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::Lesson& c) { return {literal("lesson/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::LessonActivity& c) { return {literal("lesson-activity/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::SavedLessonProgress& c) { return {literal("lesson-progress/"), value(c.lessonID)}; }
Pieces pieces(const APIEndpoint::PreLessonFlow& c) { return {literal("pre-lesson-flow/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::PersonalizedLessonInfo& c) {
    return {literal("personalized-lesson-info/"), value(c.id)};
}
Pieces pieces(const APIEndpoint::LessonLines& c) { return {literal("lesson-lines/"), value(c.contextID)}; }
Pieces pieces(const APIEndpoint::DeleteMistake& c) { return {literal("mistakes/"), value(c.outlineId)}; }
Pieces pieces(const APIEndpoint::DeleteInterest& c) { return {literal("interests/"), value(c.outlineId)}; }
// Session endpoints place the ID in the middle, so session "8" gives "sessions/8/end". The
// literals on both sides must bring their own slashes.
Pieces pieces(const APIEndpoint::PhoneVurizSessionEnd& c) {
    return {literal("sessions/"), value(c.sessionId), literal("/end")};
}
Pieces pieces(const APIEndpoint::PhoneVurizActivitySummary& c) {
    return {literal("activities/"), value(c.lessonActivityId), literal("/summary")};
}
Pieces pieces(const APIEndpoint::PhoneVurizSurvey& c) {
    return {literal("sessions/"), value(c.sessionId), literal("/survey")};
}
Pieces pieces(const APIEndpoint::PhoneVurizSurveyResult& c) {
    return {literal("sessions/"), value(c.sessionId), literal("/survey-result")};
}
// Adds no path at all. The survey's source type and ID travel as query items, and the category is
// the only other thing that identifies the request.
Pieces pieces(const APIEndpoint::Survey&) { return {}; }
Pieces pieces(const APIEndpoint::BetaLessonFeedback& c) {
    return {literal("beta-lesson-feedback/"), value(c.sessionId)};
}
Pieces pieces(const APIEndpoint::SaveWord& c) { return {literal("save-word/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::SavedItemDelete& c) { return {literal("saved-items/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::StreakDebugPreset& c) { return {literal("streak/debug-state/presets/"), value(c.id)}; }
Pieces pieces(const APIEndpoint::StreakCountdownCardToken& c) {
    return {literal("streak-countdown/cards/"), value(c.cardId), literal("/token")};
}
Pieces pieces(const APIEndpoint::TutorCommunityFavoritesItem& c) {
    return {literal("ai-tutor/community-favorite/"), value(c.id)};
}
// The camel case is part of the path text and differs from the hyphenated words used in most other
// literals.
Pieces pieces(const APIEndpoint::LearningLanguageSettings& c) {
    return {literal("settings/learningLanguage/"), value(c.learningLanguageId)};
}
// The signedIn flag does not change the path. It is read by the category overload, so the same
// word is used under two categories.
Pieces pieces(const APIEndpoint::Languages&) { return {literal("languages")}; }
Pieces pieces(const APIEndpoint::LearningLanguages&) { return {literal("learning-languages")}; }
Pieces pieces(const APIEndpoint::DeleteUnitPersonalization& c) {
    return {literal("unit-personalization/"), value(c.unitId)};
}
Pieces pieces(const APIEndpoint::DeleteDayPersonalization& c) {
    return {literal("day-personalization/"), value(c.dayId)};
}
Pieces pieces(const APIEndpoint::B2bAccessInvitationAcknowledge& c) {
    return {literal("access-invitations/"), value(c.invitationId), literal("/acknowledge")};
}
// The token format of the phone and email variants is not in the path; queryItems() adds it for
// both.
Pieces pieces(const APIEndpoint::PhoneVerifyCode&) { return {literal("phone/verify-code")}; }
Pieces pieces(const APIEndpoint::EmailVerifyCode&) { return {literal("email/verify-code")}; }
Pieces pieces(const APIEndpoint::CustomUnitApprove& c) {
    return {literal("custom-unit/approve/"), value(c.activityId)};
}
Pieces pieces(const APIEndpoint::CustomUnitRetryLesson& c) {
    return {literal("custom-unit/lesson/"), value(c.lessonId), literal("/retry")};
}
// The path says "regenerate-key-pattern" while the type and case name speak of an anchor phrase.
// Renaming one side must not be carried over to the other without thought, since the path and the
// case name are separate outputs.
Pieces pieces(const APIEndpoint::CustomUnitRegenerateAnchorPhrase& c) {
    return {literal("custom-unit/plan/"), value(c.activityId), literal("/regenerate-key-pattern")};
}
// The same prefix and value as the regenerate path above without its suffix: activity "4" gives
// "custom-unit/plan/4" here and "custom-unit/plan/4/regenerate-key-pattern" there.
Pieces pieces(const APIEndpoint::CustomUnitPlan& c) { return {literal("custom-unit/plan/"), value(c.activityId)}; }
Pieces pieces(const APIEndpoint::CustomUnitStatus& c) { return {literal("custom-unit/status/"), value(c.activityId)}; }
Pieces pieces(const APIEndpoint::CustomUnitDiscardActivity& c) {
    return {literal("custom-unit/activity/"), value(c.activityId)};
}
Pieces pieces(const APIEndpoint::CustomCourse& c) { return {literal("custom-unit/course/"), value(c.courseId)}; }
Pieces pieces(const APIEndpoint::ShowCustomUnitAppOpenModal&) { return {literal("custom-unit/show-app-open-modal")}; }

// The cases whose path holds a nested path or a choice.
Pieces pieces(const APIEndpoint::Chat& c) { return prefixed("chat/", chatPieces(c.path)); }
// The component comes from an enum through pathComponent(), so both pieces are fixed text and no
// caller value is involved.
Pieces pieces(const APIEndpoint::Settings& c) { return {literal("settings/"), literal(pathComponent(c.path))}; }
// Notification paths are spelled out here and do not go through SettingsPath, although they share
// the "settings/" beginning. The flag only decides whether "/all" is appended.
Pieces pieces(const APIEndpoint::NotificationSettings& c) {
    return {literal(c.all ? "settings/notifications/all" : "settings/notifications")};
}
Pieces pieces(const APIEndpoint::Onboarding& c) { return {literal("onboarding/"), literal(pathComponent(c.path))}; }
// The word is optional: "hello" gives "pronunciation/hello", and no word gives "pronunciation".
// The word is a value piece, the rest is fixed.
Pieces pieces(const APIEndpoint::Pronunciation& c) {
    Pieces result{literal("pronunciation")};
    appendOptionalValue(result, c.word);
    return result;
}
Pieces pieces(const APIEndpoint::SmartReview& c) { return prefixed("smart-review/", smartReviewPieces(c.path)); }
// The nested path is optional, and without it no piece is produced. No prefix is added either, so
// the component stands alone, as in "confirm".
Pieces pieces(const APIEndpoint::StreakImport& c) {
    if (!c.path) return {};
    return {literal(pathComponent(*c.path))};
}
Pieces pieces(const APIEndpoint::FreeTalk& c) { return prefixed("free-talk/", freeTalkPieces(c.path)); }
Pieces pieces(const APIEndpoint::Tutor& c) { return prefixed("ai-tutor/", tutorPieces(c.path)); }
Pieces pieces(const APIEndpoint::TutorCommunityFavorites& c) {
    // The list choice is the collection itself and has no suffix. Other choices append their raw
    // value after a slash.
    if (c.path == TutorCommunityFavoritesPath::list) return {literal("ai-tutor/community-favorites")};
    return {literal("ai-tutor/community-favorites/"), literal(Foundation::rawValue(c.path))};
}

// These overloads must stay above APIEndpoint::category(), whose qualified call finds only
// functions declared before it.
APICategory category(const PlainEndpoint& endpoint) { return plainEndpointInfo(endpoint).category; }
APICategory category(const APIEndpoint::LookupABID&) { return APICategory::abid; }
APICategory category(const APIEndpoint::AppAssessment&) { return APICategory::standaloneAssessments; }
APICategory category(const APIEndpoint::ResetAppAssessmentFailedTasks&) { return APICategory::standaloneAssessments; }
APICategory category(const APIEndpoint::RequestAppAssessmentReportReadyNotification&) {
    return APICategory::standaloneAssessments;
}
APICategory category(const APIEndpoint::AppAssessmentReportStatus&) { return APICategory::standaloneAssessments; }
APICategory category(const APIEndpoint::AppAssessmentReport&) { return APICategory::standaloneAssessments; }
APICategory category(const APIEndpoint::AppAssessmentReportExplanation&) { return APICategory::standaloneAssessments; }
APICategory category(const APIEndpoint::Chat&) { return APICategory::users; }
APICategory category(const APIEndpoint::Course&) { return APICategory::users; }
APICategory category(const APIEndpoint::Summary&) { return APICategory::users; }
APICategory category(const APIEndpoint::CoursePersonalizedLessons&) { return APICategory::users; }
APICategory category(const APIEndpoint::NextLevelPart&) { return APICategory::users; }
APICategory category(const APIEndpoint::ShowUnitRefresher&) { return APICategory::users; }
APICategory category(const APIEndpoint::UnitRefresher&) { return APICategory::users; }
APICategory category(const APIEndpoint::CourseSideQuests&) { return APICategory::users; }
APICategory category(const APIEndpoint::CourseLessonActivity&) { return APICategory::users; }
APICategory category(const APIEndpoint::IntercomMessengerToken&) { return APICategory::intercom; }
APICategory category(const APIEndpoint::LessonInfo&) { return APICategory::users; }
// Differs from the neighbouring lesson endpoints, which belong to users, so do not assume that one
// lesson category covers them.
APICategory category(const APIEndpoint::Lesson&) { return APICategory::util; }
APICategory category(const APIEndpoint::LessonActivity&) { return APICategory::users; }
APICategory category(const APIEndpoint::SavedLessonProgress&) { return APICategory::users; }
APICategory category(const APIEndpoint::PreLessonFlow&) { return APICategory::users; }
APICategory category(const APIEndpoint::PersonalizedLessonInfo&) { return APICategory::users; }
APICategory category(const APIEndpoint::LessonLines&) { return APICategory::users; }
APICategory category(const APIEndpoint::Settings&) { return APICategory::users; }
APICategory category(const APIEndpoint::DeleteMistake&) { return APICategory::users; }
APICategory category(const APIEndpoint::DeleteInterest&) { return APICategory::users; }
APICategory category(const APIEndpoint::NotificationSettings&) { return APICategory::users; }
APICategory category(const APIEndpoint::Pronunciation&) { return APICategory::users; }
APICategory category(const APIEndpoint::SmartReview&) { return APICategory::users; }
APICategory category(const APIEndpoint::PhoneVurizSessionEnd&) { return APICategory::phoneVuriz; }
APICategory category(const APIEndpoint::PhoneVurizActivitySummary&) { return APICategory::phoneVuriz; }
APICategory category(const APIEndpoint::PhoneVurizSurvey&) { return APICategory::phoneVuriz; }
APICategory category(const APIEndpoint::PhoneVurizSurveyResult&) { return APICategory::phoneVuriz; }
APICategory category(const APIEndpoint::Survey&) { return APICategory::surveys; }
APICategory category(const APIEndpoint::BetaLessonFeedback&) { return APICategory::surveys; }
APICategory category(const APIEndpoint::SaveWord&) { return APICategory::users; }
APICategory category(const APIEndpoint::SavedItemDelete&) { return APICategory::users; }
APICategory category(const APIEndpoint::StreakDebugPreset&) { return APICategory::users; }
APICategory category(const APIEndpoint::StreakCountdownCardToken&) { return APICategory::users; }
APICategory category(const APIEndpoint::StreakImport&) { return APICategory::streakImport; }
APICategory category(const APIEndpoint::FreeTalk&) { return APICategory::users; }
APICategory category(const APIEndpoint::Tutor&) { return APICategory::users; }
APICategory category(const APIEndpoint::TutorCommunityFavorites&) { return APICategory::users; }
APICategory category(const APIEndpoint::TutorCommunityFavoritesItem&) { return APICategory::users; }
APICategory category(const APIEndpoint::LearningLanguageSettings&) { return APICategory::users; }
APICategory category(const APIEndpoint::DeleteUnitPersonalization&) { return APICategory::users; }
APICategory category(const APIEndpoint::DeleteDayPersonalization&) { return APICategory::users; }
APICategory category(const APIEndpoint::B2bAccessInvitationAcknowledge&) { return APICategory::partners; }
APICategory category(const APIEndpoint::PhoneVerifyCode&) { return APICategory::auth; }
APICategory category(const APIEndpoint::EmailVerifyCode&) { return APICategory::auth; }
APICategory category(const APIEndpoint::CustomUnitApprove&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomUnitRetryLesson&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomUnitRegenerateAnchorPhrase&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomUnitPlan&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomUnitStatus&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomUnitDiscardActivity&) { return APICategory::users; }
APICategory category(const APIEndpoint::CustomCourse&) { return APICategory::users; }
APICategory category(const APIEndpoint::ShowCustomUnitAppOpenModal&) { return APICategory::users; }
// The category depends on the nested choice: summary belongs to users, and the other onboarding
// paths belong to util. The path keeps the "onboarding/" prefix in both cases.
APICategory category(const APIEndpoint::Onboarding& c) {
    return c.path == OnboardingPath::summary ? APICategory::users : APICategory::util;
}
// Signing in moves the request from util to users while the path stays "languages".
// LearningLanguages below follows the same rule.
APICategory category(const APIEndpoint::Languages& c) { return c.signedIn ? APICategory::users : APICategory::util; }
APICategory category(const APIEndpoint::LearningLanguages& c) {
    return c.signedIn ? APICategory::users : APICategory::util;
}

// For plain endpoints the name comes from the same table entry as the path and category, so those
// three change together.
std::string_view caseName(const PlainEndpoint& endpoint) { return plainEndpointInfo(endpoint).caseName; }
// The valued cases return string literals, so the views stay valid for the life of the program.
// The name reflects the alternative only and does not reveal IDs or flags.
std::string_view caseName(const APIEndpoint::LookupABID&) { return "lookupABID"; }
std::string_view caseName(const APIEndpoint::AppAssessment&) { return "appAssessment"; }
std::string_view caseName(const APIEndpoint::ResetAppAssessmentFailedTasks&) { return "resetAppAssessmentFailedTasks"; }
std::string_view caseName(const APIEndpoint::RequestAppAssessmentReportReadyNotification&) {
    return "requestAppAssessmentReportReadyNotification";
}
std::string_view caseName(const APIEndpoint::AppAssessmentReportStatus&) { return "appAssessmentReportStatus"; }
std::string_view caseName(const APIEndpoint::AppAssessmentReport&) { return "appAssessmentReport"; }
std::string_view caseName(const APIEndpoint::AppAssessmentReportExplanation&) {
    return "appAssessmentReportExplanation";
}
// Nested kinds are not reflected: a thread and a saved message are both "chat". Use the path or
// the pieces to tell them apart.
std::string_view caseName(const APIEndpoint::Chat&) { return "chat"; }
std::string_view caseName(const APIEndpoint::Course&) { return "course"; }
std::string_view caseName(const APIEndpoint::Summary&) { return "summary"; }
std::string_view caseName(const APIEndpoint::CoursePersonalizedLessons&) { return "coursePersonalizedLessons"; }
std::string_view caseName(const APIEndpoint::NextLevelPart&) { return "nextLevelPart"; }
std::string_view caseName(const APIEndpoint::ShowUnitRefresher&) { return "showUnitRefresher"; }
std::string_view caseName(const APIEndpoint::UnitRefresher&) { return "unitRefresher"; }
std::string_view caseName(const APIEndpoint::CourseSideQuests&) { return "courseSideQuests"; }
std::string_view caseName(const APIEndpoint::CourseLessonActivity&) { return "courseLessonActivity"; }
std::string_view caseName(const APIEndpoint::IntercomMessengerToken&) { return "intercomMessengerToken"; }
std::string_view caseName(const APIEndpoint::LessonInfo&) { return "lessonInfo"; }
std::string_view caseName(const APIEndpoint::Lesson&) { return "lesson"; }
std::string_view caseName(const APIEndpoint::LessonActivity&) { return "lessonActivity"; }
std::string_view caseName(const APIEndpoint::SavedLessonProgress&) { return "savedLessonProgress"; }
std::string_view caseName(const APIEndpoint::PreLessonFlow&) { return "preLessonFlow"; }
std::string_view caseName(const APIEndpoint::PersonalizedLessonInfo&) { return "personalizedLessonInfo"; }
std::string_view caseName(const APIEndpoint::LessonLines&) { return "lessonLines"; }
std::string_view caseName(const APIEndpoint::Settings&) { return "settings"; }
std::string_view caseName(const APIEndpoint::DeleteMistake&) { return "deleteMistake"; }
std::string_view caseName(const APIEndpoint::DeleteInterest&) { return "deleteInterest"; }
std::string_view caseName(const APIEndpoint::NotificationSettings&) { return "notificationSettings"; }
std::string_view caseName(const APIEndpoint::Onboarding&) { return "onboarding"; }
std::string_view caseName(const APIEndpoint::Pronunciation&) { return "pronunciation"; }
std::string_view caseName(const APIEndpoint::SmartReview&) { return "smartReview"; }
std::string_view caseName(const APIEndpoint::PhoneVurizSessionEnd&) { return "phoneVurizSessionEnd"; }
std::string_view caseName(const APIEndpoint::PhoneVurizActivitySummary&) { return "phoneVurizActivitySummary"; }
std::string_view caseName(const APIEndpoint::PhoneVurizSurvey&) { return "phoneVurizSurvey"; }
std::string_view caseName(const APIEndpoint::PhoneVurizSurveyResult&) { return "phoneVurizSurveyResult"; }
std::string_view caseName(const APIEndpoint::Survey&) { return "survey"; }
std::string_view caseName(const APIEndpoint::BetaLessonFeedback&) { return "betaLessonFeedback"; }
std::string_view caseName(const APIEndpoint::SaveWord&) { return "saveWord"; }
std::string_view caseName(const APIEndpoint::SavedItemDelete&) { return "savedItemDelete"; }
std::string_view caseName(const APIEndpoint::StreakDebugPreset&) { return "streakDebugPreset"; }
std::string_view caseName(const APIEndpoint::StreakCountdownCardToken&) { return "streakCountdownCardToken"; }
std::string_view caseName(const APIEndpoint::StreakImport&) { return "streakImport"; }
std::string_view caseName(const APIEndpoint::FreeTalk&) { return "freeTalk"; }
std::string_view caseName(const APIEndpoint::Tutor&) { return "tutor"; }
std::string_view caseName(const APIEndpoint::TutorCommunityFavorites&) { return "tutorCommunityFavorites"; }
std::string_view caseName(const APIEndpoint::TutorCommunityFavoritesItem&) { return "tutorCommunityFavoritesItem"; }
std::string_view caseName(const APIEndpoint::LearningLanguageSettings&) { return "learningLanguageSettings"; }
std::string_view caseName(const APIEndpoint::Languages&) { return "languages"; }
std::string_view caseName(const APIEndpoint::LearningLanguages&) { return "learningLanguages"; }
std::string_view caseName(const APIEndpoint::DeleteUnitPersonalization&) { return "deleteUnitPersonalization"; }
std::string_view caseName(const APIEndpoint::DeleteDayPersonalization&) { return "deleteDayPersonalization"; }
std::string_view caseName(const APIEndpoint::B2bAccessInvitationAcknowledge&) {
    return "b2bAccessInvitationAcknowledge";
}
std::string_view caseName(const APIEndpoint::PhoneVerifyCode&) { return "phoneVerifyCode"; }
std::string_view caseName(const APIEndpoint::EmailVerifyCode&) { return "emailVerifyCode"; }
std::string_view caseName(const APIEndpoint::CustomUnitApprove&) { return "customUnitApprove"; }
std::string_view caseName(const APIEndpoint::CustomUnitRetryLesson&) { return "customUnitRetryLesson"; }
std::string_view caseName(const APIEndpoint::CustomUnitRegenerateAnchorPhrase&) {
    return "customUnitRegenerateAnchorPhrase";
}
std::string_view caseName(const APIEndpoint::CustomUnitPlan&) { return "customUnitPlan"; }
std::string_view caseName(const APIEndpoint::CustomUnitStatus&) { return "customUnitStatus"; }
std::string_view caseName(const APIEndpoint::CustomUnitDiscardActivity&) { return "customUnitDiscardActivity"; }
std::string_view caseName(const APIEndpoint::CustomCourse&) { return "customCourse"; }
std::string_view caseName(const APIEndpoint::ShowCustomUnitAppOpenModal&) { return "showCustomUnitAppOpenModal"; }

}  // namespace

// Converts the choice to the word placed after "onboarding/". It returns text without slashes,
// since the caller supplies the prefix.
std::string_view pathComponent(OnboardingPath path) {
    switch (path) {
        case OnboardingPath::agentTurn:
            return "agent-turn";
        case OnboardingPath::fallbackQuestions:
            return "fallback-questions";
        case OnboardingPath::curriculum:
            return "curriculum";
        case OnboardingPath::summary:
            return "summary";
        case OnboardingPath::storybook:
            return "storybook";
    }
    // Reached only by a value outside the listed enumerators, in which case the caller's path ends
    // at its prefix.
    return "";
}

std::string_view pathComponent(SettingsPath path) {
    switch (path) {
        case SettingsPath::leagues:
            return "leagues";
        case SettingsPath::beta:
            // The word is longer than the enumerator name, so this mapping has to be kept by hand.
            return "beta-features";
        case SettingsPath::articleLesson:
            return "articleLesson";
    }
    return "";
}

std::string_view pathComponent(StreakImportPath path) {
    // Only extractions is tested for, so every other value yields "confirm". An added enumerator
    // would need its own branch to get a different word.
    return path == StreakImportPath::extractions ? "extractions" : "confirm";
}

// These four members return the nested part without the endpoint's prefix: a chat thread "42"
// gives "thread/42" here, but "chat/thread/42" from APIEndpoint::path().
std::string FreeTalkPath::pathComponent() const { return join(freeTalkPieces(*this)); }
std::string TutorPath::pathComponent() const { return join(tutorPieces(*this)); }
std::string ChatPath::pathComponent() const { return join(chatPieces(*this)); }
std::string SmartReviewPath::pathComponent() const { return join(smartReviewPieces(*this)); }

std::vector<APIEndpoint::PathPiece> APIEndpoint::pathPieces() const {
    // The generic lambda is instantiated once for each alternative, so every alternative needs a
    // matching pieces() overload or the build fails. The overloads sit in this file's unnamed
    // namespace and must be declared above this point.
    return std::visit([](const auto& c) { return pieces(c); }, storage_);
}

std::string APIEndpoint::path() const { return join(pathPieces()); }

std::vector<Foundation::URLQueryItem> APIEndpoint::queryItems() const {
    // The endpoint holds one alternative at a time, so at most one of these checks succeeds and
    // their order does not affect the result.
    if (const auto* c = as<IntercomMessengerToken>()) return {{"intercomAppId", c->intercomAppId}};
    // Both items are sent even if a string is empty, with the type placed before the ID.
    if (const auto* c = as<Survey>()) return {{"sourceType", c->sourceType}, {"sourceId", c->sourceId}};
    if (const auto* c = as<PhoneVerifyCode>()) {
        // The raw value is turned into an owned string because the query item is returned to the
        // caller along with its text.
        return {{"tokenFormat", std::string(Foundation::rawValue(c->tokenFormat))}};
    }
    if (const auto* c = as<EmailVerifyCode>()) {
        return {{"tokenFormat", std::string(Foundation::rawValue(c->tokenFormat))}};
    }
    if (const auto* c = as<ShowCustomUnitAppOpenModal>()) return {{"languagePairId", c->languagePairId}};
    // Endpoints without query data end here, which means an alternative added to the variant
    // compiles without a check above and simply sends no items. Nothing forces this function to be
    // updated, unlike the visited ones.
    return {};
}

APICategory APIEndpoint::category() const {
    // The namespace qualifier is required: inside this member function the plain name category
    // would find the member itself and hide the free overloads. The same holds for caseName()
    // below.
    return std::visit([](const auto& c) { return VurizNetworking::category(c); }, storage_);
}

std::string_view APIEndpoint::caseName() const {
    return std::visit([](const auto& c) { return VurizNetworking::caseName(c); }, storage_);
}

std::optional<PlainEndpoint> APIEndpoint::asPlain() const {
    // The one stands for PlainEndpoint and the rest are the valued cases. Adding or removing an
    // alternative without adjusting valuedCaseCount stops the build here.
    static_assert(std::variant_size_v<Storage> == 1 + valuedCaseCount);
    // get_if yields null when a valued case is held, so callers get a copy of the plain endpoint
    // or an empty optional, and no exception is thrown for the wrong alternative.
    if (const auto* plain = std::get_if<PlainEndpoint>(&storage_)) return *plain;
    return std::nullopt;
}

}  // namespace VurizNetworking
