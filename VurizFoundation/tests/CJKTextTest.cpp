#include "VurizFoundation/CJKText.h"
#include "VurizFoundation/WordJoiner.h"

#include <gtest/gtest.h>

namespace CJKText = VurizFoundation::CJKText;
namespace StringExt = VurizFoundation::StringExt;

namespace {

struct ScriptCase {
    const char* name;
    const char* text;
    bool cjk;
    bool unspaced;
    bool unspacedText;
};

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
    EXPECT_EQ(StringExt::removingWordJoiners("a\u200Db\uFEFFc"), "a\u200Db\uFEFFc");
    EXPECT_FALSE(StringExt::containsWordJoiner("abc"));
    EXPECT_TRUE(StringExt::containsWordJoiner("a\u2060"));
}

