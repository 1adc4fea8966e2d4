/*
 * Checks the loader's size conversion, its angle as a function of time, and the view built from
 * them. The angle depends on the date alone and not on when a loader appeared, so loaders drawn at
 * one instant point the same way. The hosted tests therefore pass a fixed date and expect an exact
 * angle. Setting SNAPSHOT_TESTING removes the rotation altogether, which keeps snapshots stable.
 */
#include "VurizUI/Loading/Loader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/ViewHost.h"
#include "DeclarativeUI/ViewRef.h"
#include "Dispatch/MainQueue.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {
namespace {

using Foundation::Date;

TEST(Loader, SizeFromRawValueAcceptsOnlyTheTwoSides) {
    EXPECT_EQ(Loader::sizeFromRawValue(24), Loader::Size::small);
    EXPECT_EQ(Loader::sizeFromRawValue(48), Loader::Size::large);
    // Near misses, a negated side and NaN must give an empty result; nothing is rounded to the
    // closest size.
    for (double raw : {32.0, 0.0, 24.5, -24.0, std::nan("")})
        EXPECT_EQ(Loader::sizeFromRawValue(raw), std::nullopt) << raw;
    EXPECT_EQ(Loader::rawValue(Loader::Size::small), 24);
    EXPECT_EQ(Loader::rawValue(Loader::Size::large), 48);
}

TEST(Loader, AngleFollowsTheFractionOfTheWallClockSecond) {
    struct Case {
        double seconds;
        double degrees;
    };
    // The fraction of the second times 360 gives the angle: 1234.25 leaves 0.25, hence 90. The
    // sign is kept before the reference date, so -0.25 gives -90 and not 270.
    constexpr Case cases[] = {{1234.25, 90}, {1234.0, 0}, {1234.75, 270}, {-0.25, -90}, {0.5, 180}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Loader::angleDegrees(Date::withTimeIntervalSinceReferenceDate(c.seconds)), c.degrees)
            << c.seconds;
    }
    // NaN and infinity have no usable fraction, so the angle falls back to 0 instead of passing
    // NaN on to the rotation.
    EXPECT_EQ(Loader::angleDegrees(Date::withTimeIntervalSinceReferenceDate(std::nan(""))), 0);
    EXPECT_EQ(Loader::angleDegrees(Date::withTimeIntervalSinceReferenceDate(INFINITY)), 0);
}

// Returns the first rotation found in the host's tree, or null when nothing is rotated. The still
// loader is recognised by that null.
const DeclarativeUI::RotationEffectModifier* rotation(const DeclarativeUI::ViewHost& host) {
    auto rotated = host.root().find(
        [](const DeclarativeUI::ViewRef& v) { return v.modifier<DeclarativeUI::RotationEffectModifier>() != nullptr; });
    return rotated ? rotated->modifier<DeclarativeUI::RotationEffectModifier>() : nullptr;
}

TEST(Loader, TakesItsSquareAndOneAngleForEveryLoaderAtOneInstant) {
    Dispatch::MainQueueTestScope scope;
    const Date at = Date::withTimeIntervalSinceReferenceDate(1234.25);
    for (auto size : {Loader::Size::small, Loader::Size::large}) {
        // The proposal is wide and only 10 high on purpose: the loader must ignore it and keep its
        // square side, 24 or 48.
        DeclarativeUI::ViewHost host(Loader{size, DeclarativeUI::Color::blue(), true},
                                     {.proposal = {300, 10}, .date = at});
        EXPECT_EQ(host.size(), (CoreGraphics::CGSize{Loader::side(size), Loader::side(size)}));
        ASSERT_TRUE(rotation(host));
        EXPECT_DOUBLE_EQ(rotation(host)->angle.inDegrees(), 90);
    }
}

// The presence of the variable counts, not its content. It is process-wide, so it is set just
// before the host is built and removed right after, before an expectation can fail, to keep it
// from reaching later tests.
TEST(Loader, StandsStillWhileSnapshotTestingEvenWithAnEmptyValue) {
    Dispatch::MainQueueTestScope scope;
    ::setenv("SNAPSHOT_TESTING", "", 1);
    DeclarativeUI::ViewHost host(Loader{Loader::Size::large, DeclarativeUI::Color::blue(), true},
                                 {.proposal = {100, 100}, .date = Date::withTimeIntervalSinceReferenceDate(1234.25)});
    ::unsetenv("SNAPSHOT_TESTING");
    EXPECT_EQ(rotation(host), nullptr);
    EXPECT_EQ(host.size(), (CoreGraphics::CGSize{48, 48}));
}

TEST(Loader, IsOneLabelledElementOrHiddenFromAccessibility) {
    Dispatch::MainQueueTestScope scope;
    for (bool accessible : {true, false}) {
        SCOPED_TRACE(accessible);
        DeclarativeUI::ViewHost host(Loader{Loader::Size::small, DeclarativeUI::Color::blue(), accessible},
                                     {.proposal = {100, 100}});
        auto labelled = host.root().find([](const DeclarativeUI::ViewRef& v) {
            return v.modifier<DeclarativeUI::AccessibilityLabelModifier>() != nullptr;
        });
        auto hidden = host.root().find([](const DeclarativeUI::ViewRef& v) {
            auto* m = v.modifier<DeclarativeUI::AccessibilityHiddenModifier>();
            return m && m->hidden;
        });
        // Exactly one of the two holds in each pass: an accessible loader has the label and is not
        // hidden, and the other is hidden and has no label.
        EXPECT_EQ(labelled.has_value(), accessible);
        EXPECT_EQ(hidden.has_value(), !accessible);
        if (labelled) {
            EXPECT_EQ(labelled->modifier<DeclarativeUI::AccessibilityLabelModifier>()->label,
                      VurizLocalization::VurizLocalizationKey::loadingOverlayAccessibilityLabel.localized());
        }
    }
}

}  // namespace
}  // namespace VurizUI
