/*
 * Builds the lesson-info model either from four values handed in by code or from a keyed JSON
 * object. Both routes gather their values in one Fields aggregate, which the model then owns.
 * Decoding reads all keys into locals first and builds the model last, so a key that throws leaves
 * no half-filled model behind.
 */
#include "SharedModels/AITutorLessonInfoModel.hpp"

#include <utility>

namespace SharedModels {

// Fields not named in the initializer keep the initial values that Fields itself gives them.
AITutorLessonInfoModel::AITutorLessonInfoModel(LessonInfoModel lessonInfo,
                                               VurizFoundation::FailableDecodable<LessonContentType> type,
                                               std::optional<bool> canContinue, std::optional<std::string> sessionId)
    : fields_{.lessonInfo = std::move(lessonInfo),
              .type = std::move(type),
              .canContinue = canContinue,
              .sessionId = std::move(sessionId)} {}

AITutorLessonInfoModel::AITutorLessonInfoModel(Fields fields) : fields_(std::move(fields)) {}

AITutorLessonInfoModel AITutorLessonInfoModel::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer c = decoder.container();
    // Read in field order, so the first bad key is the one reported.
    auto lessonInfo = c.decode<LessonInfoModel>("lessonInfo");
    // The content type is failable: a value that does not decode is kept as a failed entry and
    // does not fail the lesson around it.
    auto type = c.decode<VurizFoundation::FailableDecodable<LessonContentType>>("type");
    auto objectives = c.decodeIfPresent<std::vector<Objective>>("objectives");
    auto locked = c.decodeIfPresent<bool>("locked");
    auto isPreview = c.decodeIfPresent<bool>("isPreview");
    auto canContinue = c.decodeIfPresent<bool>("canContinue");
    auto lastActivityId = c.decodeIfPresent<std::string>("lastActivityId");
    auto sessionId = c.decodeIfPresent<std::string>("sessionId");
    auto backgroundImageUrl = c.decodeIfPresent<std::string>("backgroundImageUrl");
    auto characterImageUrl = c.decodeIfPresent<std::string>("characterImageUrl");
    auto avatarImageUrl = c.decodeIfPresent<std::string>("avatarImageUrl");
    // The entries are not failable, so a single one without a title fails the whole model.
    auto qnaSectionTitles = c.decodeIfPresent<std::vector<QnASectionTitle>>("qnaSectionTitles");
    auto showImmersiveToggle = c.decodeIfPresent<bool>("showImmersiveToggle");
    // Designated initializers must follow the declaration order of Fields, so a new field takes
    // the same place here as there, and its read goes at that place above.
    return AITutorLessonInfoModel(Fields{.lessonInfo = std::move(lessonInfo),
                                         .type = std::move(type),
                                         .objectives = std::move(objectives),
                                         .locked = locked,
                                         .isPreview = isPreview,
                                         .canContinue = canContinue,
                                         .lastActivityId = std::move(lastActivityId),
                                         .sessionId = std::move(sessionId),
                                         .backgroundImageUrl = std::move(backgroundImageUrl),
                                         .characterImageUrl = std::move(characterImageUrl),
                                         .avatarImageUrl = std::move(avatarImageUrl),
                                         .qnaSectionTitles = std::move(qnaSectionTitles),
                                         .showImmersiveToggle = showImmersiveToggle});
}

AITutorLessonInfoModel::QnASectionTitle AITutorLessonInfoModel::QnASectionTitle::decode(
    const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer c = decoder.container();
    auto title = c.decode<std::string>("title");
    // The title is required, while a missing subtitle is accepted and stays empty.
    return QnASectionTitle{std::move(title), c.decodeIfPresent<std::string>("subtitle")};
}

}  // namespace SharedModels
