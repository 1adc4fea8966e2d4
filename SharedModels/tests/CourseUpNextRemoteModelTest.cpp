/*
 * Checks the models for the next course day and its activities, from decoding to encoding, with
 * smaller checks on launch analytics and personalization codes. Most tests take a shared JSON
 * fixture and change one path, either replacing the value or removing the key. Optional keys may
 * be missing or null without affecting the rest, while one bad value anywhere, even deep inside an
 * activity, rejects the whole model. Round trips then confirm that encoding loses nothing and
 * omits absent values.
 */
#include "SharedModels/CourseUpNextRemoteModel.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/LessonInfoModel.hpp"
#include "support/Fixtures.hpp"
#include "support/JSONTesting.hpp"

using Foundation::DecodingError;
using Foundation::JSONDecoder;
using Foundation::JSONEncoder;
using SharedModels::CourseActivityRemoteModel;
using SharedModels::CourseUpNextRemoteModel;
using SharedModels::testing::edited;
using SharedModels::testing::ExpectedFailure;
namespace fixtures = SharedModels::fixtures;

using Kind = DecodingError::Kind;
using State = CourseActivityRemoteModel::GenerationState;

namespace {

CourseUpNextRemoteModel decodeUpNext(std::string_view json) {
    return JSONDecoder().decode<CourseUpNextRemoteModel>(json);
}

}  // namespace

TEST(CourseUpNextRemoteModel, DecodesTheFile) {
    const auto upNext = decodeUpNext(fixtures::kUpNext);
    EXPECT_FALSE(upNext.newlyStarted);
    EXPECT_EQ(upNext.courseId, "course-ko-1");
    EXPECT_EQ(upNext.courseThemeColor, "#FF8800");
    EXPECT_EQ(upNext.dayNumber, 3);
    EXPECT_EQ(upNext.dayId, "day-3");
    EXPECT_EQ(upNext.title, "Getting around");
    EXPECT_EQ(upNext.subtitle, "Trains and taxis");
    ASSERT_EQ(upNext.activities.size(), 2u);
    // Asserted before use, because the lines below dereference the optional and read its first
    // element.
    ASSERT_TRUE(upNext.optionalActivities);
    ASSERT_EQ(upNext.optionalActivities->size(), 1u);
    EXPECT_EQ(upNext.finishedLessonIds, std::vector<std::string>{"lesson-1"});

    const auto& first = upNext.activities[0];
    EXPECT_EQ(first.iconUrl.svg, "https://cdn.example.com/a1.svg");
    EXPECT_EQ(first.generationState, State::ready);
    // The comparison with false needs a present value, so an absent flag would fail here. The
    // second activity covers the absent case.
    EXPECT_EQ(first.progressionLocked, false);
    EXPECT_EQ(first.activityType, "lesson");
    const auto& second = upNext.activities[1];
    EXPECT_FALSE(second.generationState);
    EXPECT_FALSE(second.progressionLocked);  // absent, not false
    EXPECT_FALSE(second.imageUrl);
    EXPECT_EQ(upNext.optionalActivities->front().generationState, State::generating);

    // "guided" is a live lesson for the apps; "imageUrl": "" is no URL.
    const SharedModels::LessonInfoModel lesson(first.lessonInfo);
    EXPECT_EQ(lesson.lessonType(), SharedModels::LessonInfoModel::LessonType::live);
    EXPECT_FALSE(lesson.imageUrl());
    // The remote model keeps the empty string as received; turning it into no URL happens when
    // LessonInfoModel is built from it.
    EXPECT_EQ(first.lessonInfo.imageUrl, "");
}

TEST(CourseUpNextRemoteModel, OptionalKeys) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;
    };
    // Most of these set an optional key to null or remove it. The other two check tolerance: 3.0
    // is accepted as the integer 3 because it has no fraction, and an unknown key is ignored.
    const Case cases[] = {
        {"no_optional_activities", "optionalActivities", std::nullopt},
        {"null_optional_activities", "optionalActivities", "null"},
        {"no_finished_lessons", "finishedLessonIds", std::nullopt},
        {"null_finished_lessons", "finishedLessonIds", "null"},
        {"no_theme_color", "courseThemeColor", std::nullopt},
        {"null_generation_state", "activities/0/generationState", "null"},
        {"no_generation_state", "activities/0/generationState", std::nullopt},
        {"no_progression_locked", "activities/0/progressionLocked", std::nullopt},
        {"null_activity_type", "activities/0/activityType", "null"},
        {"no_activity_image", "activities/0/imageUrl", std::nullopt},
        {"whole_number_day", "dayNumber", "3.0"},
        {"unknown_key", "somethingNew", R"({"x": [1, 2]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto upNext = decodeUpNext(
            edited(fixtures::kUpNext, c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt));
        // Values untouched by the edit must still be there, which shows that the change did not
        // disturb its neighbours.
        EXPECT_EQ(upNext.activities.size(), 2u);
        EXPECT_EQ(upNext.dayNumber, 3);
    }
    // The loop shows just that decoding succeeds. These lines check that the edited fields really
    // come out absent, for both null and a removed key.
    EXPECT_FALSE(decodeUpNext(edited(fixtures::kUpNext, "optionalActivities", "null")).optionalActivities);
    EXPECT_FALSE(decodeUpNext(edited(fixtures::kUpNext, "finishedLessonIds", std::nullopt)).finishedLessonIds);
    EXPECT_FALSE(
        decodeUpNext(edited(fixtures::kUpNext, "activities/0/generationState", "null")).activities[0].generationState);
}

