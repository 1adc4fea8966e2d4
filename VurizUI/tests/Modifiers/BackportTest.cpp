/*
 * These tests build a view through Backport or a ViewExt helper, lay it out in a ViewHost and
 * search the resulting tree for BackportFeatureModifier records. A record stands for a system
 * feature that was applied and its parameters carry the values used, while a missing record means
 * that the view was left alone or a fallback was taken. Where the outcome hangs on the system
 * version, a ScopedOperatingSystemVersion is put in place before the view is built, and it has to
 * stay alive while the view is hosted. Tests that host a view open a MainQueueTestScope first.
 */
#include "VurizUI/Modifiers/Backport.h"

#include <optional>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIDevice.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Foundation::OperatingSystemVersion;

// Returns the recorded feature of `feature` in `view`, or null.
struct BackportProbe {
    // The probe owns the host, and feature() returns pointers into its tree, so such a pointer
    // must not be kept longer than the probe.
    ViewHost host;
    // The fixed proposal and the fixed-metric measurer keep layout independent of the device and
    // of installed fonts.
    explicit BackportProbe(View view)
        : host(std::move(view), {.proposal = {200, 200}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()}) {
    }
    const BackportFeatureModifier* feature(std::string_view name) const {
        // The search needs two passes because the predicate can only answer yes or no for a node.
        // This one finds a node holding a record of that name, and the loop below walks the same
        // node again to get at the record itself.
        const auto ref = host.root().find([&](const ViewRef& r) {
            for (const auto* m : r.modifiersOf<BackportFeatureModifier>())
                if (m->feature == name) return true;
            return false;
        });
        if (!ref) return nullptr;
        for (const auto* m : ref->modifiersOf<BackportFeatureModifier>())
            if (m->feature == name) return m;
        return nullptr;
    }
    // An "AnyView" node in the tree is the trace of type erasure. The glass test uses it to tell
    // an untouched view (no such node) from one that went through the system feature.
    bool typeErased() const { return host.root().find("AnyView").has_value(); }
};

TEST(BackportGlass, ResolvesBaseThenTintThenInteractive) {
    // Passing false to interactive is not the same as leaving the call out: it still adds a step,
    // with false as its value. The expected list therefore has one entry, whereas identity() with
    // no further calls resolves to none.
    const auto plain = BackportGlass::regular().interactive(false).resolvedGlass();
    EXPECT_EQ(plain, (SystemGlass{SystemGlass::Base::regular, {{"interactive", std::nullopt, false}}}));
    const auto tinted = BackportGlass::clear().tint(Color::red()).interactive(true).resolvedGlass();
    // An assertion rather than an expectation, since steps[0] and steps[1] are indexed below and
    // would be out of range on a shorter list.
    ASSERT_EQ(tinted.steps.size(), 2u);
    EXPECT_EQ(tinted.base, SystemGlass::Base::clear);
    EXPECT_EQ(tinted.steps[0].variant, "tint");
    EXPECT_EQ(tinted.steps[1].variant, "interactive");
    EXPECT_EQ(BackportGlass::identity().resolvedGlass().steps.size(), 0u);

    // The style without an argument must stay distinct from one given the regular glass. The
    // difference shows again on system 26, where the argument-free style records no "glass"
    // parameter at all.
    EXPECT_NE(BackportButtonStyle::glass(), BackportButtonStyle::glass(BackportGlass::regular()));
    EXPECT_EQ(BackportButtonStyle::glass(BackportGlass::regular()),
              BackportButtonStyle::glass(BackportGlass::regular()));
    EXPECT_NE(BackportGlass::regular().tint(Color::red()), BackportGlass::regular().tint(Color::blue()));
}

