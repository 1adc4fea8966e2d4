// APIEndpoint: the closed catalogue of back-end operations the API client can address.
//
// An endpoint decides the category, the relative path and the query items of its URL; the caller
// chooses the HTTP method, the version and the body. 142 cases carry no value (`PlainEndpoint`,
// generated from data/endpoints.tsv, with a static factory each: `APIEndpoint::streak()`); 62 carry
// values (a struct each, below, made by the factory of the case's name). `path()` inserts values
// verbatim, for display and comparison; URLs are built by `APIURLBuilder`, which places every value
// as exactly one path segment. Endpoints compare by case and values. Plain values; thread-safe.
//
//   APIEndpoint::lesson("a b").path();        // "lesson/a b"
//   APIEndpoint::chat(ChatPath::thread(std::nullopt)).category();   // APICategory::users
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Foundation/URLComponents.h"
#include "VurizNetworking/APICategory.hpp"
#include "VurizNetworking/APIEndpointPaths.hpp"
#include "VurizNetworking/PlainEndpoint.hpp"

namespace VurizNetworking {

// Holds one case at a time in storage_, a variant of 63 alternatives: PlainEndpoint and the 62
// structs. A factory builds its struct and hands it to the private constructor; as(), is() and
// visit() then go by the alternative held. For example, survey("lesson", "42") stores
// Survey{"lesson", "42"}, and as<Survey>() points to it while as<Lesson>() is null. A new case
// with values needs a struct, a factory, an entry in Storage and a higher valuedCaseCount, besides
// its handling in the members defined out of line.
class APIEndpoint {
public:
    using FreeTalkPath = VurizNetworking::FreeTalkPath;
    using TutorPath = VurizNetworking::TutorPath;
    using ChatPath = VurizNetworking::ChatPath;
    using SmartReviewPath = VurizNetworking::SmartReviewPath;
    using TutorCommunityFavoritesPath = VurizNetworking::TutorCommunityFavoritesPath;
    using OnboardingPath = VurizNetworking::OnboardingPath;
    using SettingsPath = VurizNetworking::SettingsPath;
    using StreakImportPath = VurizNetworking::StreakImportPath;
    using FallbackImageType = VurizNetworking::FallbackImageType;

