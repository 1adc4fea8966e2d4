/*
 * Checks the decoding and encoding of the conjugation coach's configuration and response, and of
 * the steps shown before a lesson. Valid JSON is decoded, inspected, and sent through an encode
 * and decode round trip that must give an equal model. Broken input must fail with both the right
 * kind of error and the path of the offending value. Absent optional parts stay absent in the
 * model and are left out of the encoded text.
 */
#include "SharedModels/ConjugationCoachModels.hpp"

#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/PreLessonInfoRemoteModel.hpp"
#include "support/Fixtures.hpp"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Foundation::JSONEncoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::ConjugationCoachConfigurationModel;
using SharedModels::ConjugationCoachResponseModel;
using SharedModels::PreLessonInfoRemoteModel;
using SharedModels::testing::edited;
using SharedModels::testing::expectDecodingFailure;

namespace {

// The first dimension fills the optional fields and the second leaves them out. Their "order"
// values, 2 then 1, run against their positions so that any sorting during decoding would show.
constexpr const char* kConfiguration = R"({"dimensions": [
  {"key": "tense", "title": "Tense", "selectType": "multiple", "layout": "dropdown", "order": 2,
   "options": [{"id": "past", "displayName": "Past", "example": "I went", "default": false,
                "verbTypes": [{"id": "regular", "displayName": "Regular"}]},
               {"id": "present", "displayName": "Present"}],
   "optionsSource": "tenses"},
  {"key": "person", "title": "Person", "selectType": "single", "layout": "inline", "order": 1}
]})";

}  // namespace

TEST(PreLessonInfoRemoteModel, StepsAndActions) {
    const auto info = JSONDecoder().decode<PreLessonInfoRemoteModel>(
        R"({"steps": [{"content": {"text": "Ready?"}}, {"content": {"text": "Go"}, "primaryAction": {"text": "Start"},
            "secondaryAction": {"text": "Later"}}]})");
    ASSERT_EQ(info.steps.size(), 2u);
    EXPECT_FALSE(info.steps[0].primaryAction);
    EXPECT_EQ(info.steps[1].secondaryAction->text, "Later");
    // The first step has no actions, so its encoded form must lack those keys and not carry them
    // as null.
    EXPECT_EQ(JSONEncoder().encodeToString(PreLessonInfoRemoteModel{.steps = {info.steps[0]}}),
              R"({"steps":[{"content":{"text":"Ready?"}}]})");
    EXPECT_EQ(JSONDecoder().decode<PreLessonInfoRemoteModel>(JSONEncoder().encodeToString(info)), info);
    // An empty list of steps is valid, but the key itself is required.
    EXPECT_TRUE(JSONDecoder().decode<PreLessonInfoRemoteModel>(R"({"steps": []})").steps.empty());
    expectDecodingFailure<PreLessonInfoRemoteModel>("{}", {Kind::keyNotFound, "steps"});
    // An action may be absent, but one that is present needs its text. The empty object is
    // therefore an error for the whole model, and the path leads to the exact key.
    expectDecodingFailure<PreLessonInfoRemoteModel>(R"({"steps": [{"content": {"text": "a"}, "primaryAction": {}}]})",
                                                    {Kind::keyNotFound, "steps[0].primaryAction.text"});
}