TEST(Backport, GlassFeaturesApplyFromSystem26AndFallBackBefore) {
    Dispatch::MainQueueTestScope scope;
    {
        // 25.9.0 lies just under the threshold and 26.0.0 is the first version past it. The
        // enclosing block ends this override before the 26.0 one begins.
        Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{25, 9, 0});
        BackportProbe unchanged(Backport(Text("a")).glassEffect(BackportGlass::regular(), Capsule()));
        EXPECT_FALSE(unchanged.feature("glassEffect"));
        EXPECT_FALSE(unchanged.typeErased());
        // The trailing closure is the replacement for systems without the feature. Without it, as
        // in the case above, the view comes back with neither a record nor type erasure.
        BackportProbe fallback(Backport(Text("a")).glassEffect(
            BackportGlass::regular(), Capsule(), [](View v) { return v.accessibilityIdentifier("fallback"); }));
        EXPECT_TRUE(fallback.host.root().findIdentifier("fallback"));
        BackportProbe style(Backport(Text("a")).buttonStyle(BackportButtonStyle::glass()));
        EXPECT_FALSE(style.feature("glassButtonStyle"));
    }
    Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{26, 0, 0});
    BackportProbe applied(Backport(Text("a")).glassEffect(BackportGlass::regular().interactive(false), Capsule()));
    ASSERT_TRUE(applied.feature("glassEffect"));
    EXPECT_TRUE(applied.typeErased());
    // The cast has to name exactly the stored type, SystemGlass, because std::any_cast throws on
    // any other, and at() throws if the key is missing.
    EXPECT_EQ(std::any_cast<SystemGlass>(applied.feature("glassEffect")->parameters.at("glass")),
              BackportGlass::regular().interactive(false).resolvedGlass());
    BackportProbe defaultStyle(Backport(Text("a")).buttonStyle(BackportButtonStyle::glass()));
    ASSERT_TRUE(defaultStyle.feature("glassButtonStyle"));
    EXPECT_FALSE(defaultStyle.feature("glassButtonStyle")->parameters.contains("glass"));
    // The same call is repeated under system 17 in the next test, where the item survives but this
    // parameter is dropped.
    BackportProbe toolbar(Backport(Text("a")).toolbarItem("topBarTrailing", "hidden", Text("Done")));
    EXPECT_TRUE(toolbar.feature("toolbar")->parameters.contains("sharedBackgroundVisibility"));
}

TEST(Backport, ToolbarItemsStayOnOldSystemsWithoutTheVisibility) {
    Dispatch::MainQueueTestScope scope;
    Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{17, 0, 0});
    BackportProbe toolbar(Backport(Text("a")).toolbarItem("topBarTrailing", "hidden", Text("Done")));
    // Only the visibility depends on the version. The toolbar record and the "Done" item must both
    // be there, so an old system does not lose the button.
    ASSERT_TRUE(toolbar.feature("toolbar"));
    EXPECT_FALSE(toolbar.feature("toolbar")->parameters.contains("sharedBackgroundVisibility"));
    EXPECT_TRUE(toolbar.host.root().findText("Done"));
}

TEST(BackportPresentation, CornerRadiusFollowsTheSystemAndTheScreen) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        OperatingSystemVersion version;
        CGFloat screenHeight;
        // Selects the helper under test: true calls smallScreenPresentationCornerRadius, which
        // takes no radius, so `passed` is then unused.
        bool smallScreenForm;
        std::optional<CGFloat> passed;
        // Whether a record is expected at all. This differs from a record whose radius is empty:
        // with `recorded` true and `applied` nullopt, the record must exist and hold an empty
        // optional.
        bool recorded;
        std::optional<CGFloat> applied;
    };
    // A passed radius of 24 is recorded as 24 on system 17, as an empty radius on 26, and not at
    // all on 16.3. The small-screen form gives 0 for a height of 667 on 16.4, but an empty radius
    // for a height of 844 on 25, and for 667 again once the system is 26.
    const Case cases[] = {
        {{17, 0, 0}, 844, false, 24, true, 24},
        {{26, 0, 0}, 844, false, 24, true, std::nullopt},
        {{16, 3, 0}, 844, false, 24, false, std::nullopt},
        {{16, 4, 0}, 667, true, std::nullopt, true, 0},
        {{25, 0, 0}, 844, true, std::nullopt, true, std::nullopt},
        {{26, 0, 0}, 667, true, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        Foundation::ScopedOperatingSystemVersion system(c.version);
        // Both overrides last for one iteration and precede the probe, so the view is built and
        // laid out under this case's version and screen height.
        UIKit::ScopedMainScreenBounds screen(CoreGraphics::CGRect(0, 0, 375, c.screenHeight));
        BackportProbe probe(c.smallScreenForm ? ViewExt::smallScreenPresentationCornerRadius(Text("a"))
                                              : ViewExt::backportPresentationCornerRadius(Text("a"), c.passed));
        const auto* feature = probe.feature("presentationCornerRadius");
        ASSERT_EQ(feature != nullptr, c.recorded) << c.version.majorVersion << "." << c.version.minorVersion;
        if (feature) { EXPECT_EQ(std::any_cast<std::optional<CGFloat>>(feature->parameters.at("radius")), c.applied); }
    }
}

