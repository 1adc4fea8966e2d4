/*
 * Checks the Tag view from its plain values up to its laid-out, rendered form. The first tests
 * read colours and icons straight from the status functions and Tag's fields. The fixture tests
 * host a tag in a leading stack with fixed text metrics, then read frames, images, pixels and
 * accessibility modifiers from the tree. The last test exercises TagContentLayout alone, the
 * layout that lets content run past a container narrower than itself.
 */
#include "VurizUI/Tags/Tag.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/RawValue.h"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::darkHex;
using Testing::lightHex;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;

// Makes a key from a literal, so a test can look up in the tree the very string it passed in.
VurizLocalizationKey text(std::string s) { return VurizLocalizationKey::alreadyLocalized(std::move(s)); }

TEST(Tag, StatusColoursAndIcons) {
    struct Row {
        Tag::Status status;
        const char* containerLight;
        const char* containerDark;
        const char* contentLight;
        const char* contentDark;
        VurizIcon icon;
    };
    // Neutral, info and warning swap container and content between light and dark, while the other
    // four have shades of their own, so all four values are spelled out per row.
    const Row rows[] = {
        {Tag::Status::neutral, "D1D8E4", "363C4A", "363C4A", "D1D8E4", VurizIcon::questionmark},
        {Tag::Status::brand, "D9E0FF", "0A1966", "0E248F", "B3C2FF", VurizIcon::vurizLogo},
        {Tag::Status::info, "DDD4FF", "361C79", "361C79", "DDD4FF", VurizIcon::info},
        {Tag::Status::success, "BFF1E3", "03392B", "07543F", "8BE4CC", VurizIcon::checkmark},
        {Tag::Status::warning, "FFEBA3", "A87900", "A87900", "FFEBA3", VurizIcon::exclamationmark},
        {Tag::Status::error, "FFC2C9", "4E0019", "8E0735", "FFC2C9", VurizIcon::xmark},
        {Tag::Status::pending, "FFCBBE", "561711", "9F3B24", "FFA48A", VurizIcon::pencil},
    };
    // A status added to allStatuses without a row here fails at once instead of going untested.
    ASSERT_EQ(std::size(rows), Tag::allStatuses.size());
    for (const auto& r : rows) {
        SCOPED_TRACE(name(r.status));
        const Tag::Colors c = colors(r.status);
        EXPECT_EQ(lightHex(c.container.color()), r.containerLight);
        EXPECT_EQ(darkHex(c.container.color()), r.containerDark);
        EXPECT_EQ(lightHex(c.content.color()), r.contentLight);
        EXPECT_EQ(darkHex(c.content.color()), r.contentDark);
        EXPECT_EQ(icon(r.status), r.icon);
        // The status-icon initialiser takes the status's own icon.
        EXPECT_EQ(Tag(text("X"), r.status).leadingIcon, r.icon);
    }
}

TEST(Tag, InverseSwapsTheStatusPairButNeverCustomColours) {
    // The fourth argument asks for the inverse look. Brand is normally D9E0FF behind 0E248F in
    // light mode, so the two values trade places.
    const Tag inverseBrand(text("NEW"), Tag::Status::brand, Tag::Size::small, true);
    EXPECT_EQ(lightHex(inverseBrand.colors.container.color()), "0E248F");  // a dark-blue capsule
    EXPECT_EQ(lightHex(inverseBrand.colors.content.color()), "D9E0FF");    // with light-blue text
    // These are the success colours put on an error tag, so neither the error pair nor its swapped
    // form could pass by chance.
    const Tag::Colors custom{VurizColor::lightBFF1E3Dark03392B(), VurizColor::light07543FDark8BE4CC()};
    const Tag inverseCustom(text("NEW"), Tag::Status::error, Tag::Size::small, true, std::nullopt, false, custom);
    EXPECT_EQ(lightHex(inverseCustom.colors.container.color()), "BFF1E3");
    EXPECT_EQ(lightHex(inverseCustom.colors.content.color()), "07543F");
    // An explicit nullopt means no icon, even though the error status has one of its own.
    EXPECT_FALSE(inverseCustom.leadingIcon);
}

class TagHostTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;

    // The environment and the offered size can be set per test; by default the tag is offered 300
    // by 100 points.
    static std::unique_ptr<ViewHost> host(Tag tag, EnvironmentValues environment = {},
                                          ProposedViewSize proposal = {300, 100}) {
        ViewHost::Options options;
        options.proposal = proposal;
        options.environment = std::move(environment);
        options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        // A leading stack, so the tag is offered the width and takes what it needs.
        return std::make_unique<ViewHost>(VStack({.alignment = HorizontalAlignment::leading}, {View(std::move(tag))}),
                                          options);
    }
    // Returns the names in the order findAll gives the images, copied so that the list stays valid
    // after a temporary host is gone.
    static std::vector<std::string> imageNames(const ViewHost& h) {
        std::vector<std::string> names;
        for (const auto& ref : h.root().findAll("Image")) names.push_back(ref.image()->name);
        return names;
    }
};

