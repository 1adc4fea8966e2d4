// Up-next test data: days built from finished flags, and up-next files as the main app writes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/FileManager.h"
#include "SharedModels/CourseUpNextRemoteModel.hpp"
#include "VurizWidgetExtension/AppGroupState.h"
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"

namespace VurizWidgetExtension::testing {

// Returns a day "c1"/"d3" with one lesson "l1", "l2", … per flag (finished when true), titled
// "Lesson 1", "Lesson 2", … and without pictures.
inline CourseDayModel dayWithFinishedFlags(const std::vector<bool>& finished) {
    CourseDayModel day;
    day.courseId = "c1";
    day.id = "d3";
    day.number = 3;
    day.title = "Ordering coffee";
    day.tagline = "Could I get a latte?";
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        day.lessons.push_back(
            {.courseId = "c1", .dayId = "d3", .id = "l" + n, .title = "Lesson " + n, .isFinished = finished[i]});
    }
    return day;
}

// Returns the ids of `lessons` in order.
inline std::vector<std::string> lessonIds(const std::vector<CourseDayModel::Lesson>& lessons) {
    std::vector<std::string> ids;
    for (const auto& lesson : lessons) ids.push_back(lesson.id);
    return ids;
}

// One activity of an up-next file, as JSON.
inline std::string activityJSON(const std::string& lessonId, const std::string& title,
                                const std::optional<std::string>& imageUrl = std::nullopt) {
    std::string json =
        R"({"lessonInfo":{"id":")" + lessonId + R"(","nativeLocale":"ko_KR","learningLocale":"en_US","title":")" +
        title +
        R"(","new":false,"lessonType":"video","context":{"id":"ctx","name":"Cafe"},"showExtraPractice":false},)";
    if (imageUrl) json += R"("imageUrl":")" + *imageUrl + R"(",)";
    return json + R"("iconUrl":{"svg":"https://cdn.example/icon.svg"},"title":")" + title + R"(","color":"#1C49FF"})";
}

// An up-next file for course "c1", day "d3" (number 3), as JSON. `activities`, `optionalActivities`
// and `finishedLessonIds` are JSON arrays written in place (none: the key is left out).
inline std::string upNextJSON(const std::string& activities,
                              const std::optional<std::string>& optionalActivities = std::nullopt,
                              const std::optional<std::string>& finishedLessonIds = std::nullopt) {
    std::string json = R"({"newlyStarted":false,"courseId":"c1","courseTitle":"Everyday English","dayNumber":3,)"
                       R"("dayId":"d3","title":"Ordering coffee","subtitle":"Could I get a latte?","activities":)" +
                       activities;
    if (optionalActivities) json += R"(,"optionalActivities":)" + *optionalActivities;
    if (finishedLessonIds) json += R"(,"finishedLessonIds":)" + *finishedLessonIds;
    return json + "}";
}

// Writes `contents` as the up-next file in the app group's container.
inline void storeUpNextFile(const std::string& contents) {
    const auto container = appGroupContainerURL();
    if (!container) throw std::runtime_error("no app group container");
    const std::string path = container->appendingPathComponent(SharedModels::kCourseUpNextFileName).path();
    if (Foundation::FileManager::defaultManager().writeAtomically(contents, path)) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace VurizWidgetExtension::testing
