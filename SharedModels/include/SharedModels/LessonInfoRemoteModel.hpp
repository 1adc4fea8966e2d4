// LessonInfoRemoteModel: a lesson as the back end and the main app send it, key for key (addresses,
// locales and launch mode stay text). Also the lesson context and the continuation answer.
//
// JSON keys equal the field names ("new" for `isNew`). Required keys must be present and not null;
// optional keys may be missing or null; unknown keys are ignored; encoding leaves absent optionals
// out. "lessonType" must be one of the eleven raw values exactly, else decoding fails with
// dataCorrupted. Plain values; the typed form for the apps is LessonInfoModel.
//
//   auto remote = Foundation::JSONDecoder().decode<LessonInfoRemoteModel>(json);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "Foundation/Coding.h"

namespace SharedModels {

// What a lesson is about: its context id and display name.
struct LessonContextRemoteModel {
    std::string id;
    std::string name;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("id", &LessonContextRemoteModel::id),
                          Foundation::field("name", &LessonContextRemoteModel::name)};
    }
    friend bool operator==(const LessonContextRemoteModel&, const LessonContextRemoteModel&) = default;
};

struct LessonInfoRemoteModel {
    // The kinds of lesson the back end sends; coded as the raw values of the table below.
    enum class LessonType {
        video,                   // "video"
        series,                  // "series"
        aiTutor,                 // "ai-tutor"
        jumpIn,                  // "jump-in"
        tutor,                   // "tutor"
        structuredConversation,  // "structured-conversation"
        article,                 // "article"
        phoneVuriz,              // "phone-vuriz"
        appAssessment,           // "app-assessment"
        guided,                  // "guided" (the apps treat it as a live lesson)
        live,                    // "live"
    };

    std::string id;
    std::string nativeLocale;    // locale identifier of the learner's own language
    std::string learningLocale;  // locale identifier of the language being learnt
    std::optional<std::string> imageUrl;
    std::optional<std::string> learningSubtitleUrl;
    std::optional<std::string> nativeSubtitleUrl;
    std::string title;
    std::optional<std::string> category;
    std::optional<double> afterRecordingDelay;
    bool isNew = false;  // JSON key "new"
    LessonType lessonType = LessonType::video;
    LessonContextRemoteModel context;
    std::optional<std::string> teacherName;
    std::optional<std::string> thumbnailImageUrl;
    bool showExtraPractice = false;
    std::optional<bool> isPersonalized;
    std::optional<std::string> launchMode;  // free text; "generate-on-start" is the one known value
    std::optional<bool> hasPreLessonFlow;
    std::optional<std::string> description;

    static constexpr auto codingFields() {
        using M = LessonInfoRemoteModel;
        using Foundation::field;
        return std::tuple{field("id", &M::id),
                          field("nativeLocale", &M::nativeLocale),
                          field("learningLocale", &M::learningLocale),
                          field("imageUrl", &M::imageUrl),
                          field("learningSubtitleUrl", &M::learningSubtitleUrl),
                          field("nativeSubtitleUrl", &M::nativeSubtitleUrl),
                          field("title", &M::title),
                          field("category", &M::category),
                          field("afterRecordingDelay", &M::afterRecordingDelay),
                          field("new", &M::isNew),
                          field("lessonType", &M::lessonType),
                          field("context", &M::context),
                          field("teacherName", &M::teacherName),
                          field("thumbnailImageUrl", &M::thumbnailImageUrl),
                          field("showExtraPractice", &M::showExtraPractice),
                          field("isPersonalized", &M::isPersonalized),
                          field("launchMode", &M::launchMode),
                          field("hasPreLessonFlow", &M::hasPreLessonFlow),
                          field("description", &M::description)};
    }
    friend bool operator==(const LessonInfoRemoteModel&, const LessonInfoRemoteModel&) = default;
};

inline constexpr Foundation::RawValueEntry<LessonInfoRemoteModel::LessonType> kRemoteLessonTypeRawValues[] = {
    {LessonInfoRemoteModel::LessonType::video, "video"},
    {LessonInfoRemoteModel::LessonType::series, "series"},
    {LessonInfoRemoteModel::LessonType::aiTutor, "ai-tutor"},
    {LessonInfoRemoteModel::LessonType::jumpIn, "jump-in"},
    {LessonInfoRemoteModel::LessonType::tutor, "tutor"},
    {LessonInfoRemoteModel::LessonType::structuredConversation, "structured-conversation"},
    {LessonInfoRemoteModel::LessonType::article, "article"},
    {LessonInfoRemoteModel::LessonType::phoneVuriz, "phone-vuriz"},
    {LessonInfoRemoteModel::LessonType::appAssessment, "app-assessment"},
    {LessonInfoRemoteModel::LessonType::guided, "guided"},
    {LessonInfoRemoteModel::LessonType::live, "live"},
};
// Raw values of the remote lesson types, in case order (also the list of all cases).
constexpr std::span<const Foundation::RawValueEntry<LessonInfoRemoteModel::LessonType>> rawValueTable(
    LessonInfoRemoteModel::LessonType) {
    return kRemoteLessonTypeRawValues;
}

// Whether a lesson session can be continued, and which one (decoded only).
struct LessonContinuationRemoteModel {
    std::optional<bool> canContinue;
    std::optional<std::string> sessionId;

    static LessonContinuationRemoteModel decode(const Foundation::Decoder& decoder);
    friend bool operator==(const LessonContinuationRemoteModel&, const LessonContinuationRemoteModel&) = default;
};

}  // namespace SharedModels