TEST_F(TagHostTest, MetricsPerSizeAtTheDefaultAndALargerTextSize) {
    // The lengths are in points; spacing is the gap on both sides of the label, and
    // horizontalPadding is measured at the leading edge.
    struct Row {
        Tag::Size size;
        DynamicTypeSize textSize;
        double pointSize, tracking, lineHeight, iconSide, spacing, horizontalPadding, height;
    };
    // Scales 11 points to 17. A medium tag's line box then becomes 12 × 17 / 11, about 18.5, and
    // with 8 points of padding the tag is about 26.5 high instead of 20. For the large size the
    // line box is about 30.9 and the tag about 38.9 instead of 32.
    const double s = 17.0 / 11;  // caption 2 at the largest standard text size
    const Row rows[] = {
        {Tag::Size::small, DynamicTypeSize::large, 11, 0.8, 12, 12, 2, 6, 16},
        {Tag::Size::medium, DynamicTypeSize::large, 11, 0.8, 12, 12, 4, 8, 20},
        {Tag::Size::large, DynamicTypeSize::large, 15, 0, 20, 16, 4, 12, 32},
        // A larger text setting grows only the text: the line box outgrows the minimum height.
        {Tag::Size::medium, DynamicTypeSize::xxxLarge, 11 * s, 0.8 * s, 12 * s, 12, 4, 8, 12 * s + 8},
        {Tag::Size::large, DynamicTypeSize::xxxLarge, 15 * s, 0, 20 * s, 16, 4, 12, 20 * s + 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(name(r.size)) + " at text size " + std::to_string(static_cast<int>(r.textSize)));
        EnvironmentValues environment;
        environment.dynamicTypeSize = r.textSize;
        // The false keeps the colours uninverted and the true adds the chevron; the icon comes
        // from the status, so both images are present.
        auto h = host(Tag(text("LABEL"), Tag::Status::info, r.size, false, true), environment);
        const ViewRef label = *h->root().findText("LABEL");
        // The font and tracking are read from the label's environment, which shows what reaches
        // the text after scaling rather than what the tag was built with.
        EXPECT_NEAR(label.environment().font->size(), r.pointSize, 1e-9);
        EXPECT_NEAR(label.environment().tracking, r.tracking, 1e-9);
        EXPECT_NEAR(label.frame()->height(), r.lineHeight, 1e-9);
        const auto images = h->root().findAll("Image");
        // Must hold before the indexing below; images[0] is the leading icon and images[1] the
        // chevron.
        ASSERT_EQ(images.size(), 2u);
        const CGRect icon = *images[0].frame();
        const CGRect chevron = *images[1].frame();
        // Compared exactly, because the image sides are plain constants that do not go through the
        // text scale.
        EXPECT_EQ(icon.width(), r.iconSide);
        EXPECT_EQ(chevron.height(), r.iconSide);
        // Both gaps are taken between frames, so an image that changed its size without moving the
        // label would show up here as well.
        EXPECT_NEAR(label.frame()->minX() - icon.maxX(), r.spacing, 1e-9);
        EXPECT_NEAR(chevron.minX() - label.frame()->maxX(), r.spacing, 1e-9);
        const CGRect tag = *h->root().find<Tag>()->frame();
        EXPECT_NEAR(icon.minX() - tag.minX(), r.horizontalPadding, 1e-9);
        EXPECT_NEAR(tag.height(), r.height, 1e-9);
    }
}

TEST_F(TagHostTest, ALabelWiderThanTheOfferTakesTheOfferedWidthAndIsCutNotSqueezed) {
    // The 300-point offer leaves room for the whole label, so this host supplies the natural size
    // that the narrow one is compared with.
    auto roomy = host(Tag(text("A VERY LONG LOCALIZED LABEL"), Tag::Status::success, Tag::Size::medium));
    auto narrow =
        host(Tag(text("A VERY LONG LOCALIZED LABEL"), Tag::Status::success, Tag::Size::medium), {}, {100, 100});
    const CGRect tag = *narrow->root().find<Tag>()->frame();
    EXPECT_EQ(tag.width(), 100);
    const CGRect full = *roomy->root().findText("A VERY LONG LOCALIZED LABEL")->frame();
    const CGRect cut = *narrow->root().findText("A VERY LONG LOCALIZED LABEL")->frame();
    // Equal height rules out wrapping, and equal width rules out truncation.
    EXPECT_EQ(cut.size, full.size);      // neither truncated nor wrapped
    EXPECT_EQ(cut.minX(), full.minX());  // starts at the leading edge
    EXPECT_GT(cut.maxX(), tag.maxX());   // and runs past the capsule, which clips it
    // Frames alone cannot show that the overflow is cut off, so the clip shape itself is looked
    // for inside the tag.
    EXPECT_TRUE(
        narrow->root().find<Tag>()->find([](const ViewRef& r) { return r.modifier<ClipShapeModifier>() != nullptr; }));
}

