/*
 * Covers two related text helpers: the classification of scripts, and the removal of the word
 * joiner U+2060 from strings and from nested property values. The script table gives each text
 * three expected answers, which differ where a script is written without spaces but is not CJK, or
 * where the text contains whitespace. The joiner tests move from single strings to dictionaries
 * and then to deeply nested arrays.
 */
#include "VurizFoundation/CJKText.h"
#include "VurizFoundation/WordJoiner.h"

#include <gtest/gtest.h>

namespace CJKText = VurizFoundation::CJKText;
namespace StringExt = VurizFoundation::StringExt;

namespace {

// The first two flags need just one matching character somewhere in the text. `unspacedText` also
// depends on the rest: whitespace turns it off.
struct ScriptCase {
    const char* name;
    const char* text;
    bool cjk;
    bool unspaced;
    bool unspacedText;
};

// Thai is unspaced without being CJK. A Latin "x" beside an ideograph keeps `unspacedText` true,
// while a space, line break or no-break space makes it false. The two edge cases fix the range
// limits: U+30FF, U+D7FF and U+FAFF count, while U+3190, U+33FF and U+A980 do not. The last text
// is a three-byte UTF-8 sequence cut after two bytes.
constexpr ScriptCase kScriptCases[] = {
    {"LatinWithOneKana", "Hello \u3042 there", true, true, false},
    {"ThaiOnly", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", false, true, true},
    {"PlaneTwoIdeograph", "x\U00020001", true, true, true},
    {"IdeographicSpaceOnly", "\u3000", false, false, false},
    {"TwoChineseWordsWithSpace", "\u4F60\u597D \u4E16\u754C", true, true, false},
    {"TwoChineseWordsJoined", "\u4F60\u597D\u4E16\u754C", true, true, true},
    {"ChineseWithLineBreak", "\u4F60\u597D\n\u4E16\u754C", true, true, false},
    {"ChineseWithNoBreakSpace", "\u4F60\u597D\u00A0\u4E16", true, true, false},
    {"Empty", "", false, false, false},
    {"HangulSyllables", "\uD55C\uAD6D\uC5B4", true, true, true},
    {"Bopomofo", "\u3105\u3106", false, false, false},
    {"CJKPunctuation", "\u3001\u3002", false, false, false},
    {"FullwidthLatin", "\uFF21\uFF22", false, false, false},
    {"PlaneThree", "\U00030000", false, false, false},
    {"MyanmarAndKhmer", "\u1000\u1780", false, true, true},
    {"RangeEdgesIn", "\u30FF\uD7FF\uFAFF", true, true, true},
    {"RangeEdgesOut", "\u3190\u33FF\uA980", false, false, false},
    {"IllFormedNeverMatches", "\xE3\x81", false, false, false},
};

}  // namespace

TEST(CJKText, ClassifiesScripts) {
    for (const auto& c : kScriptCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CJKText::containsCJK(c.text), c.cjk);
        EXPECT_EQ(CJKText::containsUnspacedScript(c.text), c.unspaced);
        EXPECT_EQ(CJKText::isUnspacedScriptText(c.text), c.unspacedText);
    }
}

TEST(WordJoiner, RemovesOnlyTheJoiner) {
    EXPECT_EQ(StringExt::wordJoiner, "\xE2\x81\xA0");
    EXPECT_EQ(StringExt::wordJoinerScalar, U'\u2060');
    EXPECT_EQ(StringExt::removingWordJoiners("plain text"), "plain text");
    EXPECT_EQ(StringExt::removingWordJoiners("\u2060\u2060"), "");
    EXPECT_EQ(StringExt::removingWordJoiners("\u5B66\u2060\u6821\u2060\u751F"), "\u5B66\u6821\u751F");
    // Other invisible characters, here U+200D and U+FEFF, must survive.
    EXPECT_EQ(StringExt::removingWordJoiners("a\u200Db\uFEFFc"), "a\u200Db\uFEFFc");
    EXPECT_FALSE(StringExt::containsWordJoiner("abc"));
    EXPECT_TRUE(StringExt::containsWordJoiner("a\u2060"));
}

TEST(WordJoiner, StripsNestedPropertyValues) {
    using Foundation::AnyValue;
    // Only values are stripped, at any depth: the joiner inside a key stays, and numbers, booleans
    // and null pass through unchanged.
    AnyValue::Dictionary properties{
        {"plain", "no joiner"},
        {"word", "\u5B66\u2060\u6821"},
        {"only", "\u2060\u2060"},
        {"count", 3},
        {"flag", true},
        {"nothing", AnyValue::null},
        {"key\u2060joined", "x\u2060y"},
        {"list", AnyValue::Array{"a\u2060b", AnyValue::Dictionary{{"inner", "c\u2060d"}}, 1.5}},
    };
    const AnyValue::Dictionary expected{
        {"plain", "no joiner"},
        {"word", "\u5B66\u6821"},
        {"only", ""},
        {"count", 3},
        {"flag", true},
        {"nothing", AnyValue::null},
        {"key\u2060joined", "xy"},
        {"list", AnyValue::Array{"ab", AnyValue::Dictionary{{"inner", "cd"}}, 1.5}},
    };
    EXPECT_EQ(VurizFoundation::DictionaryExt::strippingWordJoiners(properties), expected);
}

TEST(WordJoiner, StripsDeepNestingWithoutRecursion) {
    using Foundation::AnyValue;
    // Deep enough to show the walk is iterative, shallow enough for AnyValue's own copy and destroy.
    AnyValue value = "a\u2060b";
    // Each round moves the value so far into a new one-element array, so the string ends up 2000
    // arrays deep without copying the growing chain.
    for (int depth = 0; depth < 2000; ++depth) {
        AnyValue::Array wrapper;
        wrapper.push_back(std::move(value));
        value = AnyValue(std::move(wrapper));
    }
    auto stripped = VurizFoundation::DictionaryExt::strippingWordJoiners({{"deep", std::move(value)}});
    // `cursor` points into `stripped`, which must stay alive and unchanged while the loop steps
    // through first elements until it meets a value that is not an array.
    const AnyValue* cursor = &stripped["deep"];
    while (const auto* array = cursor->asArray()) cursor = &array->front();
    ASSERT_NE(cursor->asString(), nullptr);
    EXPECT_EQ(*cursor->asString(), "ab");
}
