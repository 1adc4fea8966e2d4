/*
 * Exercises the collection helpers and a few small companions for clamping, character sets,
 * booleans and attributed strings. Deterministic helpers are compared with exact results, while
 * the random ones are checked for properties that hold on each draw. The death tests fix which bad
 * arguments stop the program instead of giving an empty result.
 */
#include "VurizFoundation/CollectionExt.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace CollectionExt = VurizFoundation::CollectionExt;
namespace ComparableExt = VurizFoundation::ComparableExt;

TEST(CollectionExt, SafeAccessAndPrefixes) {
    const std::vector<int> list{10, 20, 30};
    // An index below zero or at the size gives no value instead of an invalid access.
    EXPECT_EQ(CollectionExt::subscriptSafe(list, -1), std::nullopt);
    EXPECT_EQ(CollectionExt::subscriptSafe(list, 3), std::nullopt);
    EXPECT_EQ(CollectionExt::subscriptSafe(list, 2), 30);
    const std::array<std::string, 1> words{"only"};
    EXPECT_EQ(CollectionExt::subscriptSafe(words, 0), "only");

    EXPECT_EQ(CollectionExt::firstElements(list, 10), list);
    EXPECT_TRUE(CollectionExt::firstElements(list, 0).empty());
    EXPECT_EQ(CollectionExt::firstElements(list, 2), (std::vector<int>{10, 20}));
    // A negative length is accepted for an empty list, whereas the death test below shows that it
    // stops the program for a list with elements.
    EXPECT_TRUE(CollectionExt::firstElements(std::vector<int>{}, -1).empty());

    // Padding only lengthens: a target of 2 for three elements returns the list whole.
    EXPECT_EQ(CollectionExt::padded(list, 2, 0), list);
    EXPECT_EQ(CollectionExt::padded(list, 5, 0), (std::vector<int>{10, 20, 30, 0, 0}));
}

