/*
 * Checks the three icon enums against their raw values and against the artwork in the token
 * bundle. The first tests cover the mapping between cases and strings in both directions; later
 * ones load images through UIImageExt::icon and look at rendering mode, size or pixels, or lay an
 * image out through a ViewHost. Loading aborts on an absent image, so one missing icon ends the
 * whole test program instead of failing a single check.
 */
#include "VurizDesignTokens/VurizIcon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DeclarativeUI/ViewHost.h"
#include "VurizDesignTokens/ResourceBundle.h"

using namespace VurizDesignTokens;
using Foundation::fromRawValue;
using Foundation::rawValue;

namespace {

// Walks all entries of E: their number must match, each value must come back from its own raw
// value, and insert's second is false when a raw value has been seen before, so duplicates fail.
template <typename E>
void expectRoundTrip(std::size_t count) {
    const auto all = Foundation::allRawValueEntries<E>();
    EXPECT_EQ(all.size(), count);
    std::set<std::string_view> seen;
    for (const auto& entry : all) {
        SCOPED_TRACE(std::string(entry.rawValue));
        EXPECT_EQ(fromRawValue<E>(rawValue(entry.value)), entry.value);
        EXPECT_TRUE(seen.insert(entry.rawValue).second);
    }
}

}  // namespace

TEST(VurizIcon, EveryCaseRoundTrips) {
    expectRoundTrip<VurizIcon>(308);
    expectRoundTrip<VurizIconBrand>(14);
    expectRoundTrip<VurizIconIllustrations>(3);
    const auto all = Foundation::allRawValueEntries<VurizIcon>();
    EXPECT_EQ(all.front().value, VurizIcon::fiveArrowClockwise1);
    EXPECT_EQ(all.back().value, VurizIcon::youtubeFill);
}

TEST(VurizIcon, RawValuesFollowTheKebabRuleWithItsExceptions) {
    struct Case {
        const char* name;
        VurizIcon icon;
        const char* raw;
    };
    // A capital letter or a run of digits starts a new word, so arrow45Clockwise gives
    // arrow-45-clockwise. Two groups break the rule: a leading five is written as 5, and rotate45
    // stays one word.
    const Case cases[] = {
        {"words", VurizIcon::aiMessage, "vad-ui-ai-message"},
        {"digits_inside", VurizIcon::arrow45Clockwise, "vad-ui-arrow-45-clockwise"},
        {"digits_at_end", VurizIcon::bubbleFill1, "vad-ui-bubble-fill-1"},
        {"single_capital", VurizIcon::characterTonesAPinyin, "vad-ui-character-tones-a-pinyin"},
        {"exception_five", VurizIcon::fiveArrowClockwise, "vad-ui-5-arrow-clockwise"},
        {"exception_five_1", VurizIcon::fiveArrowClockwise1, "vad-ui-5-arrow-clockwise-1"},
        {"exception_rotate", VurizIcon::rightHandRotate45LeftWave, "vad-ui-right-hand-rotate45-left-wave"},
        {"exception_rotate_still", VurizIcon::rightHandRotate45LeftStill, "vad-ui-right-hand-rotate45-left-still"},
        {"x_fill", VurizIcon::xFill, "vad-ui-x-fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rawValue(c.icon), c.raw);
        EXPECT_EQ(fromRawValue<VurizIcon>(c.raw), c.icon);
    }
    EXPECT_EQ(rawValue(VurizIconBrand::kakaoTalk), "vad-brand-kakao-talk");
    EXPECT_EQ(rawValue(VurizIconIllustrations::streakFlameFrozen), "vad-illustrations-streak-flame-frozen");
}

TEST(VurizIcon, MatchingIsExact) {
    // Near misses include wrong case, a trailing space, no prefix, the spellings the kebab rule
    // would give for the two exceptions, and another enum's prefix.
    const char* misses[] = {"VAD-UI-AI-MESSAGE",
                            "vad-ui-ai-message ",
                            "ai-message",
                            "vad-ui-five-arrow-clockwise",
                            "vad-ui-right-hand-rotate-45-left-wave",
                            "vad-brand-x",
                            ""};
    for (const char* text : misses) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(fromRawValue<VurizIcon>(text).has_value());
    }
    // The same text that VurizIcon refused above is a case of VurizIconBrand; the prefix keeps the
    // enums apart.
    EXPECT_EQ(fromRawValue<VurizIconBrand>("vad-brand-x"), VurizIconBrand::x);
    EXPECT_FALSE(fromRawValue<VurizIconBrand>("vad-ui-x-fill").has_value());
}

TEST(VurizIcon, HashIsTheRawValuesHash) {
    EXPECT_EQ(std::hash<VurizIcon>{}(VurizIcon::airplane), std::hash<std::string_view>{}("vad-ui-airplane"));
    EXPECT_EQ(std::hash<VurizIconBrand>{}(VurizIconBrand::x), std::hash<std::string_view>{}("vad-brand-x"));
}

TEST(VurizIcon, TheBundleHoldsAnImageForEveryIcon) {
    for (const auto& entry : Foundation::allRawValueEntries<VurizIcon>()) {
        SCOPED_TRACE(std::string(entry.rawValue));
        const UIKit::UIImage image = UIImageExt::icon(entry.value);
        EXPECT_TRUE(image.isVector());
        // Template images are drawn in the tint colour, while the brand images below keep the
        // colours of their artwork.
        EXPECT_EQ(image.renderingMode(), UIKit::UIImageRenderingMode::alwaysTemplate);
    }
    for (const auto& entry : Foundation::allRawValueEntries<VurizIconBrand>()) {
        EXPECT_EQ(UIImageExt::icon(entry.value).renderingMode(), UIKit::UIImageRenderingMode::alwaysOriginal);
    }
    for (const auto& entry : Foundation::allRawValueEntries<VurizIconIllustrations>()) {
        EXPECT_EQ(UIImageExt::icon(entry.value).size(), (CoreGraphics::CGSize{24, 24}));
    }
}