    // The cases with values, one struct each, named as the case.
    struct LookupABID {
        // Kept as given: neither the struct nor its factory rejects empty or malformed text, so
        // the caller has to supply a usable value. The same holds for the other string fields
        // below.
        std::string abid;
        // The defaulted comparison goes member by member. std::variant can be compared only if
        // each of its alternatives can, so a new struct without this line would leave Storage
        // without a usable ==.
        friend bool operator==(const LookupABID&, const LookupABID&) = default;
    };
    struct AppAssessment {
        std::string assessmentId;
        friend bool operator==(const AppAssessment&, const AppAssessment&) = default;
    };
    // Has the same field as AppAssessment and is still a different endpoint, because the type
    // tells the cases apart: appAssessment("7") and resetAppAssessmentFailedTasks("7") are unequal
    // although both hold "7".
    struct ResetAppAssessmentFailedTasks {
        std::string assessmentId;
        friend bool operator==(const ResetAppAssessmentFailedTasks&, const ResetAppAssessmentFailedTasks&) = default;
    };
    struct RequestAppAssessmentReportReadyNotification {
        std::string assessmentId;
        friend bool operator==(const RequestAppAssessmentReportReadyNotification&,
                               const RequestAppAssessmentReportReadyNotification&) = default;
    };
    struct AppAssessmentReportStatus {
        // The three report structs are keyed by a report id, the ones above by an assessment id.
        // Both are plain strings, so the compiler does not notice when one is passed for the
        // other.
        std::string reportId;
        friend bool operator==(const AppAssessmentReportStatus&, const AppAssessmentReportStatus&) = default;
    };
    struct AppAssessmentReport {
        std::string reportId;
        friend bool operator==(const AppAssessmentReport&, const AppAssessmentReport&) = default;
    };
    struct AppAssessmentReportExplanation {
        std::string reportId;
        friend bool operator==(const AppAssessmentReportExplanation&, const AppAssessmentReportExplanation&) = default;
    };
    struct Chat {
        // The particular chat operation is nested in this value. is<Chat>() is therefore true for
        // all of them, and code that needs to tell them apart has to look into path.
        ChatPath path;
        friend bool operator==(const Chat&, const Chat&) = default;
    };
    struct Course {
        std::string id;
        friend bool operator==(const Course&, const Course&) = default;
    };
    struct Summary {
        std::string id;
        friend bool operator==(const Summary&, const Summary&) = default;
    };
    struct CoursePersonalizedLessons {
        // Spelled courseID here and courseId in ShowUnitRefresher and UnitRefresher. These are
        // different member names, so a generic visitor that reads one spelling does not compile
        // for structs with the other.
        std::string courseID;
        friend bool operator==(const CoursePersonalizedLessons&, const CoursePersonalizedLessons&) = default;
    };
    struct NextLevelPart {
        std::string courseID;
        friend bool operator==(const NextLevelPart&, const NextLevelPart&) = default;
    };
    struct ShowUnitRefresher {
        std::string courseId;
        friend bool operator==(const ShowUnitRefresher&, const ShowUnitRefresher&) = default;
    };
    struct UnitRefresher {
        std::string courseId;
        friend bool operator==(const UnitRefresher&, const UnitRefresher&) = default;
    };
    struct CourseSideQuests {
        std::string courseID;
        friend bool operator==(const CourseSideQuests&, const CourseSideQuests&) = default;
    };
    struct CourseLessonActivity {
        std::string courseID;
        friend bool operator==(const CourseLessonActivity&, const CourseLessonActivity&) = default;
    };
    // path() alone does not describe this endpoint in full: it is among the cases with query
    // items, so a request needs queryItems() too.
    struct IntercomMessengerToken {
        std::string intercomAppId;
        friend bool operator==(const IntercomMessengerToken&, const IntercomMessengerToken&) = default;
    };
    // LessonInfo, Lesson, LessonActivity, PreLessonFlow and PersonalizedLessonInfo have the same
    // layout but do not convert into one another. is<Lesson>() is false for the other four, even
    // when they hold the same id.
    struct LessonInfo {
        std::string id;
        friend bool operator==(const LessonInfo&, const LessonInfo&) = default;
    };
    struct Lesson {
        std::string id;
        friend bool operator==(const Lesson&, const Lesson&) = default;
    };
    struct LessonActivity {
        std::string id;
        friend bool operator==(const LessonActivity&, const LessonActivity&) = default;
    };
    struct SavedLessonProgress {
        std::string lessonID;
        friend bool operator==(const SavedLessonProgress&, const SavedLessonProgress&) = default;
    };
    struct PreLessonFlow {
        std::string id;
        friend bool operator==(const PreLessonFlow&, const PreLessonFlow&) = default;
    };
    struct PersonalizedLessonInfo {
        std::string id;
        friend bool operator==(const PersonalizedLessonInfo&, const PersonalizedLessonInfo&) = default;
    };
    struct LessonLines {
        std::string contextID;
        friend bool operator==(const LessonLines&, const LessonLines&) = default;
    };
    struct Settings {
        SettingsPath path;
        // Relies on SettingsPath having its own ==. If that were removed, this defaulted operator
        // would become deleted, and the error would show up only where endpoints are compared. The
        // other structs that wrap a path type depend on theirs in the same way.
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    // Despite the name, the struct records only what is addressed. The HTTP method remains the
    // caller's choice, here and in the other Delete cases.
    struct DeleteMistake {
        std::string outlineId;
        friend bool operator==(const DeleteMistake&, const DeleteMistake&) = default;
    };
    struct DeleteInterest {
        std::string outlineId;
        friend bool operator==(const DeleteInterest&, const DeleteInterest&) = default;
    };
    struct NotificationSettings {
        // Has no default initializer, so a NotificationSettings declared without braces would hold
        // an indeterminate value. The factory avoids this by always passing one.
        bool all;
        friend bool operator==(const NotificationSettings&, const NotificationSettings&) = default;
    };
    struct Onboarding {
        OnboardingPath path;
        friend bool operator==(const Onboarding&, const Onboarding&) = default;
    };
    struct Pronunciation {
        // No word and an empty word are different values: pronunciation(std::nullopt) and
        // pronunciation("") compare unequal. Visitors have to test the optional before they read
        // it.
        std::optional<std::string> word;
        friend bool operator==(const Pronunciation&, const Pronunciation&) = default;
    };
    struct SmartReview {
        SmartReviewPath path;
        friend bool operator==(const SmartReview&, const SmartReview&) = default;
    };
    struct PhoneVurizSessionEnd {
        std::string sessionId;
        friend bool operator==(const PhoneVurizSessionEnd&, const PhoneVurizSessionEnd&) = default;
    };
    struct PhoneVurizActivitySummary {
        std::string lessonActivityId;
        friend bool operator==(const PhoneVurizActivitySummary&, const PhoneVurizActivitySummary&) = default;
    };
    struct PhoneVurizSurvey {
        std::string sessionId;
        friend bool operator==(const PhoneVurizSurvey&, const PhoneVurizSurvey&) = default;
    };
    struct PhoneVurizSurveyResult {
        std::string sessionId;
        friend bool operator==(const PhoneVurizSurveyResult&, const PhoneVurizSurveyResult&) = default;
    };
    // Both fields take part in equality: the same sourceId under two source types gives two
    // different endpoints.
    struct Survey {
        std::string sourceType;
        std::string sourceId;
        friend bool operator==(const Survey&, const Survey&) = default;
    };
    struct BetaLessonFeedback {
        std::string sessionId;
        friend bool operator==(const BetaLessonFeedback&, const BetaLessonFeedback&) = default;
    };
    struct SaveWord {
        std::string id;
        friend bool operator==(const SaveWord&, const SaveWord&) = default;
    };
    struct SavedItemDelete {
        std::string id;
        friend bool operator==(const SavedItemDelete&, const SavedItemDelete&) = default;
    };
    struct StreakDebugPreset {
        std::string id;
        friend bool operator==(const StreakDebugPreset&, const StreakDebugPreset&) = default;
    };
    struct StreakCountdownCardToken {
        std::string cardId;
        friend bool operator==(const StreakCountdownCardToken&, const StreakCountdownCardToken&) = default;
    };
    struct StreakImport {
        // Unlike in the other structs that wrap a path type, the path may be absent here, so check
        // it before dereferencing. Two StreakImport values that both lack a path are equal.
        std::optional<StreakImportPath> path;
        friend bool operator==(const StreakImport&, const StreakImport&) = default;
    };
    struct FreeTalk {
        FreeTalkPath path;
        friend bool operator==(const FreeTalk&, const FreeTalk&) = default;
    };
    struct Tutor {
        TutorPath path;
        friend bool operator==(const Tutor&, const Tutor&) = default;
    };
    struct TutorCommunityFavorites {
        TutorCommunityFavoritesPath path;
        friend bool operator==(const TutorCommunityFavorites&, const TutorCommunityFavorites&) = default;
    };
    // A separate case from TutorCommunityFavorites, not one of its paths:
    // is<TutorCommunityFavorites>() is false for an item, so code that handles both has to ask for
    // each.
    struct TutorCommunityFavoritesItem {
        std::string id;
        friend bool operator==(const TutorCommunityFavoritesItem&, const TutorCommunityFavoritesItem&) = default;
    };
    struct LearningLanguageSettings {
        std::string learningLanguageId;
        friend bool operator==(const LearningLanguageSettings&, const LearningLanguageSettings&) = default;
    };
    struct Languages {
        // Part of the endpoint's identity: languages(true) and languages(false) are unequal. The
        // value is fixed when the endpoint is made, so a kept endpoint does not follow a later
        // sign-in or sign-out. LearningLanguages works the same way.
        bool signedIn;
        friend bool operator==(const Languages&, const Languages&) = default;
    };
    struct LearningLanguages {
        bool signedIn;
        friend bool operator==(const LearningLanguages&, const LearningLanguages&) = default;
    };
    struct DeleteUnitPersonalization {
        std::string unitId;
        friend bool operator==(const DeleteUnitPersonalization&, const DeleteUnitPersonalization&) = default;
    };
    struct DeleteDayPersonalization {
        std::string dayId;
        friend bool operator==(const DeleteDayPersonalization&, const DeleteDayPersonalization&) = default;
    };
    struct B2bAccessInvitationAcknowledge {
        std::string invitationId;
        friend bool operator==(const B2bAccessInvitationAcknowledge&, const B2bAccessInvitationAcknowledge&) = default;
    };
    struct PhoneVerifyCode {
        // The format distinguishes endpoints within this case, while the struct type keeps
        // PhoneVerifyCode and EmailVerifyCode apart even when their formats match.
        OtpVerifyTokenFormat tokenFormat;
        friend bool operator==(const PhoneVerifyCode&, const PhoneVerifyCode&) = default;
    };
    struct EmailVerifyCode {
        OtpVerifyTokenFormat tokenFormat;
        friend bool operator==(const EmailVerifyCode&, const EmailVerifyCode&) = default;
    };
    struct CustomUnitApprove {
        std::string activityId;
        friend bool operator==(const CustomUnitApprove&, const CustomUnitApprove&) = default;
    };
    struct CustomUnitRetryLesson {
        // The odd one out among the structs whose names begin with CustomUnit: it is keyed by a
        // lesson id, the others by an activity id. Both are strings, so a mix-up compiles.
        std::string lessonId;
        friend bool operator==(const CustomUnitRetryLesson&, const CustomUnitRetryLesson&) = default;
    };
    struct CustomUnitRegenerateAnchorPhrase {
        std::string activityId;
        friend bool operator==(const CustomUnitRegenerateAnchorPhrase&,
                               const CustomUnitRegenerateAnchorPhrase&) = default;
    };
    struct CustomUnitPlan {
        std::string activityId;
        friend bool operator==(const CustomUnitPlan&, const CustomUnitPlan&) = default;
    };
    struct CustomUnitStatus {
        std::string activityId;
        friend bool operator==(const CustomUnitStatus&, const CustomUnitStatus&) = default;
    };
    struct CustomUnitDiscardActivity {
        std::string activityId;
        friend bool operator==(const CustomUnitDiscardActivity&, const CustomUnitDiscardActivity&) = default;
    };
    struct CustomCourse {
        std::string courseId;
        friend bool operator==(const CustomCourse&, const CustomCourse&) = default;
    };
    struct ShowCustomUnitAppOpenModal {
        std::string languagePairId;
        friend bool operator==(const ShowCustomUnitAppOpenModal&, const ShowCustomUnitAppOpenModal&) = default;
    };