TEST(BackportViewOperations, ThresholdsOf17And16Point4) {
    Dispatch::MainQueueTestScope scope;
    {
        Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{16, 4, 0});
        // The temporary probe lives until the end of the full expression, which is long enough to
        // turn the pointer into a bool. Storing the pointer would leave it dangling.
        EXPECT_TRUE(
            BackportProbe(ViewExt::inlineLargeTitleDisplayMode(Text("a"))).feature("navigationBarTitleDisplayMode"));
        const BackportProbe untouched(
            ViewExt::typesettingLanguageIfAvailable(Text("a"), VurizLocalization::VurizLanguage::korean));
        EXPECT_FALSE(untouched.feature("typesettingLanguage"));
        // Besides the missing record, the text's environment is checked, so a language set by some
        // other route would be noticed too.
        EXPECT_EQ(untouched.host.root().findText("a")->environment().typesettingLanguage, "");
        EXPECT_TRUE(BackportProbe(ViewExt::scrollBounceBasedOnSize(Text("a"))).feature("scrollBounceBehavior"));
        EXPECT_FALSE(BackportProbe(Backport(Text("a")).scrollClipDisabled(true)).feature("scrollClipDisabled"));
        EXPECT_TRUE(BackportProbe(ViewExt::sheetPresentationBackground(Text("a"))).feature("presentationBackground"));
    }
    {
        Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{16, 0, 0});
        // Below 16.4 the presentation background is replaced by an ordinary BackgroundModifier on
        // the content, so the colour is not simply lost.
        BackportProbe sheet(ViewExt::sheetPresentationBackground(Text("a")));
        EXPECT_FALSE(sheet.feature("presentationBackground"));
        EXPECT_TRUE(
            sheet.host.root().find([](const ViewRef& r) { return r.modifier<BackgroundModifier>() != nullptr; }));
    }
    Foundation::ScopedOperatingSystemVersion system(OperatingSystemVersion{17, 0, 0});
    // The same helper picks another feature by version: navigationBarTitleDisplayMode was recorded
    // on 16.4, toolbarTitleDisplayMode is recorded on 17.
    EXPECT_TRUE(BackportProbe(ViewExt::inlineLargeTitleDisplayMode(Text("a"))).feature("toolbarTitleDisplayMode"));
    const BackportProbe typeset(
        ViewExt::typesettingLanguageIfAvailable(Text("a"), VurizLocalization::VurizLanguage::korean));
    ASSERT_TRUE(typeset.feature("typesettingLanguage"));
    EXPECT_EQ(std::any_cast<std::string>(typeset.feature("typesettingLanguage")->parameters.at("language")), "ko-KR");
    EXPECT_EQ(typeset.host.root().findText("a")->environment().typesettingLanguage, "ko-KR");
    // A missing language adds no record even on a system that supports the feature.
    EXPECT_FALSE(
        BackportProbe(ViewExt::typesettingLanguageIfAvailable(Text("a"), std::nullopt)).feature("typesettingLanguage"));
}

TEST(BackportText, MarksTheLanguageOnlyWhenGiven) {
    Dispatch::MainQueueTestScope scope;
    const auto key = VurizLocalization::VurizLocalizationKey::homeTabTitle;
    // No version is pinned here, so these expectations have to hold for whatever version the
    // process reports.
    const BackportProbe plain(ViewExt::text(key, std::nullopt));
    EXPECT_FALSE(plain.feature("languageIdentifier"));
    EXPECT_TRUE(plain.host.root().findText(key.localized()));
    const BackportProbe marked(ViewExt::text(key, VurizLocalization::VurizLanguage::japanese));
    ASSERT_TRUE(marked.feature("languageIdentifier"));
    EXPECT_EQ(std::any_cast<std::string>(marked.feature("languageIdentifier")->parameters.at("language")), "ja-JP");
    // Asserted first because the next line dereferences the lookup result, which would be empty if
    // the text were not found.
    ASSERT_TRUE(marked.host.root().findText(key.localized()));
    EXPECT_EQ(marked.host.root().findText(key.localized())->environment().typesettingLanguage, "ja-JP");
}

}  // namespace
}  // namespace VurizUI
