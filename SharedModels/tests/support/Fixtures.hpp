// JSON fixtures of the shared models, written as the main app and the back end send them.
#pragma once

namespace SharedModels::fixtures {

// A lesson info with only the required keys.
inline constexpr const char* kMinimalLesson = R"({
  "id": "lesson-1",
  "nativeLocale": "en-US",
  "learningLocale": "ko-KR",
  "title": "Ordering coffee",
  "new": false,
  "lessonType": "video",
  "context": {"id": "ctx-1", "name": "Cafe"},
  "showExtraPractice": true
})";

// A lesson info with every key.
inline constexpr const char* kFullLesson = R"({
  "id": "lesson-2",
  "nativeLocale": "en-US",
  "learningLocale": "ja-JP",
  "imageUrl": "https://cdn.example.com/lessons/2.png",
  "learningSubtitleUrl": "https://cdn.example.com/lessons/2.ja.vtt",
  "nativeSubtitleUrl": "https://cdn.example.com/lessons/2.en.vtt",
  "title": "At the station",
  "category": "Travel",
  "afterRecordingDelay": 0.75,
  "new": true,
  "lessonType": "ai-tutor",
  "context": {"id": "ctx-2", "name": "Station"},
  "teacherName": "Mina",
  "thumbnailImageUrl": "https://cdn.example.com/lessons/2.thumb.png",
  "showExtraPractice": false,
  "isPersonalized": true,
  "launchMode": "generate-on-start",
  "hasPreLessonFlow": true,
  "description": "Buy a ticket and find the platform."
})";

// An up-next file with two activities, one optional activity and one finished lesson.
inline constexpr const char* kUpNext = R"({
  "newlyStarted": false,
  "courseId": "course-ko-1",
  "courseTitle": "Korean for travel",
  "courseThemeColor": "#FF8800",
  "dayNumber": 3,
  "dayId": "day-3",
  "title": "Getting around",
  "subtitle": "Trains and taxis",
  "activities": [
    {
      "lessonInfo": {"id": "lesson-1", "nativeLocale": "en-US", "learningLocale": "ko-KR", "title": "Taxi",
                     "new": false, "lessonType": "guided", "context": {"id": "c1", "name": "Taxi"},
                     "showExtraPractice": false, "imageUrl": ""},
      "imageUrl": "https://cdn.example.com/a1.png",
      "iconUrl": {"svg": "https://cdn.example.com/a1.svg"},
      "title": "Take a taxi",
      "color": "#112233",
      "activityType": "lesson",
      "generationState": "ready",
      "progressionLocked": false
    },
    {
      "lessonInfo": {"id": "lesson-2", "nativeLocale": "en-US", "learningLocale": "ko-KR", "title": "Train",
                     "new": true, "lessonType": "video", "context": {"id": "c2", "name": "Train"},
                     "showExtraPractice": true},
      "iconUrl": {"svg": "https://cdn.example.com/a2.svg"},
      "title": "Buy a ticket",
      "color": "blue"
    }
  ],
  "optionalActivities": [
    {
      "lessonInfo": {"id": "lesson-3", "nativeLocale": "en-US", "learningLocale": "ko-KR", "title": "Bus",
                     "new": false, "lessonType": "tutor", "context": {"id": "c3", "name": "Bus"},
                     "showExtraPractice": false},
      "iconUrl": {"svg": "https://cdn.example.com/a3.svg"},
      "title": "Ride the bus",
      "color": "green",
      "generationState": "generating"
    }
  ],
  "finishedLessonIds": ["lesson-1"]
})";

}  // namespace SharedModels::fixtures
