// AITutorLessonInfoModel: the descriptor of one AI-tutor lesson: the common lesson info plus the
// content type, objectives, continuation data, image addresses, question-and-answer section
// titles and the immersive-toggle flag. Decoded only; immutable.
//
// "lessonInfo" and "type" are required keys. The content type is failable: any value that is not
// exactly one of the five raw values (null included) keeps its decoding error and never fails the
// descriptor. Every other field is optional (missing or null → absent) but must have the right
// type when present; one bad objective or section title fails the whole descriptor. Image
// addresses stay text, unvalidated.
//
//   auto lesson = JSONDecoder().decode<AITutorLessonInfoModel>(json);
//   if (const auto* type = lesson.type().value()) …
#pragma once

#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"
#include "SharedModels/LessonInfoModel.hpp"
#include "VurizFoundation/FailableDecodable.h"

namespace SharedModels {

class AITutorLessonInfoModel {
public:
    // The kind of content of a tutor lesson.
    enum class LessonContentType {
        regular,                 // "regular"
        qna,                     // "qna": questions and answers
        templateContent,         // "template" (`template` is a reserved word)
        assessment,              // "assessment"
        structuredConversation,  // "structured_conversation"
    };

    struct Objective;
    struct QnASectionTitle;

    // Makes a descriptor with a lesson, a content type, `canContinue` and `sessionId`; every other
    // optional field is absent.
    AITutorLessonInfoModel(LessonInfoModel lessonInfo, VurizFoundation::FailableDecodable<LessonContentType> type,
                           std::optional<bool> canContinue, std::optional<std::string> sessionId);

    // Decodes the descriptor from a JSON object. Throws the DecodingError of the first failing key.
    static AITutorLessonInfoModel decode(const Foundation::Decoder& decoder);

    const LessonInfoModel& lessonInfo() const { return fields_.lessonInfo; }
    const VurizFoundation::FailableDecodable<LessonContentType>& type() const { return fields_.type; }
    const std::optional<std::vector<Objective>>& objectives() const { return fields_.objectives; }
    std::optional<bool> locked() const { return fields_.locked; }
    std::optional<bool> isPreview() const { return fields_.isPreview; }
    std::optional<bool> canContinue() const { return fields_.canContinue; }
    const std::optional<std::string>& lastActivityId() const { return fields_.lastActivityId; }
    const std::optional<std::string>& sessionId() const { return fields_.sessionId; }
    const std::optional<std::string>& backgroundImageUrl() const { return fields_.backgroundImageUrl; }
    const std::optional<std::string>& characterImageUrl() const { return fields_.characterImageUrl; }
    const std::optional<std::string>& avatarImageUrl() const { return fields_.avatarImageUrl; }
    const std::optional<std::vector<QnASectionTitle>>& qnaSectionTitles() const { return fields_.qnaSectionTitles; }
    std::optional<bool> showImmersiveToggle() const { return fields_.showImmersiveToggle; }

private:
    struct Fields {
        LessonInfoModel lessonInfo;
        VurizFoundation::FailableDecodable<LessonContentType> type;
        std::optional<std::vector<Objective>> objectives;
        std::optional<bool> locked;
        std::optional<bool> isPreview;
        std::optional<bool> canContinue;
        std::optional<std::string> lastActivityId;
        std::optional<std::string> sessionId;
        std::optional<std::string> backgroundImageUrl;
        std::optional<std::string> characterImageUrl;
        std::optional<std::string> avatarImageUrl;
        std::optional<std::vector<QnASectionTitle>> qnaSectionTitles;
        std::optional<bool> showImmersiveToggle;
    };
    // Defined in the source file: moving the fields needs Objective and QnASectionTitle complete.
    explicit AITutorLessonInfoModel(Fields fields);

    Fields fields_;
};

// One objective of a tutor lesson; decodes and encodes with all three keys.
struct AITutorLessonInfoModel::Objective {
    bool primary = false;
    std::string text;
    std::string translation;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("primary", &Objective::primary),
                          Foundation::field("text", &Objective::text),
                          Foundation::field("translation", &Objective::translation)};
    }
    friend bool operator==(const Objective&, const Objective&) = default;
};

// The title of a question-and-answer section; decodes only.
struct AITutorLessonInfoModel::QnASectionTitle {
    std::string title;
    std::optional<std::string> subtitle;

    static QnASectionTitle decode(const Foundation::Decoder& decoder);
    friend bool operator==(const QnASectionTitle&, const QnASectionTitle&) = default;
};

inline constexpr Foundation::RawValueEntry<AITutorLessonInfoModel::LessonContentType> kLessonContentTypeRawValues[] = {
    {AITutorLessonInfoModel::LessonContentType::regular, "regular"},
    {AITutorLessonInfoModel::LessonContentType::qna, "qna"},
    {AITutorLessonInfoModel::LessonContentType::templateContent, "template"},
    {AITutorLessonInfoModel::LessonContentType::assessment, "assessment"},
    {AITutorLessonInfoModel::LessonContentType::structuredConversation, "structured_conversation"},
};
// Raw values of the content types (exact; any other string is no value, or dataCorrupted when decoded).
constexpr std::span<const Foundation::RawValueEntry<AITutorLessonInfoModel::LessonContentType>> rawValueTable(
    AITutorLessonInfoModel::LessonContentType) {
    return kLessonContentTypeRawValues;
}

}  // namespace SharedModels