TEST(VurizIcon, DrawnIconsRenderTheirShape) {
    // The checkmark's stroke passes through (9.5, 17) of its 24-point box and leaves the corners empty.
    const UIKit::UIImagePixels px = UIImageExt::icon(VurizIcon::checkmark).rasterized(48, 48);
    // Drawn at 48 pixels for 24 points, each coordinate doubles: (9.5, 17) is pixel (19, 34).
    EXPECT_GT(px.colorAt(19, 34).alpha, 200);
    EXPECT_EQ(px.colorAt(2, 2).alpha, 0);
    const UIKit::UIImagePixels hot = UIImageExt::icon(VurizIconIllustrations::streakFlameHot).rasterized(48, 48);
    EXPECT_EQ(hot.colorAt(15, 30), (UIKit::UIImagePixels::RGBA8{0xFF, 0x99, 0x00, 255}));
}

TEST(VurizIcon, ImageNamesTheRawValueInTheTokenBundle) {
    const DeclarativeUI::Image airplane = image(VurizIcon::airplane);
    EXPECT_EQ(airplane.data().name, "vad-ui-airplane");
    EXPECT_EQ(airplane.data().bundlePath, BundleExt::vurizDesignTokens().bundlePath());
    // Nothing beyond the name and bundle path is set at this stage; iconSized is what makes an
    // image resizable.
    EXPECT_FALSE(airplane.data().renderingMode.has_value());
    EXPECT_FALSE(airplane.data().isResizable);
    EXPECT_EQ(image(VurizIconBrand::x).data().name, "vad-brand-x");
    EXPECT_EQ(image(VurizIconIllustrations::streakFlameHot).data().name, "vad-illustrations-streak-flame-hot");
}

TEST(VurizIcon, IconSizedFitsTheImageCentredInASquare) {
    struct Case {
        const char* name;
        int width;
        int height;
        double side;
        CoreGraphics::CGRect expected;
    };
    // The scale is the side over the longer edge: 48 by 32 gives 24 / 48 = 0.5, so 24 by 16 with
    // (24 - 16) / 2 = 4 above. 10 by 20 gives 1.2, so 12 by 24 with 6 on the left. 8 by 8 is
    // enlarged three times.
    const Case cases[] = {
        {"wide", 48, 32, 24, {{0, 4}, {24, 16}}},
        {"tall", 10, 20, 24, {{6, 0}, {12, 24}}},
        {"small_grows", 8, 8, 24, {{0, 0}, {24, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIKit::UIImage bitmap(UIKit::UIImagePixels::transparent(c.width, c.height), 1);
        const DeclarativeUI::View view = ImageExt::iconSized(DeclarativeUI::Image::uiImage(bitmap), c.side);
        DeclarativeUI::ViewHost::Options options;
        // The space offered is larger than the side, so the size check shows that the frame stays
        // at the side and does not fill the proposal.
        options.proposal = {100, 100};
        DeclarativeUI::ViewHost host(view, options);
        EXPECT_EQ(host.size(), (CoreGraphics::CGSize{c.side, c.side}));
        const auto icon = host.root().find("Image");
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->frame(0), c.expected);
        ASSERT_NE(icon->image(), nullptr);
        EXPECT_TRUE(icon->image()->isResizable);
        EXPECT_EQ(icon->image()->resizingMode, DeclarativeUI::ResizingMode::stretch);
    }
}

TEST(VurizIcon, EveryIconHasArtworkOfItsOwn) {
    // Each image draws something that is neither blank nor a filled square, and no two icons share
    // a drawing.
    std::set<std::vector<std::uint32_t>> drawings;
    std::size_t count = 0;
    const auto check = [&](const UIKit::UIImage& icon, std::string_view name) {
        SCOPED_TRACE(std::string(name));
        const UIKit::UIImagePixels px = icon.rasterized(32, 32);
        // Counts the pixels with alpha above 128 out of 1024: 12 or fewer is taken as blank, and
        // 921 or more as a filled square.
        int opaque = 0;
        for (int y = 0; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) opaque += px.colorAt(x, y).alpha > 128;
        }
        EXPECT_GT(opaque, 12);
        EXPECT_LT(opaque, 32 * 32 * 9 / 10);
        // The set is shared by all three enums, and the comparison covers colour as well as shape,
        // so two icons clash only when every pixel agrees.
        EXPECT_TRUE(drawings.insert(px.argb).second) << "drawn like another icon";
        ++count;
    };
    for (const auto& entry : Foundation::allRawValueEntries<VurizIcon>())
        check(UIImageExt::icon(entry.value), entry.rawValue);
    for (const auto& entry : Foundation::allRawValueEntries<VurizIconBrand>()) {
        check(UIImageExt::icon(entry.value), entry.rawValue);
    }
    for (const auto& entry : Foundation::allRawValueEntries<VurizIconIllustrations>()) {
        check(UIImageExt::icon(entry.value), entry.rawValue);
    }
    EXPECT_EQ(count, 325u);
}
