/*
 * Checks how a CourseDayModel is built from JSON and what it derives from its lessons: the
 * unfinished ones, the window of upcoming ones and the links a tap opens. The decoding tests go
 * from JSON text through the remote model into the day. The others mostly start from
 * dayWithFinishedFlags, which takes one flag per lesson and names the lessons l1, l2 and so on, in
 * course c1 and day d3. Lessons are compared by id, so a wrong order or a wrong choice shows up as
 * a plain list of names.
 */
#include "VurizWidgetExtension/UpNext/CourseDayModel.h"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "support/UpNextFixtures.h"

namespace VurizWidgetExtension {
namespace {

using testing::activityJSON;
using testing::dayWithFinishedFlags;
using testing::lessonIds;
using testing::upNextJSON;

// Going through the remote model makes each caller cover both the JSON decoding and the conversion
// into a day.
CourseDayModel decodeDay(const std::string& json) {
    return CourseDayModel(Foundation::JSONDecoder().decode<SharedModels::CourseUpNextRemoteModel>(json));
}

// A missing link becomes nullopt, so one comparison reports an absent URL as a failure without
// dereferencing it.
std::optional<std::string> text(const std::optional<Foundation::URL>& url) {
    return url ? std::optional(url->absoluteString()) : std::nullopt;
}

TEST(CourseDayModel, BuildsLessonsFromActivitiesThenOptionalActivities) {
    const CourseDayModel day = decodeDay(upNextJSON(
        "[" + activityJSON("l1", "Warm-up", "https://cdn.example/l1.png") + "," + activityJSON("l2", "Dialogue") + "]",
        "[" + activityJSON("l3", "Bonus", "not a url") + "]", R"(["l2","zz"])"));
    EXPECT_EQ(day.courseId, "c1");
    EXPECT_EQ(day.id, "d3");
    EXPECT_EQ(day.number, 3);
    EXPECT_EQ(day.title, "Ordering coffee");
    EXPECT_EQ(day.tagline, "Could I get a latte?");
    // Stops the test on a wrong count, because the lines below index up to lessons[2].
    ASSERT_EQ(lessonIds(day.lessons), (std::vector<std::string>{"l1", "l2", "l3"}));

    const auto& first = day.lessons[0];
    EXPECT_EQ(first.courseId, "c1");
    EXPECT_EQ(first.dayId, "d3");
    EXPECT_EQ(first.title, "Warm-up");
    EXPECT_FALSE(first.isFinished);
    ASSERT_TRUE(first.thumbnailImageResource);
    EXPECT_EQ(first.thumbnailImageResource->url()->absoluteString(), "https://cdn.example/l1.png");
    // The resource holds only the address at this point, with no picture in it.
    EXPECT_FALSE(first.thumbnailImageResource->image());

    EXPECT_TRUE(day.lessons[1].isFinished);               // "zz" matches no lesson and changes nothing
    EXPECT_FALSE(day.lessons[1].thumbnailImageResource);  // no picture URL
    EXPECT_FALSE(day.lessons[2].isFinished);
    EXPECT_FALSE(day.lessons[2].thumbnailImageResource);  // not a valid URL
}

TEST(CourseDayModel, WithoutOptionalActivitiesOrFinishedIds) {
    const CourseDayModel day =
        decodeDay(upNextJSON("[" + activityJSON("l1", "A") + "," + activityJSON("l2", "B") + "]"));
    EXPECT_EQ(lessonIds(day.lessons), (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(lessonIds(day.unfinishedLessons()), (std::vector<std::string>{"l1", "l2"}));
}

// The window starts at the first unfinished lesson and moves back when too few lessons follow it.
// With five lessons and only l5 open, a limit of 3 moves the start from index 4 to 5 - 3 = 2,
// which gives l3, l4 and l5, finished ones included. When all are done it starts at l1, and a
// limit longer than the day gives the whole day.
TEST(CourseDayModel, UpcomingLessons) {
    struct Case {
        const char* name;
        std::vector<bool> finished;
        std::size_t limit;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"twoDoneThenOpen", {true, true, false, false, false}, 3, {"l3", "l4", "l5"}},
        {"onlyTheLastOpen", {true, true, true, true, false}, 3, {"l3", "l4", "l5"}},
        {"noneDone", {false, false, false, false, false}, 3, {"l1", "l2", "l3"}},
        {"allDone", {true, true, true, true, true}, 3, {"l1", "l2", "l3"}},
        {"singleLesson", {false}, 3, {"l1"}},
        {"noLessons", {}, 2, {}},
        {"mediumWindowAtTheEnd", {true, true, true, true, false}, 2, {"l4", "l5"}},
        {"mediumWindowFromTheSecond", {true, false, false, false, false}, 2, {"l2", "l3"}},
        {"largeWindowFromTheSecond", {true, false, false, false, false}, 3, {"l2", "l3", "l4"}},
        {"allDoneMedium", {true, true, true}, 2, {"l1", "l2"}},
        {"limitLongerThanTheDay", {true, false}, 3, {"l1", "l2"}},
        {"limitZero", {false, false}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lessonIds(dayWithFinishedFlags(c.finished).upcomingLessons(c.limit)), c.expected);
    }
}

TEST(CourseDayModel, UnfinishedLessonsKeepDayOrder) {
    EXPECT_EQ(lessonIds(dayWithFinishedFlags({false, true, false, true}).unfinishedLessons()),
              (std::vector<std::string>{"l1", "l3"}));
}

TEST(CourseDayModel, WidgetLink) {
    struct Case {
        const char* name;
        CourseDayModel day;
        std::string expected;
    };
    // Without course and day ids the link drops those two items but keeps source and lesson.
    CourseDayModel withoutIds = dayWithFinishedFlags({true, false});
    withoutIds.courseId.reset();
    withoutIds.id.reset();
    CourseDayModel oddId = dayWithFinishedFlags({false});
    // The & and = in this id would split the query if written as they are, so the link must carry
    // them as %26 and %3D.
    oddId.lessons[0].id = "x&source=evil";
    const Case cases[] = {
        {"firstUnfinishedLesson", dayWithFinishedFlags({true, false, false}),
         "vuriz://course?id=c1&day=d3&source=widget&lesson=l2"},
        {"allFinished", dayWithFinishedFlags({true, true}), "vuriz://course?id=c1&day=d3&source=widget"},
        {"noLessons", dayWithFinishedFlags({}), "vuriz://course?id=c1&day=d3&source=widget"},
        {"noIds", withoutIds, "vuriz://course?source=widget&lesson=l2"},
        // An id cannot add query items of its own.
        {"idWithQueryCharacters", oddId, "vuriz://course?id=c1&day=d3&source=widget&lesson=x%26source%3Devil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.day.widgetLink()), c.expected);
    }
}

// A lesson link needs both the course id and the day id; without either one it falls back to the
// next-day link. Here lesson comes before source, the reverse of the day's link, and the exact
// comparison fixes that order.
TEST(CourseDayModel, LessonWidgetLink) {
    CourseDayModel::Lesson lesson{.courseId = "c1", .dayId = "d3", .id = "l2", .title = "Dialogue"};
    EXPECT_EQ(text(lesson.widgetLink()), "vuriz://course?id=c1&day=d3&lesson=l2&source=widget");
    lesson.courseId.reset();
    EXPECT_EQ(text(lesson.widgetLink()), "vuriz://course/next-day");
    // Restored so that the day id alone is missing in the next check.
    lesson.courseId = "c1";
    lesson.dayId.reset();
    EXPECT_EQ(text(lesson.widgetLink()), "vuriz://course/next-day");
    EXPECT_EQ(text(CourseDayModel::placeholder().lessons[0].widgetLink()), "vuriz://course/next-day");
}

TEST(CourseDayModel, Placeholder) {
    const CourseDayModel& day = CourseDayModel::placeholder();
    // Equal addresses show that each call returns the same object, not a new copy.
    EXPECT_EQ(&day, &CourseDayModel::placeholder());
    EXPECT_FALSE(day.courseId);
    EXPECT_FALSE(day.id);
    EXPECT_EQ(day.number, 0);
    EXPECT_EQ(day.title, "기초부터 스피킹으로!");
    EXPECT_EQ(day.tagline, "\"How's the weather?\"");
    ASSERT_EQ(lessonIds(day.lessons), (std::vector<std::string>{"__placeholder1__", "__placeholder2__"}));
    EXPECT_EQ(day.lessons[0].title, "Video Lesson");
    EXPECT_EQ(day.lessons[1].title, "Speaking Practice");
    for (const auto& lesson : day.lessons) {
        EXPECT_FALSE(lesson.courseId);
        EXPECT_FALSE(lesson.dayId);
        EXPECT_FALSE(lesson.isFinished);
        ASSERT_TRUE(lesson.thumbnailImageResource);
        EXPECT_TRUE(lesson.thumbnailImageResource->url());
        EXPECT_FALSE(lesson.thumbnailImageResource->image());
    }
    EXPECT_EQ(day.lessons[0].thumbnailImageResource, day.lessons[1].thumbnailImageResource);
    // The day's own link still names the first placeholder lesson, since that lesson is unfinished
    // and only the course and day ids are absent.
    EXPECT_EQ(text(day.widgetLink()), "vuriz://course?source=widget&lesson=__placeholder1__");
}

}  // namespace
}  // namespace VurizWidgetExtension
