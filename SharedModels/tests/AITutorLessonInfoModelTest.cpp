/*
 * Checks how a tutor lesson descriptor decodes, along with the subtitle configuration and the
 * holder that pairs a lesson with its image preload. Most descriptor tests start from one full
 * JSON object and change a single path in it, so a failure points at that field. They separate
 * soft failures, where an unknown content type is kept as an error beside good fields, from hard
 * ones, where the whole descriptor is rejected. The last test needs control of the main queue,
 * because it checks who keeps the preload task alive.
 */
#include "SharedModels/AITutorLessonInfoModel.hpp"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/LessonSubtitleConfiguration.hpp"
#include "SharedModels/PreloadedLessonInfo.hpp"
#include "support/Fixtures.hpp"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::AITutorLessonInfoModel;
using SharedModels::LessonSubtitleConfiguration;
using SharedModels::LessonSubtitleMode;
using SharedModels::testing::edited;
using SharedModels::testing::expectDecodingFailure;
using ContentType = AITutorLessonInfoModel::LessonContentType;

namespace {

// The base object for the edits below. It has a background address that is no URL, a key the model
// does not know, and no avatar image, so the plain decode covers those cases too.
std::string tutorLesson() {
    return std::string(R"({"lessonInfo": )") + SharedModels::fixtures::kMinimalLesson + R"(,
      "type": "structured_conversation",
      "objectives": [{"primary": true, "text": "Order", "translation": "Bestellen"}],
      "locked": false, "isPreview": true, "canContinue": true,
      "lastActivityId": "act-3", "sessionId": "s-1",
      "backgroundImageUrl": "not an address", "characterImageUrl": "https://cdn.example.com/c.png",
      "qnaSectionTitles": [{"title": "Warm-up"}, {"title": "Main", "subtitle": "Questions"}],
      "showImmersiveToggle": false, "unknownKey": [1]})";
}

AITutorLessonInfoModel decodeLesson(const std::string& json) {
    return JSONDecoder().decode<AITutorLessonInfoModel>(json);
}

}  // namespace

TEST(AITutorLessonInfoModel, DecodesEveryField) {
    const auto lesson = decodeLesson(tutorLesson());
    EXPECT_EQ(lesson.lessonInfo().id(), "lesson-1");
    // The type is a failable value read through a pointer, which is null after a failure. The
    // assertion stops the test before the next line would dereference it.
    ASSERT_NE(lesson.type().value(), nullptr);
    EXPECT_EQ(*lesson.type().value(), ContentType::structuredConversation);
    ASSERT_TRUE(lesson.objectives());
    EXPECT_EQ(*lesson.objectives(), (std::vector<AITutorLessonInfoModel::Objective>{{true, "Order", "Bestellen"}}));
    EXPECT_EQ(lesson.locked(), false);
    EXPECT_EQ(lesson.isPreview(), true);
    EXPECT_EQ(lesson.lastActivityId(), "act-3");
    // The address is kept as the text that arrived; the model does not parse it, so a bad one
    // causes no failure.
    EXPECT_EQ(lesson.backgroundImageUrl(), "not an address");
    EXPECT_FALSE(lesson.avatarImageUrl());
    ASSERT_TRUE(lesson.qnaSectionTitles());
    EXPECT_EQ(*lesson.qnaSectionTitles(),
              (std::vector<AITutorLessonInfoModel::QnASectionTitle>{{"Warm-up", std::nullopt}, {"Main", "Questions"}}));
    EXPECT_EQ(lesson.showImmersiveToggle(), false);
    // The exact string also fixes the key order of the encoded objective.
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString((*lesson.objectives())[0]),
              R"({"primary":true,"text":"Order","translation":"Bestellen"})");
}