    // One piece of a relative path: fixed text (which may hold "/") or a value placed as one segment.
    struct PathPiece {
        // For a value this is the raw text, not percent-encoded. The "/" in a value such as "a/b"
        // has to be escaped when the URL is built so that it stays one segment, whereas a "/" in
        // fixed text separates segments.
        std::string text;
        // False by default, so PathPiece{"lesson/"} is fixed text and a value has to be marked
        // explicitly. An unmarked id containing "/" would be taken for several segments.
        bool isValue = false;
        friend bool operator==(const PathPiece&, const PathPiece&) = default;
    };

    // The endpoints without values.
#include "VurizNetworking/APIEndpointPlainFactories.inc"

    // The endpoints with values.
    static APIEndpoint lookupABID(std::string abid) { return APIEndpoint(LookupABID{std::move(abid)}); }
    // The factories share one pattern. Strings come in by value and are moved on, so a temporary
    // is never copied and a named string is copied once. The result is built directly in the
    // caller's object, without a call to the copy or move constructor. The bodies can use the
    // private constructor and Storage, though both are declared further down, because member
    // function bodies see the whole class.
    static APIEndpoint appAssessment(std::string assessmentId) {
        return APIEndpoint(AppAssessment{std::move(assessmentId)});
    }
    static APIEndpoint resetAppAssessmentFailedTasks(std::string assessmentId) {
        return APIEndpoint(ResetAppAssessmentFailedTasks{std::move(assessmentId)});
    }
    static APIEndpoint requestAppAssessmentReportReadyNotification(std::string assessmentId) {
        return APIEndpoint(RequestAppAssessmentReportReadyNotification{std::move(assessmentId)});
    }
    static APIEndpoint appAssessmentReportStatus(std::string reportId) {
        return APIEndpoint(AppAssessmentReportStatus{std::move(reportId)});
    }
    static APIEndpoint appAssessmentReport(std::string reportId) {
        return APIEndpoint(AppAssessmentReport{std::move(reportId)});
    }
    static APIEndpoint appAssessmentReportExplanation(std::string reportId) {
        return APIEndpoint(AppAssessmentReportExplanation{std::move(reportId)});
    }
    // The argument is made by a factory of its own, so calls nest:
    // chat(ChatPath::thread(std::nullopt)).
    static APIEndpoint chat(ChatPath path) { return APIEndpoint(Chat{std::move(path)}); }
    static APIEndpoint course(std::string id) { return APIEndpoint(Course{std::move(id)}); }
    static APIEndpoint summary(std::string id) { return APIEndpoint(Summary{std::move(id)}); }
    static APIEndpoint coursePersonalizedLessons(std::string courseID) {
        return APIEndpoint(CoursePersonalizedLessons{std::move(courseID)});
    }
    static APIEndpoint nextLevelPart(std::string courseID) { return APIEndpoint(NextLevelPart{std::move(courseID)}); }
    static APIEndpoint showUnitRefresher(std::string courseId) {
        return APIEndpoint(ShowUnitRefresher{std::move(courseId)});
    }
    static APIEndpoint unitRefresher(std::string courseId) { return APIEndpoint(UnitRefresher{std::move(courseId)}); }
    static APIEndpoint courseSideQuests(std::string courseID) {
        return APIEndpoint(CourseSideQuests{std::move(courseID)});
    }
    static APIEndpoint courseLessonActivity(std::string courseID) {
        return APIEndpoint(CourseLessonActivity{std::move(courseID)});
    }
    static APIEndpoint intercomMessengerToken(std::string intercomAppId) {
        return APIEndpoint(IntercomMessengerToken{std::move(intercomAppId)});
    }
    static APIEndpoint lessonInfo(std::string id) { return APIEndpoint(LessonInfo{std::move(id)}); }
    static APIEndpoint lesson(std::string id) { return APIEndpoint(Lesson{std::move(id)}); }
    static APIEndpoint lessonActivity(std::string id) { return APIEndpoint(LessonActivity{std::move(id)}); }
    static APIEndpoint savedLessonProgress(std::string lessonID) {
        return APIEndpoint(SavedLessonProgress{std::move(lessonID)});
    }
    static APIEndpoint preLessonFlow(std::string id) { return APIEndpoint(PreLessonFlow{std::move(id)}); }
    static APIEndpoint personalizedLessonInfo(std::string id) {
        return APIEndpoint(PersonalizedLessonInfo{std::move(id)});
    }
    static APIEndpoint lessonLines(std::string contextID) { return APIEndpoint(LessonLines{std::move(contextID)}); }
    static APIEndpoint settings(SettingsPath path) { return APIEndpoint(Settings{std::move(path)}); }
    static APIEndpoint deleteMistake(std::string outlineId) { return APIEndpoint(DeleteMistake{std::move(outlineId)}); }
    static APIEndpoint deleteInterest(std::string outlineId) {
        return APIEndpoint(DeleteInterest{std::move(outlineId)});
    }
    // Numbers and pointers convert to bool silently, so an argument of the wrong kind can compile
    // and simply arrive as true.
    static APIEndpoint notificationSettings(bool all) { return APIEndpoint(NotificationSettings{all}); }
    static APIEndpoint onboarding(OnboardingPath path) { return APIEndpoint(Onboarding{std::move(path)}); }
    // Text converts to the optional by itself, so pronunciation("hello") compiles. There is no
    // default argument: leaving the word out takes an explicit std::nullopt.
    static APIEndpoint pronunciation(std::optional<std::string> word) {
        return APIEndpoint(Pronunciation{std::move(word)});
    }
    static APIEndpoint smartReview(SmartReviewPath path) { return APIEndpoint(SmartReview{std::move(path)}); }
    static APIEndpoint phoneVurizSessionEnd(std::string sessionId) {
        return APIEndpoint(PhoneVurizSessionEnd{std::move(sessionId)});
    }
    static APIEndpoint phoneVurizActivitySummary(std::string lessonActivityId) {
        return APIEndpoint(PhoneVurizActivitySummary{std::move(lessonActivityId)});
    }
    static APIEndpoint phoneVurizSurvey(std::string sessionId) {
        return APIEndpoint(PhoneVurizSurvey{std::move(sessionId)});
    }
    static APIEndpoint phoneVurizSurveyResult(std::string sessionId) {
        return APIEndpoint(PhoneVurizSurveyResult{std::move(sessionId)});
    }
    // The arguments are matched by position only. survey("42", "lesson") compiles as well, but it
    // stores "42" as the source type and does not equal survey("lesson", "42").
    static APIEndpoint survey(std::string sourceType, std::string sourceId) {
        return APIEndpoint(Survey{std::move(sourceType), std::move(sourceId)});
    }
    static APIEndpoint betaLessonFeedback(std::string sessionId) {
        return APIEndpoint(BetaLessonFeedback{std::move(sessionId)});
    }
    static APIEndpoint saveWord(std::string id) { return APIEndpoint(SaveWord{std::move(id)}); }
    static APIEndpoint savedItemDelete(std::string id) { return APIEndpoint(SavedItemDelete{std::move(id)}); }
    static APIEndpoint streakDebugPreset(std::string id) { return APIEndpoint(StreakDebugPreset{std::move(id)}); }
    static APIEndpoint streakCountdownCardToken(std::string cardId) {
        return APIEndpoint(StreakCountdownCardToken{std::move(cardId)});
    }
    // The form without a sub-path is streakImport(std::nullopt), which has to be written out
    // because the parameter has no default.
    static APIEndpoint streakImport(std::optional<StreakImportPath> path) {
        return APIEndpoint(StreakImport{std::move(path)});
    }
    static APIEndpoint freeTalk(FreeTalkPath path) { return APIEndpoint(FreeTalk{std::move(path)}); }
    static APIEndpoint tutor(TutorPath path) { return APIEndpoint(Tutor{std::move(path)}); }
    static APIEndpoint tutorCommunityFavorites(TutorCommunityFavoritesPath path) {
        return APIEndpoint(TutorCommunityFavorites{std::move(path)});
    }
    static APIEndpoint tutorCommunityFavoritesItem(std::string id) {
        return APIEndpoint(TutorCommunityFavoritesItem{std::move(id)});
    }
    static APIEndpoint learningLanguageSettings(std::string learningLanguageId) {
        return APIEndpoint(LearningLanguageSettings{std::move(learningLanguageId)});
    }
    static APIEndpoint languages(bool signedIn) { return APIEndpoint(Languages{signedIn}); }
    static APIEndpoint learningLanguages(bool signedIn) { return APIEndpoint(LearningLanguages{signedIn}); }
    static APIEndpoint deleteUnitPersonalization(std::string unitId) {
        return APIEndpoint(DeleteUnitPersonalization{std::move(unitId)});
    }
    static APIEndpoint deleteDayPersonalization(std::string dayId) {
        return APIEndpoint(DeleteDayPersonalization{std::move(dayId)});
    }
    static APIEndpoint b2bAccessInvitationAcknowledge(std::string invitationId) {
        return APIEndpoint(B2bAccessInvitationAcknowledge{std::move(invitationId)});
    }
    static APIEndpoint phoneVerifyCode(OtpVerifyTokenFormat tokenFormat) {
        return APIEndpoint(PhoneVerifyCode{tokenFormat});
    }
    static APIEndpoint emailVerifyCode(OtpVerifyTokenFormat tokenFormat) {
        return APIEndpoint(EmailVerifyCode{tokenFormat});
    }
    static APIEndpoint customUnitApprove(std::string activityId) {
        return APIEndpoint(CustomUnitApprove{std::move(activityId)});
    }
    static APIEndpoint customUnitRetryLesson(std::string lessonId) {
        return APIEndpoint(CustomUnitRetryLesson{std::move(lessonId)});
    }
    static APIEndpoint customUnitRegenerateAnchorPhrase(std::string activityId) {
        return APIEndpoint(CustomUnitRegenerateAnchorPhrase{std::move(activityId)});
    }
    static APIEndpoint customUnitPlan(std::string activityId) {
        return APIEndpoint(CustomUnitPlan{std::move(activityId)});
    }
    static APIEndpoint customUnitStatus(std::string activityId) {
        return APIEndpoint(CustomUnitStatus{std::move(activityId)});
    }
    static APIEndpoint customUnitDiscardActivity(std::string activityId) {
        return APIEndpoint(CustomUnitDiscardActivity{std::move(activityId)});
    }
    static APIEndpoint customCourse(std::string courseId) { return APIEndpoint(CustomCourse{std::move(courseId)}); }
    static APIEndpoint showCustomUnitAppOpenModal(std::string languagePairId) {
        return APIEndpoint(ShowCustomUnitAppOpenModal{std::move(languagePairId)});
    }

