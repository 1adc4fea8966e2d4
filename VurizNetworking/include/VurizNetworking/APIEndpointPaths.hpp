// The path enumerations that some endpoints carry (`APIEndpoint::ChatPath`, …), the one-time
// password token format and the fallback-image type.
//
// Each path value gives the path component it adds after its endpoint's prefix
// (`pathComponent()`, values inserted verbatim, not encoded); the endpoint decides how values are
// encoded when it builds a URL. Enumerations with raw values match them exactly and
// case-sensitively. Plain values; thread-safe.
//
//   APIEndpoint::ChatPath::saveMessage("m1", "i2").pathComponent();   // "save-message/m1/item/i2"
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Foundation/RawValue.h"
#include "VurizNetworking/APICategory.hpp"

namespace VurizNetworking {

// The form of the token returned by verifying a one-time password; sent as the "tokenFormat" query item.
enum class OtpVerifyTokenFormat {
    authorizationCode,  // "authorization_code"
    customToken,        // "custom_token"
};

// The kind of picture the fallback-image resource serves; sent as its "type" query item.
enum class FallbackImageType {
    aiLessonBackground,  // "ai-lesson-background"
};

// The list operations of the tutor's community favourites.
enum class TutorCommunityFavoritesPath {
    list,           // "list": adds nothing after the prefix
    submit,         // "submit"
    like,           // "like"
    report,         // "report"
    suggest,        // "suggest"
    defaultLesson,  // "default-lesson"
};

// The steps of the conversational onboarding.
enum class OnboardingPath {
    agentTurn,          // "agent-turn"
    fallbackQuestions,  // "fallback-questions"
    curriculum,         // "curriculum"
    summary,            // "summary" (the only one under the users category)
    storybook,          // "storybook"
};

// The settings pages with their own endpoint.
enum class SettingsPath {
    leagues,        // "leagues"
    beta,           // "beta-features"
    articleLesson,  // "articleLesson"
};

// The steps of importing a streak.
enum class StreakImportPath {
    extractions,  // "extractions"
    confirm,      // "confirm"
};

// The explanation actions of the tutor's annotations.
enum class AnnotateAction {
    explain,  // "explain"
};

inline constexpr Foundation::RawValueEntry<OtpVerifyTokenFormat> kOtpVerifyTokenFormatRawValues[] = {
    {OtpVerifyTokenFormat::authorizationCode, "authorization_code"},
    {OtpVerifyTokenFormat::customToken, "custom_token"},
};
constexpr std::span<const Foundation::RawValueEntry<OtpVerifyTokenFormat>> rawValueTable(OtpVerifyTokenFormat) {
    return kOtpVerifyTokenFormatRawValues;
}
inline constexpr Foundation::RawValueEntry<FallbackImageType> kFallbackImageTypeRawValues[] = {
    {FallbackImageType::aiLessonBackground, "ai-lesson-background"},
};
constexpr std::span<const Foundation::RawValueEntry<FallbackImageType>> rawValueTable(FallbackImageType) {
    return kFallbackImageTypeRawValues;
}
inline constexpr Foundation::RawValueEntry<TutorCommunityFavoritesPath> kTutorCommunityFavoritesPathRawValues[] = {
    {TutorCommunityFavoritesPath::list, "list"},       {TutorCommunityFavoritesPath::submit, "submit"},
    {TutorCommunityFavoritesPath::like, "like"},       {TutorCommunityFavoritesPath::report, "report"},
    {TutorCommunityFavoritesPath::suggest, "suggest"}, {TutorCommunityFavoritesPath::defaultLesson, "default-lesson"},
};
constexpr std::span<const Foundation::RawValueEntry<TutorCommunityFavoritesPath>> rawValueTable(
    TutorCommunityFavoritesPath) {
    return kTutorCommunityFavoritesPathRawValues;
}
inline constexpr Foundation::RawValueEntry<AnnotateAction> kAnnotateActionRawValues[] = {
    {AnnotateAction::explain, "explain"},
};
constexpr std::span<const Foundation::RawValueEntry<AnnotateAction>> rawValueTable(AnnotateAction) {
    return kAnnotateActionRawValues;
}

// Returns the path component of an onboarding step ("agent-turn", …).
std::string_view pathComponent(OnboardingPath path);
// Returns the path component of a settings page ("beta-features" for `beta`, …).
std::string_view pathComponent(SettingsPath path);
// Returns the path component of a streak-import step ("extractions", "confirm").
std::string_view pathComponent(StreakImportPath path);

// The free-talk pages.
class FreeTalkPath {
public:
    enum class Kind {
        catalogCategoryPage,  // "home/<id>"
        catalogHome,          // "home"
        lessonFavorite,       // "lesson/favorite"
        favorites,            // "favorites"
    };
    static FreeTalkPath catalogCategoryPage(std::string id) {
        return FreeTalkPath(Kind::catalogCategoryPage, std::move(id));
    }
    static FreeTalkPath catalogHome() { return FreeTalkPath(Kind::catalogHome); }
    static FreeTalkPath lessonFavorite() { return FreeTalkPath(Kind::lessonFavorite); }
    static FreeTalkPath favorites() { return FreeTalkPath(Kind::favorites); }