TEST_F(TagHostTest, TheChevronFollowsTheLayoutDirection) {
    EnvironmentValues rtl;
    rtl.layoutDirection = LayoutDirection::rightToLeft;
    // Without a leading icon the chevron is the only image, so the whole list of names can be
    // compared.
    const Tag tag(text("INFO"), Tag::Status::info, Tag::Size::small, false, std::nullopt, true);
    EXPECT_EQ(imageNames(*host(tag)),
              (std::vector<std::string>{std::string(Foundation::rawValue(VurizIcon::chevronRight))}));
    // The direction picks a different icon by name, so a chevron that was merely mirrored while
    // drawing would fail here.
    EXPECT_EQ(imageNames(*host(tag, rtl)),
              (std::vector<std::string>{std::string(Foundation::rawValue(VurizIcon::chevronLeft))}));
}

TEST_F(TagHostTest, WithoutIconAndChevronTheRowHoldsOnlyTheText) {
    auto h = host(Tag(text("NEUTRAL"), Tag::Status::neutral, Tag::Size::medium, false, std::nullopt, false));
    EXPECT_TRUE(imageNames(*h).empty());
    const CGRect tag = *h->root().find<Tag>()->frame();
    const CGRect label = *h->root().findText("NEUTRAL")->frame();
    // The medium size pads 8 points on each side. Spacing left behind for an absent icon or
    // chevron would add 4 and break the equality.
    EXPECT_DOUBLE_EQ(tag.width(), label.width() + 16);
}

TEST_F(TagHostTest, ADisabledEnvironmentChangesNothing) {
    EnvironmentValues disabled;
    disabled.isEnabled = false;
    const Tag tag(text("DONE"), Tag::Status::success, Tag::Size::medium);
    // Compares whole pixel buffers, so dimming anywhere in the tag would fail, not just a changed
    // colour value.
    EXPECT_EQ(renderToPixels(*host(tag)).argb, renderToPixels(*host(tag, disabled)).argb);
}

TEST_F(TagHostTest, AccessibilitySeesOneElementLabelledWithTheText) {
    // Built with both the status icon and the chevron, so that the loop at the end has images to
    // check.
    auto h = host(Tag(text("PENDING"), Tag::Status::pending, Tag::Size::small, false, true));
    // Finds the node that makes the tag a single element; the label and the trait must sit on that
    // same node, since all three are read from it.
    const ViewRef tag = *h->root().find<Tag>()->find(
        [](const ViewRef& r) { return r.modifier<AccessibilityElementModifier>() != nullptr; });
    EXPECT_EQ(tag.modifier<AccessibilityElementModifier>()->children, AccessibilityChildBehavior::ignore);
    EXPECT_EQ(tag.modifier<AccessibilityLabelModifier>()->label, "PENDING");
    EXPECT_TRUE(tag.modifier<AccessibilityTraitsModifier>()->added.contains(AccessibilityTraits::isStaticText()));
    // Each image is also hidden by itself, beyond the element ignoring its children.
    for (const auto& image : h->root().findAll("Image")) {
        ASSERT_TRUE(image.modifier<AccessibilityHiddenModifier>());
        EXPECT_TRUE(image.modifier<AccessibilityHiddenModifier>()->hidden);
    }
}

TEST(TagContentLayout, NarrowsToTheProposalButNeverWidens) {
    Dispatch::MainQueueTestScope scope;
    ViewHost::Options options;
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    // The pairs are offered width and expected width for content 80 wide: an offer of 50 narrows
    // the container to 50, while an offer of 500 leaves it at 80.
    for (auto [width, expected] : {std::pair{50.0, 50.0}, {500.0, 80.0}}) {
        options.proposal = {width, 100};
        ViewHost h(VStack({.alignment = HorizontalAlignment::leading},
                          {CustomLayout(std::make_shared<const TagContentLayout>(),
                                        {View(Color::red()).frame(80, 10).accessibilityIdentifier("content")})}),
                   options);
        const CGRect container = *h.root().find("TagContentLayout")->frame();
        EXPECT_EQ(container.size, (CGSize{expected, 10}));
        const CGRect content = *h.root().findIdentifier("content")->frame();
        // The content stays pinned to the container's top leading corner, so an overflow runs out
        // at the trailing side only.
        EXPECT_EQ(content.origin, container.origin);
        // Holds for both offers: in the 50-point container the content keeps its 80 points and
        // sticks out by 30.
        EXPECT_EQ(content.width(), 80);
    }
}

}  // namespace
}  // namespace VurizUI