TEST(CollectionExt, ChunksUniquesAndCycles) {
    struct Case {
        const char* name;
        std::vector<int> list;
        std::int64_t size;
        std::vector<std::vector<int>> expected;
    };
    // Five elements by two leave a last chunk of one. A negative size gives no chunks, while a
    // size of zero stops the program, as the death test shows.
    const Case cases[] = {
        {"FiveByTwo", {1, 2, 3, 4, 5}, 2, {{1, 2}, {3, 4}, {5}}},
        {"ExactMultiple", {1, 2, 3, 4}, 2, {{1, 2}, {3, 4}}},
        {"Empty", {}, 3, {}},
        {"NegativeSize", {1, 2}, -1, {}},
        {"LargerThanList", {1, 2}, 10, {{1, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollectionExt::chunked(c.list, c.size), c.expected);
    }

    EXPECT_EQ(CollectionExt::uniqued(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
    const std::vector<std::string> letters{"a", "b", "a", "c"};
    // The search wraps, so the last element "c" is followed by "a". With duplicates the first
    // match counts: "a" gives "b", not "c".
    EXPECT_EQ(CollectionExt::elementAfter(letters, std::string("c")), "a");
    EXPECT_EQ(CollectionExt::elementAfter(letters, std::string("a")), "b");
    EXPECT_EQ(CollectionExt::elementAfter(letters, std::string("z")), std::nullopt);

    std::vector<int> queue{1, 2};
    EXPECT_EQ(CollectionExt::removeFirstIfPresent(queue), 1);
    EXPECT_EQ(queue, std::vector<int>{2});
    queue.clear();
    EXPECT_EQ(CollectionExt::removeFirstIfPresent(queue), std::nullopt);
    EXPECT_TRUE(queue.empty());

    EXPECT_EQ(ComparableExt::clamped(5, 0, 3), 3);
    EXPECT_EQ(ComparableExt::clamped(-1, 0, 3), 0);
    EXPECT_EQ(ComparableExt::clamped(2, 0, 3), 2);
}

TEST(CollectionExt, RandomChoicesKeepTheirPromises) {
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const auto drawn = CollectionExt::randomElements(std::vector<char>{'x', 'y'}, 5);
        ASSERT_EQ(drawn.size(), 5u);
        const auto xs = std::count(drawn.begin(), drawn.end(), 'x');
        // Draws are spread evenly: five from two items means two full rounds and one extra, so
        // each letter appears two or three times.
        EXPECT_TRUE(xs == 2 || xs == 3) << xs;

        const auto rotated = CollectionExt::cyclicShuffled(std::vector<int>{0, 1, 2});
        // No element may keep its place. For three elements that leaves exactly these two orders,
        // and for two elements only the swap.
        EXPECT_TRUE(rotated == (std::vector<int>{1, 2, 0}) || rotated == (std::vector<int>{2, 0, 1}));
        EXPECT_EQ(CollectionExt::cyclicShuffled(std::vector<int>{0, 1}), (std::vector<int>{1, 0}));

        std::vector<int> many(20);
        for (int i = 0; i < 20; ++i) many[static_cast<std::size_t>(i)] = i;
        const auto shuffled = CollectionExt::cyclicShuffled(many);
        // Each element equals its original index, so an equal pair here would mean that it had not
        // moved.
        for (int i = 0; i < 20; ++i) EXPECT_NE(shuffled[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(CollectionExt::randomElements(std::vector<int>{1}, 0).empty());
    EXPECT_TRUE(CollectionExt::randomElements(std::vector<int>{}, 4).empty());
    EXPECT_EQ(CollectionExt::randomItem(std::vector<int>{}), std::nullopt);
    EXPECT_EQ(CollectionExt::randomItem(std::vector<int>{7}), 7);
    // A single element has nowhere to go, so this list is returned as it is.
    EXPECT_EQ(CollectionExt::cyclicShuffled(std::vector<int>{4}), std::vector<int>{4});
}

TEST(CollectionExt, RandomItemReachesEveryElement) {
    std::map<int, int> seen;
    // Dereferencing is valid because the list is not empty. With equal odds, the chance that a
    // given element is missed in 400 draws is 0.75 to the power 400, which is negligible.
    for (int i = 0; i < 400; ++i) ++seen[*CollectionExt::randomItem(std::vector<int>{0, 1, 2, 3})];
    EXPECT_EQ(seen.size(), 4u);
}

TEST(CollectionExtDeathTest, BrokenContractsStop) {
    // Each statement runs in a child process, so the expected stop does not end the test run.
    EXPECT_DEATH(CollectionExt::chunked(std::vector<int>{1}, 0), "Stride size must not be zero");
    EXPECT_DEATH(CollectionExt::firstElements(std::vector<int>{1}, -1),
                 "Can't take a prefix of negative length from a collection");
    EXPECT_DEATH(CollectionExt::randomElements(std::vector<int>{1}, -1),
                 "Can't draw a negative number of random elements");
}

TEST(CharacterSetExt, SpecialCharacters) {
    const auto set = VurizFoundation::CharacterSetExt::specialCharacters();
    EXPECT_EQ(set.size(), 32u);
    EXPECT_TRUE(set.count(U'\\'));
    EXPECT_FALSE(set.count(U' '));
    EXPECT_EQ(VurizFoundation::BoolExt::doubleValue(true), 1.0);
    EXPECT_EQ(VurizFoundation::BoolExt::doubleValue(false), 0.0);
}

TEST(AttributedStringExt, PlainTextDropsTheAttributes) {
    // Two pieces, one with an attribute and one without, must join into one text with the accent
    // and emoji intact.
    Foundation::AttributedString text("Bonjour ", {{"weight", std::string("bold")}});
    text.append(Foundation::AttributedString("à tous 👋"));
    EXPECT_EQ(VurizFoundation::AttributedStringExt::plainText(text), "Bonjour à tous 👋");
    EXPECT_EQ(VurizFoundation::AttributedStringExt::plainText(Foundation::AttributedString()), "");
}
