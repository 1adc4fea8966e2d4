/*
 * Checks that an enum stored as a string and a record of two strings decode strictly from JSON,
 * and that a missing key, a null, a wrong type and an unknown value are each reported as their own
 * error kind.
 */
#include <gtest/gtest.h>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/DynamicImageRemoteModel.hpp"
#include "SharedModels/VellFeedbackFormsVariant.hpp"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::DynamicImageRemoteModel;
using SharedModels::VellFeedbackFormsVariant;

TEST(VellFeedbackFormsVariant, DecodesExactRawValues) {
    EXPECT_EQ(JSONDecoder().decode<VellFeedbackFormsVariant>(R"("noLessonEOLFeedback")"),
              VellFeedbackFormsVariant::noLessonEOLFeedback);
    EXPECT_EQ(JSONDecoder().decode<VellFeedbackFormsVariant>(R"("off")"), VellFeedbackFormsVariant::off);
    // Raw values match by exact case. An unknown string is an error and does not fall back to off;
    // the path is empty because the value is the JSON root.
    for (const char* json : {R"("nolessoneolfeedback")", R"("")", R"("Off")"}) {
        SCOPED_TRACE(json);
        SharedModels::testing::expectDecodingFailure<VellFeedbackFormsVariant>(json, {Kind::dataCorrupted, ""});
    }
    SharedModels::testing::expectDecodingFailure<VellFeedbackFormsVariant>("1", {Kind::typeMismatch, ""});
    // Pins the number of variants and that off comes first, so adding or reordering variants must
    // be matched here.
    const auto all = Foundation::allRawValueEntries<VellFeedbackFormsVariant>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].value, VellFeedbackFormsVariant::off);
    EXPECT_FALSE(Foundation::fromRawValue<VellFeedbackFormsVariant>("ON"));
}

TEST(DynamicImageRemoteModel, RoundTripsBothStrings) {
    // An empty string is a valid value and survives the round trip; the unknown key x is ignored
    // and not written back.
    const auto image = JSONDecoder().decode<DynamicImageRemoteModel>(R"({"light": "", "dark": "moon.png", "x": 1})");
    EXPECT_EQ(image, (DynamicImageRemoteModel{.light = "", .dark = "moon.png"}));
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(image), R"({"light":"","dark":"moon.png"})");
    SharedModels::testing::expectDecodingFailure<DynamicImageRemoteModel>(R"({"light": "sun.png"})",
                                                                          {Kind::keyNotFound, "dark"});
    SharedModels::testing::expectDecodingFailure<DynamicImageRemoteModel>(R"({"light": "a", "dark": null})",
                                                                          {Kind::valueNotFound, "dark"});
    SharedModels::testing::expectDecodingFailure<DynamicImageRemoteModel>(R"({"light": 1, "dark": "b"})",
                                                                          {Kind::typeMismatch, "light"});
}