// The smallest accepted object. An empty activity list is valid, and the missing optional lists
// must read as absent and not as empty.
TEST(CourseUpNextRemoteModel, OnlyRequiredKeysWithNoActivities) {
    const auto upNext = decodeUpNext(R"({"newlyStarted": true, "courseId": "c", "courseTitle": "T", "dayNumber": 1,
        "dayId": "d", "title": "t", "subtitle": "s", "activities": []})");
    EXPECT_TRUE(upNext.newlyStarted);
    EXPECT_TRUE(upNext.activities.empty());
    EXPECT_FALSE(upNext.optionalActivities);
    EXPECT_FALSE(upNext.finishedLessonIds);
    EXPECT_FALSE(upNext.courseThemeColor);
}

TEST(CourseUpNextRemoteModel, OneBadValueFailsTheWholeFile) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;
        ExpectedFailure expected;
    };
    // The kinds follow one scheme: a removed key is keyNotFound, null for a required value is
    // valueNotFound, a wrong JSON type is typeMismatch, and a right type with an unusable value is
    // dataCorrupted. So 3.5 and 1e19 are corrupted day numbers, the latter because a signed 64-bit
    // integer ends near 9.22e18, while "3" is a mismatch.
    const Case cases[] = {
        {"missing_course_id", "courseId", std::nullopt, {Kind::keyNotFound, "courseId"}},
        {"null_title", "title", "null", {Kind::valueNotFound, "title"}},
        {"missing_activities", "activities", std::nullopt, {Kind::keyNotFound, "activities"}},
        {"null_activities", "activities", "null", {Kind::valueNotFound, "activities"}},
        {"day_number_as_string", "dayNumber", R"("3")", {Kind::typeMismatch, "dayNumber"}},
        {"day_number_fraction", "dayNumber", "3.5", {Kind::dataCorrupted, "dayNumber"}},
        {"day_number_too_large", "dayNumber", "1e19", {Kind::dataCorrupted, "dayNumber"}},
        {"newly_started_as_number", "newlyStarted", "0", {Kind::typeMismatch, "newlyStarted"}},
        {"unknown_generation_state",
         "activities/1/generationState",
         R"("queued")",
         {Kind::dataCorrupted, "activities[1].generationState"}},
        {"generation_state_capitals",
         "activities/0/generationState",
         R"("Ready")",
         {Kind::dataCorrupted, "activities[0].generationState"}},
        {"unknown_optional_generation_state",
         "optionalActivities/0/generationState",
         R"("queued")",
         {Kind::dataCorrupted, "optionalActivities[0].generationState"}},
        {"icon_without_svg",
         "activities/0/iconUrl/svg",
         std::nullopt,
         {Kind::keyNotFound, "activities[0].iconUrl.svg"}},
        {"missing_icon", "activities/0/iconUrl", std::nullopt, {Kind::keyNotFound, "activities[0].iconUrl"}},
        {"missing_color", "activities/1/color", std::nullopt, {Kind::keyNotFound, "activities[1].color"}},
        {"unknown_lesson_type",
         "activities/0/lessonInfo/lessonType",
         R"("podcast")",
         {Kind::dataCorrupted, "activities[0].lessonInfo.lessonType"}},
        {"lesson_without_context",
         "optionalActivities/0/lessonInfo/context",
         std::nullopt,
         {Kind::keyNotFound, "optionalActivities[0].lessonInfo.context"}},
        {"locked_as_string",
         "activities/0/progressionLocked",
         R"("no")",
         {Kind::typeMismatch, "activities[0].progressionLocked"}},
        {"finished_ids_with_number", "finishedLessonIds/0", "7", {Kind::typeMismatch, "finishedLessonIds[0]"}},
        {"activity_is_null", "activities/1", "null", {Kind::valueNotFound, "activities[1]"}},
        {"activities_is_object", "activities", "{}", {Kind::typeMismatch, "activities"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json =
            edited(fixtures::kUpNext, c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt);
        SharedModels::testing::expectDecodingFailure<CourseUpNextRemoteModel>(json, c.expected);
    }
    // Errors at the root have an empty path. An array is valid JSON of the wrong type, while the
    // cut-off text is not JSON at all and counts as corrupted data.
    SharedModels::testing::expectDecodingFailure<CourseUpNextRemoteModel>("[]", {Kind::typeMismatch, ""});
    SharedModels::testing::expectDecodingFailure<CourseUpNextRemoteModel>("{\"courseId\": ", {Kind::dataCorrupted, ""});
}

TEST(CourseUpNextRemoteModel, EncodingRoundTrips) {
    const auto upNext = decodeUpNext(fixtures::kUpNext);
    EXPECT_EQ(decodeUpNext(JSONEncoder().encodeToString(upNext)), upNext);

    // Clears optionals at the top level and inside one activity, to show that omission works at
    // both depths.
    auto plain = upNext;
    plain.courseThemeColor.reset();
    plain.optionalActivities.reset();
    plain.activities[0].generationState.reset();
    const std::string text = JSONEncoder().encodeToString(plain);
    EXPECT_EQ(text.find("courseThemeColor"), std::string::npos);
    EXPECT_EQ(text.find("optionalActivities"), std::string::npos);
    // Searches the whole text, so a null written for any field would be caught. It relies on the
    // fixture having no text that contains the word.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(decodeUpNext(text), plain);
}

TEST(UpNextCourseRemoteModel, EveryKeyRequired) {
    // Takes the fixture's second activity, "Buy a ticket", and turns it back into JSON text so
    // that it can be placed in the new object.
    const std::string activity = Foundation::JSONSerialization::string(
        Foundation::JSONSerialization::jsonObject(fixtures::kUpNext)["activities"][std::size_t{1}]);
    const std::string json = R"({"courseId": "c", "courseTitle": "T", "dayNumber": 2, "dayId": "d", "dayTitle": "Day",
        "sameDay": true, "freeDay": false, "activityIndexInDay": 1, "activity": )" +
                             activity + "}";
    const auto next = JSONDecoder().decode<SharedModels::UpNextCourseRemoteModel>(json);
    EXPECT_TRUE(next.sameDay);
    EXPECT_EQ(next.activityIndexInDay, 1);
    EXPECT_EQ(next.activity.title, "Buy a ticket");
    EXPECT_EQ(JSONDecoder().decode<SharedModels::UpNextCourseRemoteModel>(JSONEncoder().encodeToString(next)), next);
    // Removes one key at a time from an otherwise valid object. The expected path equals the key
    // because all of them sit at the top level, and a new required key has to be added to this
    // list by hand.
    for (const char* key : {"courseId", "courseTitle", "dayNumber", "dayId", "dayTitle", "sameDay", "freeDay",
                            "activity", "activityIndexInDay"}) {
        SCOPED_TRACE(key);
        SharedModels::testing::expectDecodingFailure<SharedModels::UpNextCourseRemoteModel>(
            edited(json, key, std::nullopt), {Kind::keyNotFound, key});
    }
}

