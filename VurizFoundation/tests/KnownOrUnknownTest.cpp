/*
 * Checks that a value holding either a recognised enum case or a raw string keeps the two states
 * apart. One table compares pairs of values with ==, and a second test reads both states through
 * accessors that return a pointer for the state held and null for the other.
 */
#include "VurizFoundation/KnownOrUnknown.h"

#include <gtest/gtest.h>

namespace VurizFoundation {
namespace {

enum class LessonType { video, article };

// State counts before content: an unknown "video" never equals the known `video` case, whichever
// side it is on. Two unknowns compare as text, so composed and decomposed "café" match although
// their bytes differ, while "Video" and "video" do not.
TEST(KnownOrUnknown, Equality) {
    using Value = KnownOrUnknown<LessonType>;
    struct Case {
        const char* name;
        Value lhs;
        Value rhs;
        bool equal;
    };
    const Case cases[] = {
        {"same_known_case", Value::known(LessonType::video), Value::known(LessonType::video), true},
        {"different_known_cases", Value::known(LessonType::video), Value::known(LessonType::article), false},
        {"unknown_raw_of_known_case", Value::unknown("video"), Value::known(LessonType::video), false},
        {"known_vs_unknown_raw", Value::known(LessonType::video), Value::unknown("video"), false},
        {"empty_unknowns", Value::unknown(""), Value::unknown(""), true},
        {"letter_case_differs", Value::unknown("Video"), Value::unknown("video"), false},
        {"canonically_equivalent", Value::unknown("caf\u00e9"), Value::unknown("cafe\u0301"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lhs == c.rhs, c.equal);
    }
}

TEST(KnownOrUnknown, Accessors) {
    const auto known = KnownOrUnknown<LessonType>::known(LessonType::article);
    EXPECT_TRUE(known.isKnown());
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(known.asKnown(), nullptr);
    EXPECT_EQ(*known.asKnown(), LessonType::article);
    EXPECT_EQ(known.asUnknown(), nullptr);
    // An empty raw string is still an unknown value: `asUnknown` must point at "" and not return
    // null.
    for (const char* raw : {"", "hologram"}) {
        SCOPED_TRACE(raw);
        const auto unknown = KnownOrUnknown<LessonType>::unknown(raw);
        EXPECT_FALSE(unknown.isKnown());
        EXPECT_EQ(unknown.asKnown(), nullptr);
        ASSERT_NE(unknown.asUnknown(), nullptr);
        EXPECT_EQ(*unknown.asUnknown(), raw);
    }
    EXPECT_EQ(UnknownValueError("bad").message, "bad");
}

}  // namespace
}  // namespace VurizFoundation