    // Wraps an endpoint without values.
    explicit APIEndpoint(PlainEndpoint endpoint) : storage_(endpoint) {}

    // Copies, moves, destruction and comparison are defined out of line: each is a visit over the
    // 63 cases, which would otherwise be compiled again in every file that copies an endpoint.
    APIEndpoint(const APIEndpoint&);
    // noexcept matters to containers: a growing std::vector of endpoints moves its elements only
    // if the move cannot throw, and otherwise copies them, strings included.
    APIEndpoint(APIEndpoint&&) noexcept;
    // Assignment can replace one case by another, not just the values within a case. The struct
    // held before is then destroyed, so a pointer obtained from as() must not be kept across an
    // assignment.
    APIEndpoint& operator=(const APIEndpoint&);
    APIEndpoint& operator=(APIEndpoint&&) noexcept;
    // Declaring the destructor or the copy operations suppresses the implicit moves, so the moves
    // above have to be declared as well. Without them, std::move on an endpoint would quietly
    // copy.
    ~APIEndpoint();

    // Returns the relative path, values inserted verbatim, not percent-encoded.
    std::string path() const;
    // Returns the relative path as pieces, values kept apart from the fixed text.
    std::vector<PathPiece> pathPieces() const;
    // Returns the query items, in order; empty except for intercomMessengerToken, survey,
    // phoneVerifyCode, emailVerifyCode and showCustomUnitAppOpenModal.
    std::vector<Foundation::URLQueryItem> queryItems() const;
    // Returns the category.
    APICategory category() const;
    // Returns the name of the case ("lookupABID"), for logs and tests.
    std::string_view caseName() const;