TEST(AITutorLessonInfoModel, ContentTypeFailsSoftly) {
    struct Case {
        const char* name;
        const char* type;
        std::optional<ContentType> expected;
    };
    // Raw values must match exactly, so neither the C++ case name nor a capitalised form is
    // accepted. Values of the wrong JSON kind, null included, also end as a failed type and not as
    // a failed lesson.
    const Case cases[] = {
        {"snake_case_raw_value", R"("structured_conversation")", ContentType::structuredConversation},
        {"template", R"("template")", ContentType::templateContent},
        {"case_name", R"("structuredConversation")", std::nullopt},
        {"capitalised", R"("Qna")", std::nullopt},
        {"number", "1", std::nullopt},
        {"null", "null", std::nullopt},
        {"object", "{}", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lesson = decodeLesson(edited(tutorLesson(), "type", c.type));
        const auto* type = lesson.type().value();
        // Turns the pointer into an optional so that a failed type can be compared with the
        // expected nullopt.
        EXPECT_EQ(type ? std::optional(*type) : std::nullopt, c.expected);
        EXPECT_EQ(lesson.sessionId(), "s-1");  // the rest still decodes
    }
    // The failure keeps its cause: a string that is no known raw value is reported as corrupted
    // data.
    EXPECT_TRUE(decodeLesson(edited(tutorLesson(), "type", R"("Qna")")).type().error()->isDataCorrupted());
    EXPECT_FALSE(Foundation::fromRawValue<ContentType>("structuredConversation"));
}

TEST(AITutorLessonInfoModel, OptionalListsAndFlags) {
    // The first value sets the key to null and the second, an empty optional, removes the key.
    // Both must read as an absent list.
    for (const std::optional<std::string_view> value :
         {std::optional<std::string_view>("null"), std::optional<std::string_view>()}) {
        const auto lesson = decodeLesson(edited(tutorLesson(), "objectives", value));
        EXPECT_FALSE(lesson.objectives());
    }
    // An empty array is a present list with no entries, which callers can tell from an absent one.
    const auto empty = decodeLesson(edited(tutorLesson(), "objectives", "[]"));
    ASSERT_TRUE(empty.objectives());
    EXPECT_TRUE(empty.objectives()->empty());
    EXPECT_FALSE(decodeLesson(edited(tutorLesson(), "locked", "null")).locked());
}

// Soft failure covers the content type's value but not its key: "type": null decodes above, while
// a missing "type" is rejected here. Optional fields are strict once present, so "locked" given as
// text fails the descriptor instead of reading as absent.
TEST(AITutorLessonInfoModel, FailuresOfTheWholeDescriptor) {
    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;
        SharedModels::testing::ExpectedFailure expected;
    };
    const Case cases[] = {
        {"missing_type_key", "type", std::nullopt, {Kind::keyNotFound, "type"}},
        {"missing_lesson_info", "lessonInfo", std::nullopt, {Kind::keyNotFound, "lessonInfo"}},
        {"bad_lesson_info", "lessonInfo/title", std::nullopt, {Kind::keyNotFound, "lessonInfo.title"}},
        {"objective_without_translation",
         "objectives/0/translation",
         std::nullopt,
         {Kind::keyNotFound, "objectives[0].translation"}},
        {"locked_as_text", "locked", R"("false")", {Kind::typeMismatch, "locked"}},
        {"session_as_number", "sessionId", "7", {Kind::typeMismatch, "sessionId"}},
        {"section_title_without_title",
         "qnaSectionTitles/1/title",
         std::nullopt,
         {Kind::keyNotFound, "qnaSectionTitles[1].title"}},
    };
    for (const auto& c : cases) {
        // Names the case in the output, since all of them share the one assertion below.
        SCOPED_TRACE(c.name);
        expectDecodingFailure<AITutorLessonInfoModel>(
            edited(tutorLesson(), c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt),
            c.expected);
    }
}

// Arguments left out must become absent, not false or empty. canContinue is passed as false and
// has to stay distinct from the unset flags.
TEST(AITutorLessonInfoModel, ConstructorLeavesTheOtherFieldsAbsent) {
    const auto lessonInfo = JSONDecoder().decode<SharedModels::LessonInfoModel>(SharedModels::fixtures::kMinimalLesson);
    const AITutorLessonInfoModel lesson(
        lessonInfo, VurizFoundation::FailableDecodable<ContentType>::success(ContentType::qna), false, std::nullopt);
    EXPECT_EQ(lesson.canContinue(), false);
    EXPECT_FALSE(lesson.sessionId());
    EXPECT_FALSE(lesson.objectives() || lesson.locked() || lesson.isPreview() || lesson.lastActivityId() ||
                 lesson.backgroundImageUrl() || lesson.characterImageUrl() || lesson.avatarImageUrl() ||
                 lesson.qnaSectionTitles() || lesson.showImmersiveToggle());
}

