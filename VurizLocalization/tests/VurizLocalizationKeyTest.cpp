/*
 * Checks the four forms of a VurizLocalizationKey: plain key, formatted key with arguments,
 * unlocalized placeholder and already localized text. Equality comes first, then reading the
 * payload of a form, then copying, moving and assigning across forms, and last the two forms that
 * resolve to text without a lookup.
 */
#include "VurizLocalization/VurizLocalizationKey.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace VurizLocalization {
namespace {

using Key = VurizLocalizationKey;
using Argument = VurizLocalizationFormatArgument;

// Two keys are equal when the form, the text under canonical equivalence, and the arguments with
// their order and number all agree. The form alone can separate them: a plain "a" differs from a
// formatted "a" with an empty argument list. Arguments bring their own rules along, so a key
// holding NaN is not even equal to an identical one.
TEST(VurizLocalizationKey, Equality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Key lhs;
        Key rhs;
        bool equal;
    };
    const Case cases[] = {
        {"catalogueConstantEqualsBuiltKey", Key::homeTabTitle, Key::localizationKey("home_tab_title"), true},
        {"differentRawKeys", Key::localizationKey("a"), Key::localizationKey("b"), false},
        {"canonicallyEquivalentRawKeys", Key::localizationKey("caf\u00e9"), Key::localizationKey("cafe\u0301"), true},
        {"caseSensitive", Key::localizationKey("a"), Key::localizationKey("A"), false},
        {"plainVersusAlreadyLocalized", Key::localizationKey("a"), Key::alreadyLocalized("a"), false},
        {"placeholderVersusAlreadyLocalized", Key::unlocalizedPlaceholder("a"), Key::alreadyLocalized("a"), false},
        {"plainVersusFormattedWithoutArguments", Key::localizationKey("a"), Key::formattedLocalizationKey("a", {}),
         false},
        {"sameArguments", Key::formattedLocalizationKey("a", {Argument::int_(1), Argument::string("x")}),
         Key::formattedLocalizationKey("a", {Argument::int_(1), Argument::string("x")}), true},
        {"intVersusInt64", Key::formattedLocalizationKey("a", {Argument::int_(1)}),
         Key::formattedLocalizationKey("a", {Argument::int64(1)}), false},
        {"argumentOrder", Key::formattedLocalizationKey("a", {Argument::int_(1), Argument::int_(2)}),
         Key::formattedLocalizationKey("a", {Argument::int_(2), Argument::int_(1)}), false},
        {"argumentCount", Key::formattedLocalizationKey("a", {Argument::int_(1)}),
         Key::formattedLocalizationKey("a", {Argument::int_(1), Argument::int_(1)}), false},
        {"nanArgument", Key::formattedLocalizationKey("a", {Argument::double_(nan)}),
         Key::formattedLocalizationKey("a", {Argument::double_(nan)}), false},
        {"signedZeroArguments", Key::formattedLocalizationKey("a", {Argument::double_(0.0)}),
         Key::formattedLocalizationKey("a", {Argument::double_(-0.0)}), true},
        {"equivalentTexts", Key::alreadyLocalized("\u00c5"), Key::alreadyLocalized("A\u030a"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lhs == c.rhs, c.equal);
        // The reversed comparison guards symmetry, which matters most for rows that mix two forms.
        EXPECT_EQ(c.rhs == c.lhs, c.equal);
    }
}

TEST(VurizLocalizationKey, CasesAndPayloads) {
    // The catalogue function turns its parameter into an int_ argument beside the raw key, so 5
    // has to come back as int_(5) and not as int64(5).
    const Key formatted = Key::durationMinutes(5);
    // Fatal, since the accessor's result is dereferenced next, and such an accessor gives nullptr
    // for a key of another form, as the last check of this group shows.
    ASSERT_TRUE(formatted.isFormattedLocalizationKey());
    EXPECT_EQ(formatted.asFormattedLocalizationKey()->rawKey.view(), "duration_minutes");
    ASSERT_EQ(formatted.asFormattedLocalizationKey()->arguments.size(), 1u);
    EXPECT_EQ(formatted.asFormattedLocalizationKey()->arguments[0], Argument::int_(5));
    EXPECT_EQ(formatted.asLocalizationKey(), nullptr);

    EXPECT_TRUE(Key::unformatted_durationMinutes.isLocalizationKey());
    EXPECT_TRUE(Key::unlocalizedPlaceholder("x").isUnlocalizedPlaceholder());
    EXPECT_TRUE(Key::alreadyLocalized("x").isAlreadyLocalized());
}

// Destroys the first key before its copies are read, so a copy that merely pointed into the
// original would be caught. The 100 characters are built at run time and have no literal behind
// them to keep them alive.
TEST(VurizLocalizationKey, CopiesShareOwnedTextAndOutliveTheOriginal) {
    std::optional<Key> original = Key::alreadyLocalized(std::string(100, 'x'));
    const Key copy = *original;
    Key assigned = Key::homeTabTitle;
    assigned = copy;
    original.reset();
    EXPECT_EQ(copy.asAlreadyLocalized()->text.view(), std::string(100, 'x'));
    EXPECT_EQ(assigned, copy);
    Key moved = std::move(assigned);
    EXPECT_EQ(moved, copy);
}

// Runs all 36 ordered pairs of six keys, so every form replaces every other and also itself. The
// long texts make it likely that a payload lives on the heap, where a wrong release or a leftover
// would matter.
TEST(VurizLocalizationKey, AssignmentReplacesTheCaseAndItsPayload) {
    const Key keys[] = {Key::homeTabTitle,
                        Key::localizationKey("owned"),
                        Key::durationMinutes(5),
                        Key::formattedLocalizationKey(std::string(40, 'f'), {Argument::string(std::string(40, 's'))}),
                        Key::unlocalizedPlaceholder(std::string(40, 'p')),
                        Key::alreadyLocalized("done")};
    for (const Key& from : keys) {
        for (const Key& to : keys) {
            Key target = to;
            target = from;
            EXPECT_EQ(target, from);
            target = std::as_const(target);  // self-assignment keeps the value
            EXPECT_EQ(target, from);
            // A fresh copy is the one moved from, because keys is const and its elements are
            // needed again in later rounds.
            Key source = to;
            target = std::move(source);
            EXPECT_EQ(target, to);
        }
    }
}

// The placeholder comes back in angle brackets and the localized text unchanged. The first text is
// also the raw key of homeTabTitle, so a lookup by mistake could change the result.
TEST(VurizLocalizationKey, PlaceholderAndAlreadyLocalizedNeedNoLookup) {
    // Resolved against the library's resource bundle, whatever it holds under these texts.
    EXPECT_EQ(Key::unlocalizedPlaceholder("home_tab_title").localized(), "<home_tab_title>");
    EXPECT_EQ(Key::alreadyLocalized("streak_countdown_save_streak").localized(), "streak_countdown_save_streak");
}

}  // namespace
}  // namespace VurizLocalization
