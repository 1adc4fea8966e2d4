/*
 * Checks the segmented picker from its colour presets to its rendered pictures. The fixture builds
 * a three-tab picker around a value it owns, recording for each write the animation of the current
 * transaction. Tests locate the selection capsule by its matched geometry modifier and the tabs by
 * identifiers on their icons, then work out expected positions from those frames. Changing the
 * value from outside needs an update on the host before the capsule is looked up again.
 */
#include "VurizUI/Pickers/SegmentedPicker.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::darkHex;
using Testing::lightHex;
using Testing::literalKey;

enum class SegmentedMode { listen, speak, read };

TEST(SegmentedPickerStyle, PresetsGiveTheirSevenColoursInBothModes) {
    // The member pointer lets one row read the same field from both presets. Inverted has a single
    // column because its colours must be the same in light and dark mode.
    struct Row {
        const char* name;
        Color SegmentedPickerStyle::* field;
        const char* standardLight;
        const char* standardDark;
        const char* inverted;
    };
    const Row rows[] = {
        {"selected tab foreground", &SegmentedPickerStyle::selectedTabForgroundColor, "090A0B", "FFFFFF", "FFFFFF"},
        {"selected tab background", &SegmentedPickerStyle::selectedTabBackgroundColor, "FFFFFF", "FFFFFF@0.20",
         "FFFFFF@0.20"},
        {"selected tab label", &SegmentedPickerStyle::selectedTabLabelColor, "090A0B", "FFFFFF", "FFFFFF"},
        {"unselected tab foreground", &SegmentedPickerStyle::unselectedTabForegroundColor, "626E82", "B5C0D1",
         "FFFFFF@0.60"},
        {"unselected tab label", &SegmentedPickerStyle::unselectedTabLabelColor, "363C4A", "D1D8E4", "FFFFFF@0.60"},
        {"track", &SegmentedPickerStyle::backgroundColor, "000000@0.08", "000000@0.08", "FFFFFF@0.05"},
        {"outline", &SegmentedPickerStyle::borderColor, "000000@0.00", "FFFFFF@0.20", "FFFFFF@0.20"},
    };
    const auto standard = SegmentedPickerStyle::standard();
    const auto inverted = SegmentedPickerStyle::inverted();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A suffix such as @0.20 in the expected text is the alpha; values without one are opaque.
        EXPECT_EQ(lightHex(standard.*r.field), r.standardLight);
        EXPECT_EQ(darkHex(standard.*r.field), r.standardDark);
        EXPECT_EQ(lightHex(inverted.*r.field), r.inverted);
        EXPECT_EQ(darkHex(inverted.*r.field), r.inverted);
    }
}

class SegmentedPickerTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // The middle tab starts selected, which puts the capsule at the centre of the track and leaves
    // an unselected tab on either side.
    SegmentedMode selection = SegmentedMode::speak;
    int writes = 0;
    // One element per write, so its size matches writes; nullopt stands for a write made without
    // an animation.
    std::vector<std::optional<Animation>> writeAnimations;  // the transaction's animation of each write

    SegmentedPicker<SegmentedMode> picker(bool withLabels,
                                          SegmentedPickerStyle style = SegmentedPickerStyle::standard()) {
        Binding<SegmentedMode> binding([this] { return selection; },
                                       [this](SegmentedMode m) {
                                           selection = m;
                                           ++writes;
                                           writeAnimations.push_back(currentTransaction().animation);
                                       });
        SegmentedPicker<SegmentedMode>::Label label;
        // Without labels the function stays empty, and the picker is then the track alone, 48
        // points high.
        if (withLabels) label = [](const SegmentedMode& m) { return literalKey(std::string(name(m))); };
        // 48 is the track height, and later tests build on it: the capsule's centre at 24 and the
        // labels starting at 48 + 8.
        return SegmentedPicker<SegmentedMode>(
            {SegmentedMode::listen, SegmentedMode::speak, SegmentedMode::read}, binding, std::move(style), 48,
            std::move(label),
            [](const SegmentedMode& m) -> std::optional<std::string> {
                // One item without an identifier is enough to show that the closure's nullopt is
                // honoured.
                if (m == SegmentedMode::read) return std::nullopt;
                return std::string("tab.") + name(m);
            },
            [](const SegmentedMode& m) {
                // Each icon is a plain 20 by 20 block, so frame arithmetic does not depend on font
                // metrics. All three icons carry an identifier, even the one whose tab has none,
                // because slot finds them by it.
                return View(Color::red()).frame(20, 20).accessibilityIdentifier(std::string("icon.") + name(m));
            });
    }
    static const char* name(SegmentedMode m) {
        switch (m) {
            case SegmentedMode::listen:
                return "Listen";
            case SegmentedMode::speak:
                return "Speak";
            case SegmentedMode::read:
                return "Read";
        }
        // Reached only by a value outside the enumerators; the switch has no default case.
        return "";
    }
    std::unique_ptr<ViewHost> host(View v, CGFloat width = 300) {
        auto h = std::make_unique<ViewHost>(std::move(v), Testing::fixedMetrics({width, 200}));
        h->update();
        return h;
    }
    // Finds capsules by their modifier, since they have no identifier of their own. The refs
    // describe the tree at the time of the call, so tests fetch them again after an update.
    static std::vector<ViewRef> capsules(const ViewHost& h) {
        return h.root().findAll(
            [](const ViewRef& r) { return r.modifier<MatchedGeometryEffectModifier>() != nullptr; });
    }
    // The result is the icon's own frame. Callers use its centre, which is also the tab's centre,
    // or step outwards by the padding themselves.
    CGRect slot(const ViewHost& h, SegmentedMode m) const {
        // The tab's slot: the icon's frame grown by the 8-point padding and the 4-point margin, full width share.
        return Testing::frameOf(h.root().findIdentifier(std::string("icon.") + name(m)));
    }
};