    Kind kind() const { return kind_; }
    // Returns the page id of `catalogCategoryPage`, none otherwise.
    const std::optional<std::string>& id() const { return id_; }
    // Returns the path component, the id inserted verbatim.
    std::string pathComponent() const;

    friend bool operator==(const FreeTalkPath&, const FreeTalkPath&) = default;

private:
    explicit FreeTalkPath(Kind kind, std::optional<std::string> id = std::nullopt) : kind_(kind), id_(std::move(id)) {}
    Kind kind_;
    std::optional<std::string> id_;
};

// The tutor's pages.
class TutorPath {
public:
    enum class Kind {
        lesson,          // "lesson/<id>"
        home,            // "home"
        quota,           // "quota"
        annotate,        // "annotate/<action>"
        assessment,      // "assessment"
        generateImages,  // "generate-images"
        history,         // "history"
    };
    static TutorPath lesson(std::string id) { return TutorPath(Kind::lesson, std::move(id)); }
    static TutorPath home() { return TutorPath(Kind::home); }
    static TutorPath quota() { return TutorPath(Kind::quota); }
    static TutorPath annotate(AnnotateAction action) { return TutorPath(Kind::annotate, std::nullopt, action); }
    static TutorPath assessment() { return TutorPath(Kind::assessment); }
    static TutorPath generateImages() { return TutorPath(Kind::generateImages); }
    static TutorPath history() { return TutorPath(Kind::history); }

    Kind kind() const { return kind_; }
    // Returns the lesson id of `lesson`, none otherwise.
    const std::optional<std::string>& id() const { return id_; }
    // Returns the action of `annotate`, none otherwise.
    std::optional<AnnotateAction> action() const { return action_; }
    // Returns the path component, the id inserted verbatim.
    std::string pathComponent() const;
    // Returns `users`, the category of every tutor page.
    APICategory category() const { return APICategory::users; }