// Unit numbers start at 1 and indexes at 0, so 5 gives 4 and 1 gives 0. Zero and negative numbers
// have no index.
TEST(CourseLessonLaunchAnalyticsData, UnitIndex) {
    struct Case {
        std::int64_t unitNo;
        std::optional<std::int64_t> index;
    };
    // INT64_MIN guards the order of steps: subtracting 1 before testing the range would overflow,
    // which is undefined for signed integers. INT64_MAX shows that the top of the range still
    // works.
    const Case cases[] = {{0, std::nullopt},         {-3, std::nullopt}, {INT64_MIN, std::nullopt}, {1, 0}, {5, 4},
                          {INT64_MAX, INT64_MAX - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unitNo);
        EXPECT_EQ(SharedModels::CourseLessonLaunchAnalyticsData{.unitNo = c.unitNo}.unitIndex(), c.index);
    }
}

TEST(PersonalizationType, CodesAsRawValue) {
    using SharedModels::PersonalizationType;
    EXPECT_EQ(JSONDecoder().decode<PersonalizationType>(R"("assessmentTakeaways")"),
              PersonalizationType::assessmentTakeaways);
    EXPECT_EQ(JSONEncoder().encodeToString(PersonalizationType::customUnitGeneration), R"("customUnitGeneration")");
    // An unknown code is an error here, with no fallback value. The empty path means that the
    // value itself is the root.
    SharedModels::testing::expectDecodingFailure<PersonalizationType>(R"("survey")", {Kind::dataCorrupted, ""});
}