TEST_F(SegmentedPickerTest, OneCapsuleUnderTheSelectedTabAsTheMatchedSource) {
    auto h = host(picker(false));
    auto found = capsules(*h);
    ASSERT_EQ(found.size(), 1u);
    const auto* effect = found[0].modifier<MatchedGeometryEffectModifier>();
    // The id is compared letter by letter, so this spelling must stay equal to the picker's.
    EXPECT_EQ(effect->id, "selectedTabBackoundId");
    EXPECT_EQ(effect->role, MatchedGeometryRole::source);
    EXPECT_EQ(effect->properties, MatchedGeometryProperties::frame);
    // The capsule hugs the padded content (20 + 2 × 8) and lies 4 points inside the tab's share of the
    // track, centred in the track's height.
    const CGRect capsule = *found[0].frame();
    const CGRect icon = slot(*h, SegmentedMode::speak);
    EXPECT_NEAR(capsule.midX(), icon.midX(), 1e-9);
    // Two default gaps of 8 leave 284 points, or about 94.67 per tab; the 4-point margin on both
    // sides takes 8 more, so the capsule is about 86.67 wide.
    EXPECT_NEAR(capsule.width(), (300 - 2 * 8) / 3.0 - 8, 1e-9);  // the shares, less the default spacing
    EXPECT_EQ(capsule.height(), 36);
    // At 36 high in a track of 48, the capsule runs from 6 to 42.
    EXPECT_EQ(capsule.midY(), 24);

    selection = SegmentedMode::listen;  // none of the items is impossible here; an outside change moves it
    h->update();
    found = capsules(*h);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].frame()->midX(), slot(*h, SegmentedMode::listen).midX(), 1e-9);
}

// With a shared namespace, the two capsules would have the same id in the same space and could be
// matched to each other, so each picker needs its own. It must also survive an update, or the
// capsule would lose its match between evaluations.
TEST_F(SegmentedPickerTest, EachPickerHasItsOwnNamespace) {
    auto h = host(VStack({picker(false), picker(false)}));
    const auto found = capsules(*h);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0].modifier<MatchedGeometryEffectModifier>()->ns,
              found[1].modifier<MatchedGeometryEffectModifier>()->ns);
    const auto first = found[0].modifier<MatchedGeometryEffectModifier>()->ns;
    h->update();
    EXPECT_EQ(capsules(*h)[0].modifier<MatchedGeometryEffectModifier>()->ns, first);  // kept across evaluations
}

TEST_F(SegmentedPickerTest, ATapSelectsInsideTheDefaultAnimationButTheMarginDoesNotAnswer) {
    auto h = host(picker(false));
    const CGRect read = slot(*h, SegmentedMode::read);
    ASSERT_TRUE(h->tap({read.midX(), read.midY()}));
    EXPECT_EQ(selection, SegmentedMode::read);
    ASSERT_EQ(writes, 1);
    EXPECT_EQ(writeAnimations[0], Animation::defaultAnimation());
    // 2 points above the capsule lies in the tab's 4-point margin.
    EXPECT_FALSE(h->tap({read.midX(), read.minY() - 8 - 2}));
    // The count is still 1, which shows the missed tap wrote nothing at all, not even the old
    // value.
    EXPECT_EQ(writes, 1);
    // Tapping the selected tab writes it again.
    ASSERT_TRUE(h->tap({read.midX(), read.midY()}));
    EXPECT_EQ(writes, 2);
}