    friend bool operator==(const TutorPath&, const TutorPath&) = default;

private:
    explicit TutorPath(Kind kind, std::optional<std::string> id = std::nullopt,
                       std::optional<AnnotateAction> action = std::nullopt)
        : kind_(kind), id_(std::move(id)), action_(action) {}
    Kind kind_;
    std::optional<std::string> id_;
    std::optional<AnnotateAction> action_;
};

// The chat operations.
class ChatPath {
public:
    enum class Kind {
        thread,               // "thread", then "/<thread id>" when an id is given
        agentTurn,            // "agent-turn", likewise
        userTurn,             // "user-turn", likewise
        viewed,               // "viewed", likewise
        saveMessage,          // "save-message/<message id>/item/<item id>"
        suggestedResponses,   // "suggested-responses/<message id>"
        history,              // "history"
        threads,              // "threads"
        suggestedActions,     // "suggested-actions"
        unread,               // "unread"
        savedMessages,        // "saved-messages"
        dynamicPlaceholders,  // "entry-point-placeholders"
        personalizedLessons,  // "personalized-lessons"
        expression,           // "dictionary/expression"
        dictionaryTurn,       // "dictionary/turn"
    };
    static ChatPath thread(std::optional<std::string> threadID) { return ChatPath(Kind::thread, std::move(threadID)); }
    static ChatPath agentTurn(std::optional<std::string> threadID) {
        return ChatPath(Kind::agentTurn, std::move(threadID));
    }
    static ChatPath userTurn(std::optional<std::string> threadID) {
        return ChatPath(Kind::userTurn, std::move(threadID));
    }
    static ChatPath viewed(std::optional<std::string> threadID) { return ChatPath(Kind::viewed, std::move(threadID)); }
    static ChatPath saveMessage(std::string messageID, std::string itemID) {
        return ChatPath(Kind::saveMessage, std::move(messageID), std::move(itemID));
    }
    static ChatPath suggestedResponses(std::string messageID) {
        return ChatPath(Kind::suggestedResponses, std::move(messageID));
    }
    static ChatPath history() { return ChatPath(Kind::history); }
    static ChatPath threads() { return ChatPath(Kind::threads); }
    static ChatPath suggestedActions() { return ChatPath(Kind::suggestedActions); }
    static ChatPath unread() { return ChatPath(Kind::unread); }
    static ChatPath savedMessages() { return ChatPath(Kind::savedMessages); }
    static ChatPath dynamicPlaceholders() { return ChatPath(Kind::dynamicPlaceholders); }
    static ChatPath personalizedLessons() { return ChatPath(Kind::personalizedLessons); }
    static ChatPath expression() { return ChatPath(Kind::expression); }
    static ChatPath dictionaryTurn() { return ChatPath(Kind::dictionaryTurn); }

    Kind kind() const { return kind_; }
    // Returns the thread id (thread, agentTurn, userTurn, viewed) or message id (saveMessage,
    // suggestedResponses); none otherwise.
    const std::optional<std::string>& firstID() const { return firstID_; }
    // Returns the item id of `saveMessage`, none otherwise.
    const std::optional<std::string>& itemID() const { return itemID_; }
    // Returns the path component, ids inserted verbatim.
    std::string pathComponent() const;

    friend bool operator==(const ChatPath&, const ChatPath&) = default;

private:
    explicit ChatPath(Kind kind, std::optional<std::string> firstID = std::nullopt,
                      std::optional<std::string> itemID = std::nullopt)
        : kind_(kind), firstID_(std::move(firstID)), itemID_(std::move(itemID)) {}
    Kind kind_;
    std::optional<std::string> firstID_;
    std::optional<std::string> itemID_;
};

// The smart-review operations.
class SmartReviewPath {
public:
    enum class Kind {
        generateLesson,      // "generate-lesson/<lesson id>"
        overview,            // "overview"
        launcher,            // "launcher"
        concepts,            // "concepts"
        generate,            // "generate"
        generateLessonInfo,  // "generate-lesson"
        progress,            // "progress"
        update,              // "update"
        earnedConcepts,      // "earned-concepts"
    };
    static SmartReviewPath generateLesson(std::string lessonID) {
        return SmartReviewPath(Kind::generateLesson, std::move(lessonID));
    }
    static SmartReviewPath overview() { return SmartReviewPath(Kind::overview); }
    static SmartReviewPath launcher() { return SmartReviewPath(Kind::launcher); }
    static SmartReviewPath concepts() { return SmartReviewPath(Kind::concepts); }
    static SmartReviewPath generate() { return SmartReviewPath(Kind::generate); }
    static SmartReviewPath generateLessonInfo() { return SmartReviewPath(Kind::generateLessonInfo); }
    static SmartReviewPath progress() { return SmartReviewPath(Kind::progress); }
    static SmartReviewPath update() { return SmartReviewPath(Kind::update); }
    static SmartReviewPath earnedConcepts() { return SmartReviewPath(Kind::earnedConcepts); }

    Kind kind() const { return kind_; }
    // Returns the lesson id of `generateLesson`, none otherwise.
    const std::optional<std::string>& lessonID() const { return lessonID_; }
    // Returns the path component, the id inserted verbatim.
    std::string pathComponent() const;

    friend bool operator==(const SmartReviewPath&, const SmartReviewPath&) = default;

private:
    explicit SmartReviewPath(Kind kind, std::optional<std::string> lessonID = std::nullopt)
        : kind_(kind), lessonID_(std::move(lessonID)) {}
    Kind kind_;
    std::optional<std::string> lessonID_;
};

}  // namespace VurizNetworking