TEST(LessonSubtitleConfiguration, SymbolsFollowTheMode) {
    const LessonSubtitleConfiguration defaults;
    EXPECT_EQ(defaults, LessonSubtitleConfiguration::defaultConfiguration());
    EXPECT_EQ(defaults.mode, LessonSubtitleMode::native);
    EXPECT_TRUE(defaults.isEnabled());
    // The default mode is native and enabled, yet no symbol has been set, so there is none to
    // show.
    EXPECT_FALSE(defaults.currentSymbol());

    // Off hides both symbols without discarding them. The native symbol is "A" and the learning
    // one is the Hangul syllable.
    LessonSubtitleConfiguration config(LessonSubtitleMode::off, "A", "\uD55C");
    EXPECT_FALSE(config.currentSymbol());
    EXPECT_FALSE(config.isEnabled());
    EXPECT_EQ(config.withMode(LessonSubtitleMode::learning).currentSymbol(), "\uD55C");
    // Passing through off and back to native still finds "A", so a mode change must carry both
    // symbols along.
    EXPECT_EQ(config.withMode(LessonSubtitleMode::off).withMode(LessonSubtitleMode::native).currentSymbol(), "A");
    EXPECT_EQ(config.mode, LessonSubtitleMode::off);  // withMode leaves the receiver alone
    config.mode = LessonSubtitleMode::native;
    EXPECT_EQ(config.currentSymbol(), "A");

    // An empty symbol is not the same as no symbol when configurations are compared.
    EXPECT_NE(LessonSubtitleConfiguration(LessonSubtitleMode::native, std::nullopt, std::nullopt),
              LessonSubtitleConfiguration(LessonSubtitleMode::native, "", std::nullopt));
}

// The entries must come out as native, learning, off, so reordering them breaks this test.
// Decoding is case-sensitive and, unlike the lesson content type, has no soft failure here.
TEST(LessonSubtitleMode, RawValuesAndOrder) {
    EXPECT_EQ(JSONDecoder().decode<LessonSubtitleMode>(R"("learning")"), LessonSubtitleMode::learning);
    expectDecodingFailure<LessonSubtitleMode>(R"("Native")", {Kind::dataCorrupted, ""});
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(LessonSubtitleMode::off), R"("off")");
    const auto all = Foundation::allRawValueEntries<LessonSubtitleMode>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].value, LessonSubtitleMode::native);
    EXPECT_EQ(all[1].value, LessonSubtitleMode::learning);
    EXPECT_EQ(all[2].value, LessonSubtitleMode::off);
    EXPECT_FALSE(SharedModels::isEnabled(LessonSubtitleMode::off));
}

TEST(PreloadedLessonInfo, ReleasingTheHolderLeavesThePreloadRunning) {
    Dispatch::MainQueueTestScope scope;
    bool preloaded = false;
    auto task = std::make_shared<Dispatch::WorkItem>([&preloaded] { preloaded = true; });
    // A weak pointer watches the task without keeping it alive, so the check after the block shows
    // whether another owner remains.
    std::weak_ptr<Dispatch::WorkItem> weakTask = task;
    Dispatch::mainQueue()->async(task);
    {
        // The local pointer is moved into the holder. Once the holder is gone, the queue's
        // reference is what keeps the task from expiring.
        auto holder = std::make_shared<SharedModels::PreloadedLessonInfo>(decodeLesson(tutorLesson()), std::move(task));
        EXPECT_EQ(holder->aiTutorLessonInfo().sessionId(), "s-1");
        EXPECT_NE(holder->imagePreloadTask(), nullptr);
    }
    ASSERT_FALSE(weakTask.expired());
    // Being alive is not enough: a holder that cancelled its task on destruction would leave it
    // queued but would fail here.
    EXPECT_FALSE(weakTask.lock()->isCancelled());
    // The work runs when the test drains the queue, after the holder has been destroyed.
    scope.queue().runUntilIdle();
    EXPECT_TRUE(preloaded);
}