    // Returns the case without values, or none.
    std::optional<PlainEndpoint> asPlain() const;
    // Returns the values of case `Case` (one of the structs above), or null when the endpoint is another
    // case.
    template <typename Case>
    const Case* as() const {
        // The pointer leads into storage_ and is valid only while this endpoint lives and keeps
        // its case; taken from a temporary, it dangles after the full expression. A type that is
        // not an alternative of Storage does not compile, so a misspelled case cannot pass as
        // null.
        return std::get_if<Case>(&storage_);
    }
    template <typename Case>
    bool is() const {
        // is<PlainEndpoint>() is true for every endpoint without values and does not say which one
        // it is; asPlain() does.
        return std::holds_alternative<Case>(storage_);
    }
    // Calls `visitor` with the case: a `PlainEndpoint` or one of the structs above.
    template <typename Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        // The visitor must accept all 63 alternatives and return the same type for each, or the
        // call does not compile; adding a case thus exposes visitors that list the structs one by
        // one. A generic lambda can branch with if constexpr. The case is passed as const, and
        // decltype(auto) preserves a returned reference, which must not outlive the endpoint if it
        // points into the case.
        return std::visit(std::forward<Visitor>(visitor), storage_);
    }

    // The constructor from PlainEndpoint is explicit, so this operator does not accept a bare
    // PlainEndpoint on either side; wrap it first or compare with asPlain(). C++20 derives != from
    // this declaration.
    friend bool operator==(const APIEndpoint&, const APIEndpoint&);

