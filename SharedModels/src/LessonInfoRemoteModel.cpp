/*
 * Reads the lesson continuation reply, leaving canContinue and sessionId unset when their keys are
 * absent, so callers can tell a missing flag from false.
 */
#include "SharedModels/LessonInfoRemoteModel.hpp"

namespace SharedModels {

LessonContinuationRemoteModel LessonContinuationRemoteModel::decode(const Foundation::Decoder& decoder) {
    const Foundation::KeyedDecodingContainer container = decoder.container();
    return LessonContinuationRemoteModel{.canContinue = container.decodeIfPresent<bool>("canContinue"),
                                         .sessionId = container.decodeIfPresent<std::string>("sessionId")};
}

}  // namespace SharedModels