TEST(ConjugationCoachConfigurationModel, Decoding) {
    const auto config = JSONDecoder().decode<ConjugationCoachConfigurationModel>(kConfiguration);
    ASSERT_EQ(config.dimensions.size(), 2u);
    const auto& tense = config.dimensions[0];  // JSON order, whatever "order" says
    EXPECT_EQ(tense.key, "tense");
    EXPECT_EQ(tense.order, 2);
    EXPECT_EQ(tense.selectType, ConjugationCoachConfigurationModel::SelectType::multiple);
    EXPECT_EQ(tense.layout, ConjugationCoachConfigurationModel::Layout::dropdown);
    EXPECT_EQ(tense.optionsSource, "tenses");
    ASSERT_TRUE(tense.options);
    // The JSON key is "default", a reserved word in C++, hence the different member name. The
    // first option says false and the second says nothing, and the two must stay distinct.
    EXPECT_EQ((*tense.options)[0].isDefault, false);
    EXPECT_FALSE((*tense.options)[1].isDefault);
    const auto& person = config.dimensions[1];
    // The wire value "inline" is also a C++ keyword, so the enumerator has another name. The
    // encoded text is checked further down for the original word.
    EXPECT_EQ(person.layout, ConjugationCoachConfigurationModel::Layout::inlineLayout);
    EXPECT_FALSE(person.options);
    EXPECT_FALSE(person.optionsSource);
    // Duplicate keys are accepted and both dimensions are kept. The id follows from the key, so
    // the twins share one, and code that looks up by id cannot assume it is unique.
    const auto twins = JSONDecoder().decode<ConjugationCoachConfigurationModel>(
        edited(kConfiguration, "dimensions/1/key", R"("tense")"));
    ASSERT_EQ(twins.dimensions.size(), 2u);
    EXPECT_EQ(twins.dimensions[0].id(), twins.dimensions[1].id());
    EXPECT_EQ(JSONDecoder().decode<ConjugationCoachConfigurationModel>(JSONEncoder().encodeToString(config)), config);
    const std::string encoded = JSONEncoder().encodeToString(config);
    EXPECT_NE(encoded.find(R"("layout":"inline")"), std::string::npos);
    EXPECT_NE(encoded.find(R"("default":false)"), std::string::npos);

    struct Case {
        const char* name;
        const char* path;
        std::optional<const char*> value;
        SharedModels::testing::ExpectedFailure expected;
    };
    // The error kind depends on what is wrong: 1.5 is a number but no integer, so it counts as
    // corrupted data, while "1" is text and a type mismatch. A null for a required key is a
    // missing value, and a removed key is a missing key.
    const Case failures[] = {
        {"select_type_capitals",
         "dimensions/0/selectType",
         R"("Single")",
         {Kind::dataCorrupted, "dimensions[0].selectType"}},
        {"unknown_layout", "dimensions/1/layout", R"("grid")", {Kind::dataCorrupted, "dimensions[1].layout"}},
        {"order_fraction", "dimensions/0/order", "1.5", {Kind::dataCorrupted, "dimensions[0].order"}},
        {"order_as_text", "dimensions/0/order", R"("1")", {Kind::typeMismatch, "dimensions[0].order"}},
        {"title_as_number", "dimensions/1/title", "3", {Kind::typeMismatch, "dimensions[1].title"}},
        {"null_key", "dimensions/1/key", "null", {Kind::valueNotFound, "dimensions[1].key"}},
        {"verb_type_without_name",
         "dimensions/0/options/0/verbTypes/0/displayName",
         std::nullopt,
         {Kind::keyNotFound, "dimensions[0].options[0].verbTypes[0].displayName"}},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        expectDecodingFailure<ConjugationCoachConfigurationModel>(
            edited(kConfiguration, c.path, c.value ? std::optional<std::string_view>(*c.value) : std::nullopt),
            c.expected);
    }
}

TEST(ConjugationCoachResponseModel, OptionalLesson) {
    const auto empty = JSONDecoder().decode<ConjugationCoachResponseModel>("{}");
    EXPECT_FALSE(empty.lesson);
    // The absent lesson must leave no trace in the output, not even a null.
    EXPECT_EQ(JSONEncoder().encodeToString(empty), "{}");
    const std::string withLesson = std::string(R"({"lesson": )") + SharedModels::fixtures::kMinimalLesson + "}";
    const auto response = JSONDecoder().decode<ConjugationCoachResponseModel>(withLesson);
    ASSERT_TRUE(response.lesson);
    EXPECT_EQ(response.lesson->id, "lesson-1");
    // Being optional does not make the lesson lenient: one that is present but lacks its title
    // fails the response instead of decoding as no lesson.
    expectDecodingFailure<ConjugationCoachResponseModel>(edited(withLesson, "lesson/title", std::nullopt),
                                                         {Kind::keyNotFound, "lesson.title"});
}
