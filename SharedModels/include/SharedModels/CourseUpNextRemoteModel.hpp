// The course models: the up-next file that the main app writes for the up-next widget
// ("widget-up-next" in the app group's container), one course's next activity, and the values the
// main app fills when it launches a course lesson.
//
// JSON keys equal the field names; integers are 64-bit. Decoding is all or nothing: a missing or
// null required key at any level, a wrong JSON type, an unknown "generationState" or a bad lesson
// info in any one activity fails the whole file with its DecodingError. Optional keys may be
// missing or null; unknown keys are ignored; encoding leaves absent optionals out. Decode with a
// default Foundation::JSONDecoder (none of these models holds a date).
//
//   auto upNext = Foundation::JSONDecoder().decode<CourseUpNextRemoteModel>(fileBytes);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "Foundation/Coding.h"
#include "SharedModels/LessonInfoRemoteModel.hpp"

namespace SharedModels {

// Name of the up-next file, directly inside the app group's container.
inline constexpr std::string_view kCourseUpNextFileName = "widget-up-next";

// One activity of a course day, with its full lesson.
struct CourseActivityRemoteModel {
    // The activity's icon: the address of an SVG image.
    struct Icons {
        std::string svg;

        static constexpr auto codingFields() { return std::tuple{Foundation::field("svg", &Icons::svg)}; }
        friend bool operator==(const Icons&, const Icons&) = default;
    };

    // Where the generation of a personalised activity stands.
    enum class GenerationState {
        ready,       // "ready": the content exists
        generating,  // "generating": the content is being made
        failed,      // "failed": making the content failed
    };

    LessonInfoRemoteModel lessonInfo;
    std::optional<std::string> imageUrl;
    Icons iconUrl;
    std::string title;
    std::string color;                        // passed through as the writer sets it
    std::optional<std::string> activityType;  // free text
    std::optional<GenerationState> generationState;
    std::optional<bool> progressionLocked;

    static constexpr auto codingFields() {
        using M = CourseActivityRemoteModel;
        using Foundation::field;
        return std::tuple{field("lessonInfo", &M::lessonInfo),
                          field("imageUrl", &M::imageUrl),
                          field("iconUrl", &M::iconUrl),
                          field("title", &M::title),
                          field("color", &M::color),
                          field("activityType", &M::activityType),
                          field("generationState", &M::generationState),
                          field("progressionLocked", &M::progressionLocked)};
    }
    friend bool operator==(const CourseActivityRemoteModel&, const CourseActivityRemoteModel&) = default;
};

inline constexpr Foundation::RawValueEntry<CourseActivityRemoteModel::GenerationState> kGenerationStateRawValues[] = {
    {CourseActivityRemoteModel::GenerationState::ready, "ready"},
    {CourseActivityRemoteModel::GenerationState::generating, "generating"},
    {CourseActivityRemoteModel::GenerationState::failed, "failed"},
};
constexpr std::span<const Foundation::RawValueEntry<CourseActivityRemoteModel::GenerationState>> rawValueTable(
    CourseActivityRemoteModel::GenerationState) {
    return kGenerationStateRawValues;
}

// The up-next file: the learner's current course day and its activities.
struct CourseUpNextRemoteModel {
    bool newlyStarted = false;
    std::string courseId;
    std::string courseTitle;
    std::optional<std::string> courseThemeColor;  // passed through as the writer sets it
    std::int64_t dayNumber = 0;
    std::string dayId;
    std::string title;
    std::string subtitle;
    std::vector<CourseActivityRemoteModel> activities;
    std::optional<std::vector<CourseActivityRemoteModel>> optionalActivities;
    std::optional<std::vector<std::string>> finishedLessonIds;

    static constexpr auto codingFields() {
        using M = CourseUpNextRemoteModel;
        using Foundation::field;
        return std::tuple{field("newlyStarted", &M::newlyStarted),
                          field("courseId", &M::courseId),
                          field("courseTitle", &M::courseTitle),
                          field("courseThemeColor", &M::courseThemeColor),
                          field("dayNumber", &M::dayNumber),
                          field("dayId", &M::dayId),
                          field("title", &M::title),
                          field("subtitle", &M::subtitle),
                          field("activities", &M::activities),
                          field("optionalActivities", &M::optionalActivities),
                          field("finishedLessonIds", &M::finishedLessonIds)};
    }
    friend bool operator==(const CourseUpNextRemoteModel&, const CourseUpNextRemoteModel&) = default;
};

// One course's next activity.
struct UpNextCourseRemoteModel {
    std::string courseId;
    std::string courseTitle;
    std::int64_t dayNumber = 0;
    std::string dayId;
    std::string dayTitle;
    bool sameDay = false;  // the next activity lies in the same day
    bool freeDay = false;
    CourseActivityRemoteModel activity;
    std::int64_t activityIndexInDay = 0;

    static constexpr auto codingFields() {
        using M = UpNextCourseRemoteModel;
        using Foundation::field;
        return std::tuple{field("courseId", &M::courseId),
                          field("courseTitle", &M::courseTitle),
                          field("dayNumber", &M::dayNumber),
                          field("dayId", &M::dayId),
                          field("dayTitle", &M::dayTitle),
                          field("sameDay", &M::sameDay),
                          field("freeDay", &M::freeDay),
                          field("activity", &M::activity),
                          field("activityIndexInDay", &M::activityIndexInDay)};
    }
    friend bool operator==(const UpNextCourseRemoteModel&, const UpNextCourseRemoteModel&) = default;
};

// What the main app records about a launched course lesson (not coded).
struct CourseLessonLaunchAnalyticsData {
    std::string courseId;
    std::string unitId;
    std::string dayId;
    std::int64_t unitNo = 0;
    std::int64_t dayNo = 0;
    std::optional<std::int64_t> indexInDay;
    std::optional<std::int64_t> lessonPositionInUnit;
    bool isFinalLessonInUnit = false;
    bool isCustomGenerated = false;

    // Returns the zero-based unit number: none when `unitNo` is below 1, else `unitNo` - 1.
    std::optional<std::int64_t> unitIndex() const {
        if (unitNo < 1) return std::nullopt;
        return unitNo - 1;
    }
    friend bool operator==(const CourseLessonLaunchAnalyticsData&, const CourseLessonLaunchAnalyticsData&) = default;
};

// How a course unit was personalised for the learner; coded as the raw value (= case name).
enum class PersonalizationType {
    unitPersonalizationSurvey,  // from the unit personalisation survey
    assessmentTakeaways,        // from what an assessment found
    customUnitGeneration,       // a unit generated on request
};

inline constexpr Foundation::RawValueEntry<PersonalizationType> kPersonalizationTypeRawValues[] = {
    {PersonalizationType::unitPersonalizationSurvey, "unitPersonalizationSurvey"},
    {PersonalizationType::assessmentTakeaways, "assessmentTakeaways"},
    {PersonalizationType::customUnitGeneration, "customUnitGeneration"},
};
constexpr std::span<const Foundation::RawValueEntry<PersonalizationType>> rawValueTable(PersonalizationType) {
    return kPersonalizationTypeRawValues;
}

}  // namespace SharedModels
