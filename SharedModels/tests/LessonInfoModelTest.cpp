/*
 * Checks the path from lesson JSON to LessonInfoRemoteModel and on to LessonInfoModel. Structural
 * errors, such as a missing required key or a wrong JSON type, stop at the remote decode, while
 * the conversion after it accepts odd texts and leaves the matching field empty or passes the text
 * through. Most tests take one of two fixture lessons and use edited to change or remove a single
 * key, so each result can be traced to that key. The lesson type mapping, the encoded form,
 * equality and the small continuation model are covered as well.
 */
#include "SharedModels/LessonInfoModel.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "support/Fixtures.hpp"
#include "support/JSONTesting.hpp"

using Foundation::DecodingError;
using Foundation::JSONDecoder;
using Foundation::JSONEncoder;
using SharedModels::LessonInfoModel;
using SharedModels::LessonInfoRemoteModel;
using SharedModels::testing::edited;
using SharedModels::testing::ExpectedFailure;
namespace fixtures = SharedModels::fixtures;

using Kind = DecodingError::Kind;
using RemoteType = LessonInfoRemoteModel::LessonType;
using AppType = LessonInfoModel::LessonType;

TEST(LessonInfoModel, MinimalLessonTakesDefaults) {
    const auto lesson = JSONDecoder().decode<LessonInfoModel>(fixtures::kMinimalLesson);
    EXPECT_EQ(lesson.id(), "lesson-1");
    EXPECT_EQ(lesson.nativeLocale(), "en-US");
    EXPECT_EQ(lesson.learningLocale(), "ko-KR");
    // Optional keys left out of the JSON end up as empty optionals, or as false for the two flags
    // below.
    EXPECT_FALSE(lesson.imageUrl());
    EXPECT_FALSE(lesson.learningSubtitleUrl());
    EXPECT_FALSE(lesson.nativeSubtitleUrl());
    EXPECT_FALSE(lesson.thumbnailImageUrl());
    EXPECT_FALSE(lesson.isPersonalized());
    EXPECT_FALSE(lesson.hasPreLessonFlow());
    EXPECT_FALSE(lesson.launchMode());
    EXPECT_FALSE(lesson.revisionID());
    EXPECT_EQ(lesson.context(), (SharedModels::LessonContextModel{.id = "ctx-1", .name = "Cafe"}));
    // This is not a default: the minimal lesson carries the key as true, and leaving it out is an
    // error.
    EXPECT_TRUE(lesson.showExtraPractice());
}

TEST(LessonInfoModel, FullLessonConverts) {
    const auto lesson = JSONDecoder().decode<LessonInfoModel>(fixtures::kFullLesson);
    // Stops the test here if the URL is missing, because the next line dereferences it.
    ASSERT_TRUE(lesson.imageUrl());
    EXPECT_EQ(lesson.imageUrl()->absoluteString(), "https://cdn.example.com/lessons/2.png");
    EXPECT_EQ(lesson.thumbnailImageUrl()->absoluteString(), "https://cdn.example.com/lessons/2.thumb.png");
    EXPECT_EQ(lesson.afterRecordingDelay(), 0.75);
    EXPECT_TRUE(lesson.isNew());
    EXPECT_EQ(lesson.lessonType(), AppType::aiTutor);
    EXPECT_TRUE(lesson.isPersonalized());
    EXPECT_TRUE(lesson.hasPreLessonFlow());
    EXPECT_EQ(lesson.launchMode(), LessonInfoModel::LaunchMode::generateOnStart);
    EXPECT_EQ(lesson.description(), "Buy a ticket and find the platform.");
    EXPECT_EQ(lesson.teacherName(), "Mina");
    EXPECT_EQ(lesson.category(), "Travel");
}