TEST_F(SegmentedPickerTest, TabsShareTheTrackAndTakeTheirTints) {
    auto h = host(picker(false));
    const CGRect a = slot(*h, SegmentedMode::listen);
    const CGRect b = slot(*h, SegmentedMode::speak);
    const CGRect c = slot(*h, SegmentedMode::read);
    // Equal distances between centres mean equal shares: with 300 points the centres fall at about
    // 47.33, 150 and 252.67.
    EXPECT_NEAR(b.midX() - a.midX(), c.midX() - b.midX(), 1e-9);
    EXPECT_NEAR(b.midX(), 150, 1e-9);
    // Reads the foreground colour that the picker hands down to the icon, not the red the icon is
    // drawn in.
    const auto tint = [&](SegmentedMode m) {
        return *h->root().findIdentifier(std::string("icon.") + name(m))->environment().foregroundColor;
    };
    EXPECT_EQ(lightHex(tint(SegmentedMode::speak)), "090A0B");
    EXPECT_EQ(lightHex(tint(SegmentedMode::listen)), "626E82");
    EXPECT_EQ(h->size().height, 48);  // without labels: the track alone
}

TEST_F(SegmentedPickerTest, LabelsSitEightPointsBelowInTheirColours) {
    auto h = host(picker(true));
    const auto speak = h->root().findText("Speak");
    const auto read = h->root().findText("Read");
    ASSERT_TRUE(speak && read);
    EXPECT_EQ(lightHex(*speak->environment().foregroundColor), "090A0B");
    // The unselected label has a colour of its own, darker than the 626E82 given to the unselected
    // icon, so the two must not be swapped.
    EXPECT_EQ(lightHex(*read->environment().foregroundColor), "363C4A");
    EXPECT_EQ(speak->environment().multilineTextAlignment, TextAlignment::center);
    EXPECT_EQ(speak->frame()->minY(), 48 + 8);       // below the track and the spacing
    // frame() includes the label's padding while frame(0) is the text inside it, hence the further
    // 8 points.
    EXPECT_EQ(speak->frame(0)->minY(), 48 + 8 + 8);  // inside the label's padding
    EXPECT_NEAR(speak->frame()->midX(), slot(*h, SegmentedMode::speak).midX(), 1e-9);
}

TEST_F(SegmentedPickerTest, IdentifiersAreOptionalPerItem) {
    auto h = host(picker(false));
    EXPECT_TRUE(h->root().findIdentifier("tab.Listen"));
    EXPECT_TRUE(h->root().findIdentifier("tab.Speak"));
    EXPECT_FALSE(h->root().findIdentifier("tab.Read"));
}

TEST_F(SegmentedPickerTest, PicturesOfBothStylesInEveryLook) {
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        const bool dark = look == Testing::PictureLook::dark;
        // Both styles go into one picture, the inverted one on a blue ground because its colours
        // are white at various alphas. The outer padding of 8 leaves 300 of the 316 points for the
        // stack.
        auto h = Testing::pictureHost(
            VStack({.spacing = 16},
                   {picker(true),
                    View(picker(true, SegmentedPickerStyle::inverted())).padding(8).background(Color(0.11, 0.29, 1))})
                .padding(8),
            look, {316, 220});
        const auto px = Testing::controlPicture(*h, "segmented-picker", look);
        const auto found = capsules(*h);
        ASSERT_EQ(found.size(), 2u);
        // The standard picker comes first in the stack, so the first capsule is the one whose fill
        // is checked below.
        const CGRect selected = *found[0].frame();
        // The selection capsule: white in light looks, 20 % white over the dark page in the dark one.
        const auto fill = px.colorAt(static_cast<int>(selected.minX() + 8), static_cast<int>(selected.midY()));
        if (dark) {
            // White at 20 % gives 0.2 * 255 = 51 of the 58 in the red channel; the remainder comes
            // from the dark layers beneath.
            EXPECT_TRUE(Testing::pixelIs(fill, 0x3A3B3C, 8));
        } else {
            EXPECT_TRUE(Testing::pixelIs(fill, 0xFFFFFF));
        }
        // Right to left puts the first tab at the right.
        const bool rtl = look == Testing::PictureLook::rightToLeft;
        // Both pickers use the same icon identifiers, and the order tested here holds for either
        // of them.
        EXPECT_EQ(slot(*h, SegmentedMode::listen).minX() > slot(*h, SegmentedMode::read).minX(), rtl);
    }
}

}  // namespace
}  // namespace VurizUI
