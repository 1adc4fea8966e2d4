#include "VurizUI/Toggles/TintToggleStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/SelectionControls.h"
#include "Dispatch/MainQueue.h"
#include "support/ControlPictures.hpp"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

TEST(TintToggleStyle, TheKitSwitchIsBrandBlueOnAndLightGreyOffInBothModes) {
    const auto style = TintToggleStyle::vurizSwitch();
    EXPECT_EQ(Testing::lightHex(style.onTint), "1C49FF");
    EXPECT_EQ(Testing::darkHex(style.onTint), "1C49FF");
    EXPECT_EQ(Testing::lightHex(style.offTint), "D1D8E4");
    EXPECT_EQ(Testing::darkHex(style.offTint), "D1D8E4");
}

class TintToggleHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    bool value = false;

    View toggle(std::string label) {
        Binding<bool> binding([this] { return value; }, [this](bool v) { value = v; });
        return toggleStyle(View(Toggle{Text(std::move(label)), binding}), TintToggleStyle::vurizSwitch());
    }
    std::unique_ptr<ViewHost> host(View v, CGFloat width = 300) {
        auto h = std::make_unique<ViewHost>(std::move(v), Testing::fixedMetrics({width, 100}));
        h->update();
        return h;
    }
    // The off capsule: a capsule the size of the switch outside the switch's own drawing.
    static std::optional<CGRect> offCapsule(const ViewHost& h) {
        const auto hidden = h.root().find([](const ViewRef& r) { return r.modifier<HiddenModifier>() != nullptr; });
        if (!hidden) return std::nullopt;
        return hidden->frame();
    }
};

TEST_F(TintToggleHostTest, OffLaysACapsuleOfTheSwitchSizeUnderTheSwitchAtTheTrailingEnd) {
    auto h = host(toggle("A label long enough to stand well away from the switch"));
    const auto capsule = offCapsule(*h);
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->size, toggleSwitchSize);
    const CGRect row = Testing::frameOf(h->root().find<Toggle>());
    EXPECT_EQ(capsule->maxX(), row.maxX());
    EXPECT_EQ(capsule->midY(), row.midY());
    // The real switch lies over it.
    const auto track = h->root().find<Toggle>()->find("ZStack");
    EXPECT_EQ(Testing::frameOf(track), *capsule);
}

TEST_F(TintToggleHostTest, OnDrawsNoCapsuleAndTintsTheTrack) {
    value = true;
    auto h = host(toggle("Sounds"));
    EXPECT_FALSE(offCapsule(*h));
    const auto track = h->root().find<Toggle>()->find("ZStack");
    EXPECT_EQ(Testing::lightHex(*track->environment().tint), "1C49FF");
}

TEST_F(TintToggleHostTest, ATapFlipsTheBindingAndTheToggleTakesItsIdealSize) {
    auto h = host(toggle("Sounds"));
    const CGRect row = Testing::frameOf(h->root().find<Toggle>());
    EXPECT_LT(row.width(), 300);  // fixed at its ideal size, not stretched to the offer
    ASSERT_TRUE(h->tap({row.maxX() - 10, row.midY()}));
    EXPECT_TRUE(value);
    h->update();
    EXPECT_FALSE(offCapsule(*h));
}

TEST_F(TintToggleHostTest, ADisabledToggleDoesNotFlip) {
    auto h = host(toggle("Sounds").disabled(true));
    const CGRect row = Testing::frameOf(h->root().find<Toggle>());
    EXPECT_FALSE(h->tap({row.maxX() - 10, row.midY()}));
    EXPECT_FALSE(value);
}

TEST(TintToggleStylePictures, OffAndOnInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        SCOPED_TRACE(Testing::pictureLookName(look));
        const auto bare = [](bool on) {
            return labelsHidden(
                toggleStyle(View(Toggle{Text(""), Binding<bool>::constant(on)}), TintToggleStyle::vurizSwitch()));
        };
        auto h = Testing::pictureHost(HStack({.spacing = 16}, {bare(false), bare(true)}).padding(8), look, {200, 60});
        const auto px = Testing::controlPicture(*h, "tint-switch", look);
        const bool rtl = look == Testing::PictureLook::rightToLeft;
        // Near the track's far end from the knob: off is D1D8E4 under the platform's grey fill (faint in
        // light mode, stronger in dark mode), on is blue.
        // Left to right the off switch is first (8...59, knob at the left) and the on one second
        // (75...126, knob at the right); right to left both the order and the knobs are mirrored.
        const int offX = rtl ? 81 : 53;
        const int onX = rtl ? 53 : 81;
        const bool dark = look == Testing::PictureLook::dark;
        const auto off = px.colorAt(offX, 8 + 15);
        EXPECT_NEAR(off.red, dark ? 0xB1 : 0xC6, 12);
        EXPECT_NEAR(off.blue, dark ? 0xC0 : 0xD8, 12);
        EXPECT_TRUE(Testing::pixelIs(px.colorAt(onX, 8 + 15), 0x1C49FF));
    }
}

// How far a switch's pixels lie from the page, summed over its frame: how much it stands out.
long standOut(const UIKit::UIImagePixels& px, int left, const UIKit::UIImagePixels::RGBA8& page) {
    long sum = 0;
    for (int y = 8; y < 8 + static_cast<int>(toggleSwitchSize.height); ++y) {
        for (int x = left; x < left + static_cast<int>(toggleSwitchSize.width); ++x) {
            const auto p = px.colorAt(x, y);
            sum += std::abs(p.red - page.red) + std::abs(p.green - page.green) + std::abs(p.blue - page.blue);
        }
    }
    return sum;
}

TEST(TintToggleStylePictures, ADisabledSwitchStandsOutLessThanAnEnabledOneInEveryLook) {
    Dispatch::MainQueueTestScope scope;
    for (auto look : Testing::kAllPictureLooks) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(Testing::pictureLookName(look)) + (on ? " on" : " off"));
            const auto bare = [on](bool enabled) {
                return labelsHidden(toggleStyle(View(Toggle{Text(""), Binding<bool>::constant(on)}),
                                                TintToggleStyle::vurizSwitch()))
                    .disabled(!enabled);
            };
            auto h =
                Testing::pictureHost(HStack({.spacing = 16}, {bare(true), bare(false)}).padding(8), look, {200, 60});
            const auto px =
                Testing::controlPicture(*h, on ? "tint-switch-disabled-on" : "tint-switch-disabled-off", look);
            // The enabled switch spans 8...59 and the disabled one 75...126; right to left they swap.
            const bool rtl = look == Testing::PictureLook::rightToLeft;
            const auto page = px.colorAt(2, 2);
            EXPECT_LT(standOut(px, rtl ? 8 : 75, page), standOut(px, rtl ? 75 : 8, page));
        }
    }
}

}  // namespace
}  // namespace VurizUI