TEST(LessonInfoModel, ConversionNeverFails) {
    struct Case {
        const char* name;
        const char* path;
        const char* value;
        // Tells whether a URL is expected after conversion, not what it should be.
        bool imageUrl;
        std::optional<LessonInfoModel::LaunchMode> launchMode;
        const char* nativeLocale;
    };
    // Each row changes one key of the full lesson, so the other columns must keep that lesson's
    // values. For example, the empty image URL row still expects generateOnStart and en-US. Launch
    // modes are matched exactly, so "Generate-On-Start" gives none, and an unknown locale is
    // passed on unchanged.
    const Case cases[] = {
        {"empty_image_url", "imageUrl", R"("")", false, LessonInfoModel::LaunchMode::generateOnStart, "en-US"},
        {"image_url_with_space", "imageUrl", R"("https://a.b/c d.png")", false,
         LessonInfoModel::LaunchMode::generateOnStart, "en-US"},
        {"null_image_url", "imageUrl", "null", false, LessonInfoModel::LaunchMode::generateOnStart, "en-US"},
        {"launch_mode_capitals", "launchMode", R"("Generate-On-Start")", true, std::nullopt, "en-US"},
        {"launch_mode_other", "launchMode", R"("later")", true, std::nullopt, "en-US"},
        {"unknown_locale", "nativeLocale", R"("xx-Nowhere_123")", true, LessonInfoModel::LaunchMode::generateOnStart,
         "xx-Nowhere_123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = edited(fixtures::kFullLesson, c.path, c.value);
        // Decoding and conversion are separate steps here, which shows that the remote model
        // accepts the odd text and the conversion is what turns it into an empty optional.
        const auto remote = JSONDecoder().decode<LessonInfoRemoteModel>(json);
        const LessonInfoModel lesson(remote);
        EXPECT_EQ(lesson.imageUrl().has_value(), c.imageUrl);
        EXPECT_EQ(lesson.launchMode(), c.launchMode);
        EXPECT_EQ(lesson.nativeLocale(), c.nativeLocale);
    }
    // The remote model keeps the texts as sent.
    const auto remote = JSONDecoder().decode<LessonInfoRemoteModel>(edited(fixtures::kFullLesson, "imageUrl", R"("")"));
    // The empty text is kept as a present value here, although the converted lesson has no URL for
    // it.
    EXPECT_EQ(remote.imageUrl, "");
    const auto other =
        JSONDecoder().decode<LessonInfoRemoteModel>(edited(fixtures::kFullLesson, "launchMode", R"("later")"));
    EXPECT_EQ(other.launchMode, "later");
}

TEST(LessonInfoModel, LessonTypeMapping) {
    struct Case {
        const char* raw;
        AppType app;
        // The text the app type is written back as, which can differ from the one that was read.
        const char* wire;
        bool aiTutor;
    };
    // "guided" and "live" both become the live app type, which goes back only as "live". The
    // mapping is therefore not reversible for "guided"; the other rows return the text they came
    // from.
    const Case cases[] = {
        {"video", AppType::video, "video", false},
        {"series", AppType::series, "series", false},
        {"ai-tutor", AppType::aiTutor, "ai-tutor", true},
        {"jump-in", AppType::jumpIn, "jump-in", false},
        {"tutor", AppType::tutor, "tutor", false},
        {"structured-conversation", AppType::structuredConversation, "structured-conversation", true},
        {"article", AppType::article, "article", false},
        {"phone-vuriz", AppType::phoneVuriz, "phone-vuriz", false},
        {"app-assessment", AppType::appAssessment, "app-assessment", false},
        {"guided", AppType::live, "live", false},
        {"live", AppType::live, "live", false},
    };
    // Ties the table to the enum: a remote type added without a row here fails at once, before the
    // loop can pass on an incomplete table.
    ASSERT_EQ(Foundation::allRawValueEntries<RemoteType>().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // The raw text is wrapped in quotes because edited takes JSON, and a bare word would not
        // be a JSON string.
        const auto lesson = JSONDecoder().decode<LessonInfoModel>(
            edited(fixtures::kMinimalLesson, "lessonType", std::string("\"") + c.raw + "\""));
        EXPECT_EQ(lesson.lessonType(), c.app);
        EXPECT_EQ(SharedModels::wireValue(c.app), c.wire);
        // Checks the way back through the remote enum as well, so wireValue and remoteType cannot
        // drift apart.
        EXPECT_EQ(Foundation::rawValue(SharedModels::remoteType(c.app)), c.wire);
        EXPECT_EQ(SharedModels::isAITutorLesson(c.app), c.aiTutor);
    }
}

TEST(LessonInfoRemoteModel, DecodingFailures) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;  // none: remove the key
        ExpectedFailure expected;
    };
    // An unknown lesson type fails, unlike an unknown launch mode, and "Video" shows that the
    // match is case-sensitive. A number as the image URL fails too, while an unusable string would
    // only leave the URL empty.
    const Case cases[] = {
        {"missing_id", "id", std::nullopt, {Kind::keyNotFound, "id"}},
        {"null_title", "title", "null", {Kind::valueNotFound, "title"}},
        {"missing_show_extra_practice", "showExtraPractice", std::nullopt, {Kind::keyNotFound, "showExtraPractice"}},
        {"new_as_number", "new", "1", {Kind::typeMismatch, "new"}},
        {"lesson_type_unknown", "lessonType", R"("podcast")", {Kind::dataCorrupted, "lessonType"}},
        {"lesson_type_capitals", "lessonType", R"("Video")", {Kind::dataCorrupted, "lessonType"}},
        {"context_without_name", "context/name", std::nullopt, {Kind::keyNotFound, "context.name"}},
        {"image_url_as_number", "imageUrl", "3", {Kind::typeMismatch, "imageUrl"}},
        {"delay_as_string", "afterRecordingDelay", R"("1")", {Kind::typeMismatch, "afterRecordingDelay"}},
        {"personalized_as_string", "isPersonalized", R"("true")", {Kind::typeMismatch, "isPersonalized"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional must stay empty, because that is what tells edited to remove the key.
        // A present value is rewrapped as a string_view, since the two optional types differ.
        // Paths given to edited use slashes, while reported paths use dots: context/name becomes
        // context.name.
        const std::string json =
            edited(fixtures::kFullLesson, c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt);
        SharedModels::testing::expectDecodingFailure<LessonInfoRemoteModel>(json, c.expected);
        // The app model must report the same kind and path as the remote one, so decoding it
        // directly hides no detail of the error.
        SharedModels::testing::expectDecodingFailure<LessonInfoModel>(json, c.expected);
    }
    // Optional keys may be missing.
    EXPECT_NO_THROW(
        (void)JSONDecoder().decode<LessonInfoModel>(edited(fixtures::kFullLesson, "isPersonalized", std::nullopt)));
}

TEST(LessonInfoRemoteModel, RoundTripLeavesAbsentKeysOut) {
    const auto minimal = JSONDecoder().decode<LessonInfoRemoteModel>(fixtures::kMinimalLesson);
    // Absent optionals are left out rather than written as null. The text also fixes the key
    // order, since no sorting is requested.
    EXPECT_EQ(JSONEncoder().encodeToString(minimal),
              R"({"id":"lesson-1","nativeLocale":"en-US","learningLocale":"ko-KR","title":"Ordering coffee",)"
              R"("new":false,"lessonType":"video","context":{"id":"ctx-1","name":"Cafe"},"showExtraPractice":true})");
    // The full lesson adds the optional keys to the round trip, which the minimal one cannot
    // exercise.
    for (const char* json : {fixtures::kMinimalLesson, fixtures::kFullLesson}) {
        const auto remote = JSONDecoder().decode<LessonInfoRemoteModel>(json);
        EXPECT_EQ(JSONDecoder().decode<LessonInfoRemoteModel>(JSONEncoder().encodeToString(remote)), remote);
    }
}

TEST(LessonInfoModel, RevisionIDTakesPartInEquality) {
    const auto lesson = JSONDecoder().decode<LessonInfoModel>(fixtures::kFullLesson);
    // This is a copy, so setting its revision leaves the first lesson unchanged. The check before
    // the change shows that the revision alone causes the later difference.
    auto revised = lesson;
    EXPECT_EQ(revised, lesson);
    revised.setRevisionID("r2");
    EXPECT_NE(revised, lesson);
    EXPECT_EQ(revised.revisionID(), "r2");
}

TEST(LessonContinuationRemoteModel, DecodesOptionalKeys) {
    const JSONDecoder decoder;
    // Neither key is required, so an empty object equals a default-constructed model.
    EXPECT_EQ(decoder.decode<SharedModels::LessonContinuationRemoteModel>("{}"),
              SharedModels::LessonContinuationRemoteModel{});
    const auto full =
        decoder.decode<SharedModels::LessonContinuationRemoteModel>(R"({"canContinue": true, "sessionId": "s-1"})");
    EXPECT_EQ(full.canContinue, true);
    EXPECT_EQ(full.sessionId, "s-1");
    // Optional means the key may be missing, not that its type is free: a string for the flag
    // still fails.
    SharedModels::testing::expectDecodingFailure<SharedModels::LessonContinuationRemoteModel>(
        R"({"canContinue": "yes"})", {Kind::typeMismatch, "canContinue"});
}
