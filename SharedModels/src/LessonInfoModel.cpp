/*
 * Turns the decoded remote lesson into the app's lesson model and maps lesson types in both
 * directions. Decoding first builds a LessonInfoRemoteModel, and the constructor then converts it
 * field by field, sending the type through appLessonType. In the other direction, wireValue goes
 * through remoteType to get the raw string. The two mappings are not exact inverses, because two
 * remote types share one app type.
 */
#include "SharedModels/LessonInfoModel.hpp"

#include <utility>
#include "text/OptionalURL.hpp"

namespace SharedModels {
namespace {}  // namespace

// Takes the remote model by value so that its strings can be moved out. Absent isPersonalized and
// hasPreLessonFlow flags become false, while a launch mode that is absent or has an unrecognised
// raw value ends up as no launch mode, so neither case stops the conversion.
LessonInfoModel::LessonInfoModel(LessonInfoRemoteModel remote)
    : fields_{
          .id = std::move(remote.id),
          .nativeLocale = std::move(remote.nativeLocale),
          .learningLocale = std::move(remote.learningLocale),
          .imageUrl = detail::optionalURL(remote.imageUrl),
          .learningSubtitleUrl = detail::optionalURL(remote.learningSubtitleUrl),
          .nativeSubtitleUrl = detail::optionalURL(remote.nativeSubtitleUrl),
          .title = std::move(remote.title),
          .description = std::move(remote.description),
          .category = std::move(remote.category),
          .afterRecordingDelay = remote.afterRecordingDelay,
          .isNew = remote.isNew,
          .lessonType = appLessonType(remote.lessonType),
          .context = LessonContextModel{.id = std::move(remote.context.id), .name = std::move(remote.context.name)},
          .teacherName = std::move(remote.teacherName),
          .thumbnailImageUrl = detail::optionalURL(remote.thumbnailImageUrl),
          .showExtraPractice = remote.showExtraPractice,
          .isPersonalized = remote.isPersonalized.value_or(false),
          .launchMode = remote.launchMode ? Foundation::fromRawValue<LaunchMode>(*remote.launchMode) : std::nullopt,
          .hasPreLessonFlow = remote.hasPreLessonFlow.value_or(false),
      } {}

LessonInfoModel LessonInfoModel::decode(const Foundation::Decoder& decoder) {
    return LessonInfoModel(decoder.decode<LessonInfoRemoteModel>());
}

// Keep this in step with remoteType: a new lesson type needs a case in both switches, or it falls
// through to video.
LessonInfoModel::LessonType appLessonType(LessonInfoRemoteModel::LessonType remote) {
    using Remote = LessonInfoRemoteModel::LessonType;
    using App = LessonInfoModel::LessonType;
    switch (remote) {
        case Remote::video:
            return App::video;
        case Remote::series:
            return App::series;
        case Remote::aiTutor:
            return App::aiTutor;
        case Remote::jumpIn:
            return App::jumpIn;
        case Remote::tutor:
            return App::tutor;
        case Remote::structuredConversation:
            return App::structuredConversation;
        case Remote::article:
            return App::article;
        case Remote::phoneVuriz:
            return App::phoneVuriz;
        case Remote::appAssessment:
            return App::appAssessment;
        // Guided lessons become live here, so the distinction is lost: guided maps to live, and
        // remoteType then gives Remote::live, not Remote::guided.
        case Remote::guided:
            return App::live;
        case Remote::live:
            return App::live;
    }
    // Reached only when the value matches none of the cases above.
    return App::video;
}

LessonInfoRemoteModel::LessonType remoteType(LessonInfoModel::LessonType type) {
    using Remote = LessonInfoRemoteModel::LessonType;
    using App = LessonInfoModel::LessonType;
    switch (type) {
        case App::video:
            return Remote::video;
        case App::series:
            return Remote::series;
        case App::aiTutor:
            return Remote::aiTutor;
        case App::jumpIn:
            return Remote::jumpIn;
        case App::tutor:
            return Remote::tutor;
        case App::structuredConversation:
            return Remote::structuredConversation;
        case App::article:
            return Remote::article;
        case App::phoneVuriz:
            return Remote::phoneVuriz;
        case App::live:
            return Remote::live;
        case App::appAssessment:
            return Remote::appAssessment;
    }
    return Remote::video;
}

// A lesson received as guided is therefore written with the raw value of live.
std::string_view wireValue(LessonInfoModel::LessonType type) { return Foundation::rawValue(remoteType(type)); }

// Structured conversations count as AI tutor lessons too, so comparing with aiTutor alone is
// narrower than this test.
bool isAITutorLesson(LessonInfoModel::LessonType type) {
    return type == LessonInfoModel::LessonType::aiTutor || type == LessonInfoModel::LessonType::structuredConversation;
}

}  // namespace SharedModels
