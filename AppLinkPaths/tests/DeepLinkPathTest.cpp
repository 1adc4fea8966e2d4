#include "AppLinkPaths/DeepLinkPath.h"

#include <gtest/gtest.h>

#include <string>

namespace AppLinkPaths::DeepLinkPath {
namespace {

using std::nullopt;

// Compares whole strings, so item order, separators and key spelling are all fixed by these rows.
TEST(DeepLinkPath, BuildersGiveExactTexts) {
    struct Case {
        const char* name;
        std::string actual;
        const char* expected;
    };
    // The builders run while this array is initialised, before the loop sets any trace. The rows
    // cover each combination that changes punctuation: no items, a first item that isn't id, and a
    // path in place of a query. "pathUnchanged" shows that a ready-made path with its own "?" and
    // "=" is not escaped.
    const Case cases[] = {
        {"profile", link(LinkType::profile, "vuriz"), "vuriz://me"},
        {"currentCourse", link(LinkType::currentCourseNextLesson, "vuriz"), "vuriz://current-course"},
        {"manageAccount", link(LinkType::manageAccount, "vuriz"), "vuriz://manageAccount"},
        {"pathUnchanged", link("tutor/community?id=1", "vuriz"), "vuriz://tutor/community?id=1"},
        {"courseDayLink", courseLink("c1", "3", nullopt, CourseLinkSource::widget, "vuriz"),
         "vuriz://course?id=c1&day=3&source=widget"},
        {"lessonRowLink", courseLink("c1", "d3", "l2", CourseLinkSource::widget, "vuriz"),
         "vuriz://course?id=c1&day=d3&lesson=l2&source=widget"},
        {"noIdsWithSource", courseLink(nullopt, nullopt, nullopt, CourseLinkSource::widget, "vuriz"),
         "vuriz://course?source=widget"},
        {"nothing", courseLink(nullopt, nullopt, nullopt, nullopt, "vuriz"), "vuriz://course"},
        {"lessonOnly", courseLink(nullopt, nullopt, "l_2-x.y~", nullopt, "vuriz"), "vuriz://course?lesson=l_2-x.y~"},
        {"nextDay", courseLink(CoursePath::nextDay, "vuriz"), "vuriz://course/next-day"},
        {"nextLesson", courseLink(CoursePath::nextLesson, "vuriz"), "vuriz://course/next-lesson"},
        {"streakBoth", streakWidgetLink(StreakWidgetLinkSource::widget, StreakWidgetSize::small, "vuriz"),
         "vuriz://streak?source=widget&size=small"},
        {"streakMediumOnly", streakWidgetLink(nullopt, StreakWidgetSize::medium, "vuriz"),
         "vuriz://streak?size=medium"},
        {"streakNeither", streakWidgetLink(nullopt, nullopt, "vuriz"), "vuriz://streak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// The small widget appends its lesson after the course link's items, so its query order differs from
// a lesson row's; both must carry the same values.
TEST(DeepLinkPath, SmallWidgetAndLessonRowLinksDifferOnlyInOrder) {
    // Passing no lesson makes the builder end with the source, and the lesson is then added by
    // hand with its own "&". "l2" needs no escaping, so it appears unchanged.
    const std::string small = courseLink("c1", "d3", nullopt, CourseLinkSource::widget, "vuriz") +
                              "&lesson=" + percentEncodedQueryValue("l2");
    const std::string row = courseLink("c1", "d3", "l2", CourseLinkSource::widget, "vuriz");
    // The exact texts are checked first, so that the comparison of parsed values below is known to
    // run on two differently ordered links.
    EXPECT_EQ(small, "vuriz://course?id=c1&day=d3&source=widget&lesson=l2");
    EXPECT_EQ(row, "vuriz://course?id=c1&day=d3&lesson=l2&source=widget");
    EXPECT_EQ(courseParameters(pathComponents(small.substr(8))->queryItems()),
              courseParameters(pathComponents(row.substr(8))->queryItems()));
}

TEST(DeepLinkPath, ValuesWithQuerySyntaxStayOneItem) {
    // Each id holds something that could break an item apart or be altered by decoding:
    // separators, a fragment mark, a plus, a lone percent sign, and a space with a non-ASCII
    // letter.
    const char* ids[] = {"x&source=evil", "a=b", "what?", "frag#1", "1+1", "50%", "é id"};
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        // The day is hostile to parsing too: written raw, "d&day=9" would end the item and start a
        // second day, and the later one would win.
        const std::string text = courseLink(id, "d&day=9", nullopt, CourseLinkSource::widget, "vuriz");
        const auto components = pathComponents(text.substr(std::string("vuriz://").size()));
        ASSERT_TRUE(components.has_value());
        EXPECT_EQ(components->type(), "course");
        // The type and the absent path show that nothing from the values leaked into the part
        // before the query.
        EXPECT_EQ(components->pathItems(), nullopt);
        ASSERT_TRUE(components->queryItems().has_value());
        // Id, day and source make three; the lesson was not given. The count alone proves little:
        // a raw "x&source=evil" would also end with three keys, since repeated keys merge. The
        // comparison of values below would catch it, as the id would read back as "x".
        EXPECT_EQ(components->queryItems()->size(), 3u);
        const auto parameters = courseParameters(components->queryItems());
        EXPECT_EQ(parameters, (CourseLinkParameters{.id = id, .day = "d&day=9", .source = CourseLinkSource::widget}));
    }
    // Fixes the written form as well, since the round trip above would accept any escaping that
    // decodes to the same value.
    EXPECT_EQ(courseLink("x&source=evil", nullopt, nullopt, nullopt, "vuriz"), "vuriz://course?id=x%26source%3Devil");
}

// The input is the link after its scheme. The result is absent when no type can be found, and a
// type alone is enough for a result.
TEST(DeepLinkPath, ParsesLinkPaths) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<PathComponents> expected;
    };
    const Case cases[] = {
        {"messyCourse", "course//next-lesson/?id=1&&day=2&x",
         PathComponents("course", PathItems{"next-lesson"}, QueryItems{{"id", "1"}, {"day", "2"}})},
        {"queryOnly", "?id=1", PathComponents("id=1", nullopt, nullopt)},
        {"bare", "streak", PathComponents("streak", nullopt, nullopt)},
        {"emptyQuery", "streak?", PathComponents("streak", nullopt, nullopt)},
        {"laterPiecesIgnored", "a/b/c?k=v?z=1", PathComponents("a", PathItems{"b", "c"}, QueryItems{{"k", "v"}})},
        {"schemeKept", "vuriz://course", PathComponents("vuriz:", PathItems{"course"}, nullopt)},
        {"allSkipped", "course?x&=y", PathComponents("course", nullopt, nullopt)},
        {"empty", "", nullopt},
        {"onlyQuestionMarks", "???", nullopt},
        {"onlySlashes", "//?id=1", nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathComponents(c.text), c.expected);
    }
}

// Works on the query text alone, without the folding of empty maps to absent that PathComponents
// does.
TEST(DeepLinkPath, ParsesQueries) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::optional<QueryItems> expected;
    };
    // Absent and empty text give no map, while "=x&a=" gives a map that is present but empty. A
    // repeated key keeps its later value, and "a=b=c" keeps only "b". "+" is not read as a space,
    // and both keys and values are decoded. A value with a broken escape, such as "100%", is kept
    // as written and not dropped.
    const Case cases[] = {
        {"absent", nullopt, nullopt},
        {"empty", "", nullopt},
        {"repeatKeepsLater", "a=1&a=2", QueryItems{{"a", "2"}}},
        {"extraPartsIgnored", "a=b=c", QueryItems{{"a", "b"}}},
        {"missingKeyOrValue", "=x&a=", QueryItems{}},
        {"plusStays", "q=a+b", QueryItems{{"q", "a+b"}}},
        {"decoded", "q=a%20b&deep%5Flink=1", QueryItems{{"q", "a b"}, {"deep_link", "1"}}},
        {"badEscapeKeptRaw", "q=100%", QueryItems{{"q", "100%"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(queryItems(c.text), c.expected);
    }
}

// Checks two steps together: linkTypeComponent cuts out the text, and linkType looks that text up.
TEST(DeepLinkPath, FindsLinkTypes) {
    struct Case {
        const char* text;
        const char* component;
        std::optional<LinkType> type;
    };
    const Case cases[] = {
        {"vuriz://Course", "Course", nullopt},
        {"vuriz://phone-vuriz/x", "phone-vuriz", LinkType::phoneVuriz},
        {"/login?code=1", "login", LinkType::login},
        {"vuriz://me/settings", "me", LinkType::profile},
        {"course?next=vuriz://streak", "course", LinkType::course},
        {"vuriz:///streak", "streak", LinkType::streak},
        {"", "", nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linkTypeComponent(c.text), c.component);
        EXPECT_EQ(linkType(c.text), c.type);
    }
}

TEST(DeepLinkPath, RawTextsRoundTrip) {
    // Must be raised together with the table whenever a link type is added.
    EXPECT_EQ(Foundation::allRawValueEntries<LinkType>().size(), 23u);
    for (const auto& entry : Foundation::allRawValueEntries<LinkType>()) {
        SCOPED_TRACE(std::string(entry.rawValue));
        // Also fails if two types share one text, since the lookup can return only one of them.
        EXPECT_EQ(Foundation::fromRawValue<LinkType>(entry.rawValue), entry.value);
    }
    // The next four checks pick texts that differ from their enumerator names in number, hyphens
    // or letter case, where a slip is easiest.
    EXPECT_EQ(Foundation::fromRawValue<SettingsPath>("notification"), SettingsPath::notifications);
    EXPECT_EQ(Foundation::rawValue(TutorPath::freeChatCreate), "freechat-create");
    EXPECT_EQ(Foundation::rawValue(LessonQueryItem::revisionID), "revision-id");
    EXPECT_EQ(Foundation::rawValue(AppAssessmentQueryItem::reportID), "reportId");
    EXPECT_EQ(Foundation::fromRawValue<StreakWidgetSize>("Small"), nullopt);
}

TEST(DeepLinkPath, ReadsPaths) {
    // Only the first item decides; the trailing "x" is ignored.
    EXPECT_EQ(coursePath(PathItems{"next-day", "x"}), CoursePath::nextDay);
    // An empty list and an absent one both give no path.
    EXPECT_EQ(coursePath(PathItems{}), nullopt);
    EXPECT_EQ(coursePath(nullopt), nullopt);
    EXPECT_EQ(tutorPath(PathItems{"freechat-create"}), TutorPath::freeChatCreate);
    EXPECT_EQ(challengePath(PathItems{"leagues"}), ChallengePath::leagues);
    EXPECT_EQ(appAssessmentPath(PathItems{"Report"}), nullopt);
    EXPECT_EQ(reviewPath(PathItems{"launcher"}), ReviewPath::launcher);

    struct Case {
        const char* name;
        std::optional<PathItems> items;
        std::optional<ProfileNavigation> expected;
    };
    // Unknown items fall back to the nearest known level: "settings/notification/x" opens
    // notifications and "settings/zzz" opens plain settings. Only a first item other than
    // "settings" gives nothing. "streak-import" also maps to plain settings, so callers need
    // isStreakImportPath to tell it apart.
    const Case cases[] = {
        {"notificationDaily", PathItems{"settings", "notification", "daily-reminder"},
         ProfileNavigation::settings(SettingsNavigation::dailyReminders())},
        {"notificationOther", PathItems{"settings", "notification", "x"},
         ProfileNavigation::settings(SettingsNavigation::notifications())},
        {"notification", PathItems{"settings", "notification"},
         ProfileNavigation::settings(SettingsNavigation::notifications())},
        {"daily", PathItems{"settings", "daily-reminder"},
         ProfileNavigation::settings(SettingsNavigation::dailyReminders())},
        {"streakImport", PathItems{"settings", "streak-import"}, ProfileNavigation::settings()},
        {"unknown", PathItems{"settings", "zzz"}, ProfileNavigation::settings()},
        {"settingsAlone", PathItems{"settings"}, ProfileNavigation::settings()},
        {"notSettings", PathItems{"profile"}, nullopt},
        {"empty", PathItems{}, nullopt},
        {"absent", nullopt, nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(profileNavigation(c.items), c.expected);
    }

    // This match is exact in length and order, unlike the navigation above: a third item or a
    // missing "settings" makes it false.
    EXPECT_TRUE(isStreakImportPath(PathItems{"settings", "streak-import"}));
    EXPECT_FALSE(isStreakImportPath(PathItems{"settings", "streak-import", "x"}));
    EXPECT_FALSE(isStreakImportPath(PathItems{"streak-import"}));
    EXPECT_FALSE(isStreakImportPath(nullopt));
}

TEST(DeepLinkPath, ReadsQueries) {
    // One map holds the keys of all the readers, mostly with distinct values, so a reader that
    // used the wrong key would return a recognisably wrong value. "id" and "unlock-id" are each
    // shared by several readers.
    const QueryItems all{{"id", "i"},          {"day", "d"},      {"lesson", "l"},       {"source", "widget"},
                         {"filter", "f"},      {"window", "w"},   {"unlock-id", "u"},    {"categoryId", "cat"},
                         {"field", "email"},   {"reportId", "r"}, {"threadId", "t"},     {"context-id", "cx"},
                         {"content-id", "cn"}, {"card-id", "cd"}, {"revision-id", "rv"}, {"outlineId", "o"},
                         {"size", "medium"}};
    EXPECT_EQ(courseParameters(all),
              (CourseLinkParameters{.id = "i", .day = "d", .lesson = "l", .source = CourseLinkSource::widget}));
    EXPECT_EQ(tutorCommunityParameters(all),
              (TutorCommunityLinkParameters{.id = "i", .filter = "f", .window = "w", .unlockID = "u"}));
    EXPECT_EQ(
        lessonParameters(all),
        (LessonLinkParameters{
            .id = "i", .contextID = "cx", .contentID = "cn", .cardID = "cd", .unlockID = "u", .revisionID = "rv"}));
    EXPECT_EQ(tutorID(all), "i");
    EXPECT_EQ(freeChatUnlockID(all), "u");
    EXPECT_EQ(tutorCategoryID(all), "cat");
    EXPECT_EQ(manageAccountField(all), "email");
    EXPECT_EQ(challengeID(all), "i");
    EXPECT_EQ(assessmentReportID(all), "r");
    EXPECT_EQ(chatThreadID(all), "t");
    EXPECT_EQ(outlineID(all), "o");
    // These two turn text into enumerators, so the map must hold exact table texts for them.
    EXPECT_EQ(streakWidgetLinkSource(all), StreakWidgetLinkSource::widget);
    EXPECT_EQ(streakWidgetSize(all), StreakWidgetSize::medium);

    // Empty map: records with every field absent, plain values absent.
    EXPECT_EQ(courseParameters(QueryItems{}), CourseLinkParameters{});
    // A present map always gives a record, even with no fields set, so a caller can't take the
    // record's presence to mean that an id was given.
    EXPECT_EQ(lessonParameters(QueryItems{}), LessonLinkParameters{});
    EXPECT_EQ(courseLinkSource(QueryItems{}), nullopt);
    // Absent map: nothing.
    EXPECT_EQ(courseParameters(nullopt), nullopt);
    EXPECT_EQ(tutorCommunityParameters(nullopt), nullopt);
    EXPECT_EQ(tutorID(nullopt), nullopt);
    // Empty values: an outline id needs text, a challenge id may be empty.
    EXPECT_EQ(outlineID(QueryItems{{"outlineId", ""}}), nullopt);
    // The result is a present, empty string, which differs from the absent result for a missing
    // key.
    EXPECT_EQ(challengeID(QueryItems{{"id", ""}}), "");
    // Unknown values of enumerated keys.
    EXPECT_EQ(streakWidgetSize(QueryItems{{"size", "large"}}), nullopt);
    // "push" is in no table row, so it reads like a missing source and not as an error.
    EXPECT_EQ(courseLinkSource(QueryItems{{"source", "push"}}), nullopt);
}

// Builds the value directly, without the parser, to show that the constructor itself does the
// folding.
TEST(DeepLinkPath, PathComponentsStoreEmptyAsAbsent) {
    const PathComponents components("course", PathItems{}, QueryItems{});
    EXPECT_EQ(components.pathItems(), nullopt);
    EXPECT_EQ(components.queryItems(), nullopt);
}

}  // namespace
}  // namespace AppLinkPaths::DeepLinkPath
