// LessonInfoModel: the typed lesson the apps work with, built from LessonInfoRemoteModel by a
// conversion that never fails.
//
// Locales are held as their identifiers, unchanged and unvalidated. Addresses become URLs, and an
// address the strict URL parser refuses ("" included) becomes no URL. A remote "guided" lesson
// becomes `live`. Absent flags read false; an unknown launch mode reads as none. `revisionID` is
// the one field of the apps' own: absent on creation, settable later. Decoding reads the remote
// model from the same JSON object and converts it; the model is not encoded.
//
//   LessonInfoModel lesson(decoder.decode<LessonInfoRemoteModel>(json));
#pragma once

#include <optional>
#include <span>
#include <string>

#include "Foundation/Coding.h"
#include "Foundation/URL.h"
#include "SharedModels/LessonInfoRemoteModel.hpp"

namespace SharedModels {

// A lesson context in the apps: id and display name.
struct LessonContextModel {
    std::string id;
    std::string name;

    friend bool operator==(const LessonContextModel&, const LessonContextModel&) = default;
};

class LessonInfoModel {
public:
    // The kinds of lesson the apps tell apart (no `guided`: it arrives as `live`).
    enum class LessonType {
        video,
        series,
        aiTutor,
        jumpIn,
        tutor,
        structuredConversation,
        article,
        phoneVuriz,
        live,
        appAssessment,
    };

    // How a lesson starts, when the back end says.
    enum class LaunchMode {
        generateOnStart,  // "generate-on-start": the lesson content is generated when it starts
    };

    // Every field but `revisionID`, in declaration order.
    struct Fields {
        std::string id;
        std::string nativeLocale;
        std::string learningLocale;
        std::optional<Foundation::URL> imageUrl;
        std::optional<Foundation::URL> learningSubtitleUrl;
        std::optional<Foundation::URL> nativeSubtitleUrl;
        std::string title;
        std::optional<std::string> description;
        std::optional<std::string> category;
        std::optional<double> afterRecordingDelay;
        bool isNew = false;
        LessonType lessonType = LessonType::video;
        LessonContextModel context;
        std::optional<std::string> teacherName;
        std::optional<Foundation::URL> thumbnailImageUrl;
        bool showExtraPractice = false;
        bool isPersonalized = false;
        std::optional<LaunchMode> launchMode;
        bool hasPreLessonFlow = false;

        friend bool operator==(const Fields&, const Fields&) = default;
    };

    // Makes a lesson from every field; `revisionID` starts absent.
    explicit LessonInfoModel(Fields fields) : fields_(std::move(fields)) {}
    // Converts a remote lesson (never fails).
    explicit LessonInfoModel(LessonInfoRemoteModel remote);

    // Decodes a LessonInfoRemoteModel from the same JSON value and converts it; throws its DecodingError.
    static LessonInfoModel decode(const Foundation::Decoder& decoder);

    const std::string& id() const { return fields_.id; }
    const std::string& nativeLocale() const { return fields_.nativeLocale; }
    const std::string& learningLocale() const { return fields_.learningLocale; }
    const std::optional<Foundation::URL>& imageUrl() const { return fields_.imageUrl; }
    const std::optional<Foundation::URL>& learningSubtitleUrl() const { return fields_.learningSubtitleUrl; }
    const std::optional<Foundation::URL>& nativeSubtitleUrl() const { return fields_.nativeSubtitleUrl; }
    const std::string& title() const { return fields_.title; }
    const std::optional<std::string>& description() const { return fields_.description; }
    const std::optional<std::string>& category() const { return fields_.category; }
    std::optional<double> afterRecordingDelay() const { return fields_.afterRecordingDelay; }
    bool isNew() const { return fields_.isNew; }
    LessonType lessonType() const { return fields_.lessonType; }
    const LessonContextModel& context() const { return fields_.context; }
    const std::optional<std::string>& teacherName() const { return fields_.teacherName; }
    const std::optional<Foundation::URL>& thumbnailImageUrl() const { return fields_.thumbnailImageUrl; }
    bool showExtraPractice() const { return fields_.showExtraPractice; }
    bool isPersonalized() const { return fields_.isPersonalized; }
    std::optional<LaunchMode> launchMode() const { return fields_.launchMode; }
    bool hasPreLessonFlow() const { return fields_.hasPreLessonFlow; }

    // The revision the holder last saw of this lesson; absent until set.
    const std::optional<std::string>& revisionID() const { return revisionID_; }
    void setRevisionID(std::optional<std::string> revisionID) { revisionID_ = std::move(revisionID); }

    // Equal when all twenty fields are equal, `revisionID` included.
    friend bool operator==(const LessonInfoModel&, const LessonInfoModel&) = default;

private:
    Fields fields_;
    std::optional<std::string> revisionID_;
};

// Returns the app lesson type of a remote one (`guided` → `live`).
LessonInfoModel::LessonType appLessonType(LessonInfoRemoteModel::LessonType remote);
// Returns the remote lesson type that `type` stands for.
LessonInfoRemoteModel::LessonType remoteType(LessonInfoModel::LessonType type);
// Returns the text form of `type`: the raw value of its remote type ("ai-tutor").
std::string_view wireValue(LessonInfoModel::LessonType type);
// Returns whether `type` is a lesson with the AI tutor (`aiTutor`, `structuredConversation`).
bool isAITutorLesson(LessonInfoModel::LessonType type);

inline constexpr Foundation::RawValueEntry<LessonInfoModel::LaunchMode> kLaunchModeRawValues[] = {
    {LessonInfoModel::LaunchMode::generateOnStart, "generate-on-start"},
};
// Raw values of the launch modes (`Foundation::fromRawValue<LessonInfoModel::LaunchMode>(text)`).
constexpr std::span<const Foundation::RawValueEntry<LessonInfoModel::LaunchMode>> rawValueTable(
    LessonInfoModel::LaunchMode) {
    return kLaunchModeRawValues;
}

}  // namespace SharedModels