    // The number of cases with values.
    static constexpr std::size_t valuedCaseCount = 62;

private:
    using Storage = std::variant<
        PlainEndpoint, LookupABID, AppAssessment, ResetAppAssessmentFailedTasks,
        RequestAppAssessmentReportReadyNotification, AppAssessmentReportStatus, AppAssessmentReport,
        AppAssessmentReportExplanation, Chat, Course, Summary, CoursePersonalizedLessons, NextLevelPart,
        ShowUnitRefresher, UnitRefresher, CourseSideQuests, CourseLessonActivity, IntercomMessengerToken, LessonInfo,
        Lesson, LessonActivity, SavedLessonProgress, PreLessonFlow, PersonalizedLessonInfo, LessonLines, Settings,
        DeleteMistake, DeleteInterest, NotificationSettings, Onboarding, Pronunciation, SmartReview,
        PhoneVurizSessionEnd, PhoneVurizActivitySummary, PhoneVurizSurvey, PhoneVurizSurveyResult, Survey,
        BetaLessonFeedback, SaveWord, SavedItemDelete, StreakDebugPreset, StreakCountdownCardToken, StreakImport,
        FreeTalk, Tutor, TutorCommunityFavorites, TutorCommunityFavoritesItem, LearningLanguageSettings, Languages,
        LearningLanguages, DeleteUnitPersonalization, DeleteDayPersonalization, B2bAccessInvitationAcknowledge,
        PhoneVerifyCode, EmailVerifyCode, CustomUnitApprove, CustomUnitRetryLesson, CustomUnitRegenerateAnchorPhrase,
        CustomUnitPlan, CustomUnitStatus, CustomUnitDiscardActivity, CustomCourse, ShowCustomUnitAppOpenModal>;
    // Private, so code outside the class has to go through the factories. std::in_place_type
    // selects the alternative by its exact type, without the conversions an ordinary variant
    // assignment would consider, and it requires Case to occur exactly once in Storage. For a
    // PlainEndpoint the public non-template constructor wins overload resolution. Copying an
    // endpoint never lands here, because a constructor template is not used to take its own class
    // by value.
    template <typename Case>
    explicit APIEndpoint(Case value) : storage_(std::in_place_type<Case>, std::move(value)) {}

    // The only state of an endpoint: which alternative is active gives the case, and the struct
    // inside gives its values.
    Storage storage_;
};

}  // namespace VurizNetworking
