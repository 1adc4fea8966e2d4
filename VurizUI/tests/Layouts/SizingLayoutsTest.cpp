/*
 * Checks sizing layouts and view modifiers by hosting them under a chosen proposal and reading
 * frames back from the view tree. Most content is a flexible box that has a known ideal size yet
 * fills what it is offered, which shows what size a layout proposed to it. Views that measure
 * themselves first and build their content from the result need further updates, so their tests
 * share a fixture that drains the main queue and updates the host until it is stable.
 */
#include "VurizUI/Layouts/SizingLayouts.h"

#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// As a maximum length this lets a frame grow to whatever it is offered.
constexpr CGFloat kInfinity = std::numeric_limits<CGFloat>::infinity();

// The fixed-metric measurer makes text sizes computable by hand: half the font size per character.
// A nullopt axis in the proposal asks for the ideal length.
ViewHost::Options sizingOptions(ProposedViewSize proposal, EnvironmentValues environment = {}) {
    return {.proposal = proposal,
            .environment = std::move(environment),
            .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()};
}

// On a missing view or frame this records a non-fatal failure and returns an empty rect, so later
// checks in the test still run.
CGRect sizingFrameOf(const ViewHost& host, const std::string& id) {
    const auto ref = host.root().findIdentifier(id);
    if (!ref || !ref->frame()) {
        ADD_FAILURE() << "no frame for " << id << "\n" << host.root().describe();
        return {};
    }
    return *ref->frame();
}

// A box that takes any offered size and is `w` × `h` when asked for its ideal size.
View flexibleBox(const std::string& id, CGFloat w, CGFloat h) {
    return View(Color::red())
        .frame(FlexibleFrame{.idealWidth = w, .maxWidth = kInfinity, .idealHeight = h, .maxHeight = kInfinity})
        .accessibilityIdentifier(id);
}

TEST(CapWidthLayout, WithoutChildrenIsEmptyAndPlacesNothing) {
    // The fixed size keeps the 300 × 300 proposal from mattering, so the frame is the layout's own
    // answer for no children.
    ViewHost host(ViewExt::capWidth(EmptyView(), 200).fixedSize(), sizingOptions({300, 300}));
    EXPECT_EQ(host.root().find("CapWidthLayout")->frame()->size, (CGSize{0, 0}));
}

TEST(CapWidthLayout, OnlyTheFirstChildIsShown) {
    ViewHost host(CustomLayout(std::make_shared<CapWidthLayout>(200),
                               {View(Color::red()).frame(40, 10).accessibilityIdentifier("a"),
                                View(Color::blue()).frame(40, 10).accessibilityIdentifier("b"),
                                View(Color::green()).frame(40, 10).accessibilityIdentifier("c")}),
                  sizingOptions({300, 300}));
    EXPECT_TRUE(host.root().findIdentifier("a")->isLive());
    // The child may have no frame at all or have one without being live; only a live child with a
    // frame fails the check.
    EXPECT_FALSE(host.root().findIdentifier("b")->frame() && host.root().findIdentifier("b")->isLive());
    EXPECT_FALSE(host.root().findIdentifier("c")->frame() && host.root().findIdentifier("c")->isLive());
}

TEST(CapWidthLayout, HugsALabelRoundingItsWidthUpToAWholePoint) {
    // 20 characters at 12.03 points, half an em each: 120.3 points.
    auto label = [] { return Text(std::string(20, 'a')).font(Font::system(12.03)).accessibilityIdentifier("label"); };
    ViewHost capped(ViewExt::capWidth(label(), 200), sizingOptions({std::nullopt, std::nullopt}));
    // The reference label is offered 121, the rounded-up width, so both labels are laid out under
    // the same width and their heights can be compared.
    ViewHost alone(label(), sizingOptions({121, std::nullopt}));
    const CGRect layout = *capped.root().find("CapWidthLayout")->frame();
    // 120.3 rounds up to 121. Rounding down to 120 would leave less width than the text needs on
    // one line.
    EXPECT_EQ(layout.width(), 121);
    EXPECT_EQ(layout.height(), sizingFrameOf(alone, "label").height());
}

TEST(CapWidthLayout, OffersTheChildAtMostTheProposedWidth) {
    // The box fills what it is offered, so its width reveals the smaller of cap and proposal:
    // min(150, 200) = 150 here and min(300, 200) = 200 below.
    ViewHost host(ViewExt::capWidth(flexibleBox("box", 400, 30), 200), sizingOptions({150, 80}));
    EXPECT_EQ(sizingFrameOf(host, "box").width(), 150);
    ViewHost wide(ViewExt::capWidth(flexibleBox("box", 400, 30), 200), sizingOptions({300, 80}));
    EXPECT_EQ(sizingFrameOf(wide, "box").width(), 200);
}

// Copies the layout into shared ownership, so callers can pass a temporary.
View equalHeightRow(EqualHeightHStackLayout layout, std::vector<View> children) {
    return CustomLayout(std::make_shared<EqualHeightHStackLayout>(layout), std::move(children));
}

TEST(EqualHeightHStackLayout, OffersEveryChildTheTallestHeightInABandCentredOnTheBounds) {
    // The outer frame is much larger than the row, so a row that stretched to the space on offer
    // would show up in its size.
    ViewHost host(equalHeightRow(EqualHeightHStackLayout(8), {flexibleBox("a", 40, 20), flexibleBox("b", 60, 30)})
                      .frame(300, 100, Alignment::topLeading()),
                  sizingOptions({300, 100}));
    const CGRect row = *host.root().find("EqualHeightHStackLayout")->frame(0);
    // Ideal widths and spacing add up to 40 + 8 + 60 = 108, and the height is the larger ideal
    // height, 30.
    EXPECT_EQ(row.size, (CGSize{108, 30}));
    const CGFloat top = row.midY() - 15;
    // Box a would be 20 high by itself; its height of 30 shows that it was offered the tallest
    // child's height. The band starts half of 30 above the row's middle.
    EXPECT_EQ(sizingFrameOf(host, "a"), (CGRect{row.minX(), top, 40, 30}));
    EXPECT_EQ(sizingFrameOf(host, "b"), (CGRect{row.minX() + 48, top, 60, 30}));
}

TEST(EqualHeightHStackLayout, CapsAChildsWidthAndKeepsItsAnswerThere) {
    // A text of 16 characters at 10 points is 80 wide on one line and wraps at 50.
    const View text = Text("aaaaaaa bbbbbbbb").font(Font::system(10)).accessibilityIdentifier("text");
    // The second argument caps each child at 50 points. Box b is only 5 high, so the text is the
    // tallest child and sets the row's height.
    ViewHost host(equalHeightRow(EqualHeightHStackLayout(8, 50), {text, flexibleBox("b", 20, 5)}),
                  sizingOptions({300, 300}));
    // The same text alone under a width of 50 gives the expected wrapped size, so the test need
    // not know where the lines break.
    ViewHost unwrapped(text, sizingOptions({50, std::nullopt}));
    const CGRect textFrame = sizingFrameOf(host, "text");
    EXPECT_EQ(textFrame.width(), sizingFrameOf(unwrapped, "text").width());
    EXPECT_LE(textFrame.width(), 50);
    EXPECT_EQ(textFrame.height(), sizingFrameOf(unwrapped, "text").height());
    // The next child starts after the width the text really took plus the spacing, not after the
    // cap of 50.
    EXPECT_EQ(sizingFrameOf(host, "b").minX() - textFrame.minX(), textFrame.width() + 8);
}

TEST(EqualHeightHStackLayout, ReportsItsNaturalWidthAndRunsPastNarrowerBounds) {
    ViewHost host(equalHeightRow(EqualHeightHStackLayout(10), {flexibleBox("a", 80, 10), flexibleBox("b", 80, 10)})
                      .frame(100, 50, Alignment::topLeading()),
                  sizingOptions({100, 50}));
    // 80 + 10 + 80 = 170, reported although the frame around the row is only 100 wide; the
    // children are not squeezed to fit.
    EXPECT_EQ(host.root().find("EqualHeightHStackLayout")->frame(0)->width(), 170);
    EXPECT_EQ(sizingFrameOf(host, "b").maxX(), 170);
}

TEST(EqualHeightHStackLayout, WithoutChildrenIsEmptyAndKeepsTheCache) {
    const EqualHeightHStackLayout layout(8);
    // The cache starts with one measured child, so a call that cleared or recomputed it for the
    // empty child list would be noticed.
    std::any cache = EqualHeightHStackLayout::CacheData{{{40, 20}}, 20};
    EXPECT_EQ(layout.sizeThatFits({100, 100}, {}, cache), (CGSize{0, 0}));
    const auto& kept = std::any_cast<const EqualHeightHStackLayout::CacheData&>(cache);
    EXPECT_EQ(kept.sizes, (std::vector<CGSize>{{40, 20}}));
    EXPECT_EQ(kept.maxHeight, 20);
}

// Holds the main queue scope for tests whose views do further work after the first layout.
class MeasuringViewTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    void settle(ViewHost& host) {
        // The comma operator drains the queue before asking whether an update is due, since queued
        // work may be what makes one necessary. Five rounds is the limit, so a view that keeps
        // invalidating itself ends in a failed check rather than an endless loop.
        for (int i = 0; i < 5 && (scope.queue().runUntilIdle(), host.needsUpdate()); ++i) host.update();
    }
};

TEST_F(MeasuringViewTest, FractionalFrameWithoutFractionsShowsTheContentUnchanged) {
    ViewHost host(ViewExt::fractionalFrame(flexibleBox("box", 40, 20).fixedSize(), std::nullopt, std::nullopt),
                  sizingOptions({300, 100}));
    EXPECT_EQ(sizingFrameOf(host, "box").size, (CGSize{40, 20}));
    // With neither fraction given there is nothing to measure, so no reader may be inserted into
    // the tree.
    EXPECT_FALSE(host.root().find("SingleAxisGeometryReader"));
}

TEST_F(MeasuringViewTest, AWidthFractionFramesTheContentOnceTheWidthIsMeasured) {
    ViewHost host(ViewExt::fractionalFrame(flexibleBox("box", 40, 20), 0.5, std::nullopt), sizingOptions({300, 100}));
    EXPECT_EQ(sizingFrameOf(host, "box").width(), 0);  // built with a length of 0 before the first measurement
    settle(host);
    // Half of the 300 points offered.
    EXPECT_EQ(sizingFrameOf(host, "box").width(), 150);
}

TEST_F(MeasuringViewTest, AHeightFractionFramesTheContentAlongTheVerticalAxis) {
    ViewHost host(ViewExt::fractionalFrame(flexibleBox("box", 40, 20), std::nullopt, 0.25), sizingOptions({300, 200}));
    settle(host);
    // A quarter of the 200 points offered; the width has no fraction here.
    EXPECT_EQ(sizingFrameOf(host, "box").height(), 50);
}

TEST_F(MeasuringViewTest, BothFractionsFrameTheContentInTheOfferedSpace) {
    ViewHost host(ViewExt::fractionalFrame(flexibleBox("box", 40, 20), 0.5, 0.25), sizingOptions({300, 200}));
    // Both lengths are right without settling the host first, 0.5 × 300 and 0.25 × 200, unlike the
    // single-fraction case, which starts at 0.
    EXPECT_EQ(sizingFrameOf(host, "box").size, (CGSize{150, 50}));
}

TEST_F(MeasuringViewTest, TheSingleAxisReaderKeepsItsLengthWhileChangesStayWithinAPoint) {
    // Collects the lengths handed to the content builder in call order. The builder keeps a
    // reference to it, so it is declared before the host and outlives it.
    std::vector<CGFloat> built;
    auto make = [&](CGFloat width) {
        return View(SingleAxisGeometryReader(Axis::horizontal, Alignment::center(),
                                             [&built](CGFloat length) {
                                                 built.push_back(length);
                                                 return View(Color::red()).frame(std::nullopt, 10);
                                             }))
            .frame(width, 40);
    };
    ViewHost host(make(200), sizingOptions({300, 300}));
    settle(host);
    // The first build happens before any measurement, with a length of 0.
    EXPECT_EQ(built.front(), 0);
    EXPECT_EQ(built.back(), 200);
    // A change of 0.75 is less than a point, so the last length built with must still be 200.
    host.setRootView(make(200.75));
    host.update();
    settle(host);
    EXPECT_EQ(built.back(), 200);
    // A change of 30 is well beyond a point, so the content is built again with the new length.
    host.setRootView(make(230));
    host.update();
    settle(host);
    EXPECT_EQ(built.back(), 230);
}

TEST(DeviceWidthRestriction, LimitsTheContentOnlyInRegularWidth) {
    struct Case {
        const char* name;
        std::optional<UserInterfaceSizeClass> sizeClass;
        CGRect expected;
    };
    const std::vector<Case> cases = {
        {"regular", UserInterfaceSizeClass::regular, {212, 0, 600, 100}},
        {"compact", UserInterfaceSizeClass::compact, {0, 0, 1024, 100}},
        {"unknown", std::nullopt, {0, 0, 1024, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentValues environment;
        environment.horizontalSizeClass = c.sizeClass;
        // As the screen's root, centred in the screen's width.
        ViewHost host(ViewExt::restrictToDeviceWidth(flexibleBox("content", 10, 10), 600).frame(1024, 100),
                      sizingOptions({1024, 100}, environment));
        // In regular width the content is held to 600 and centred: (1024 - 600) / 2 = 212. Compact
        // and unknown size classes leave it the full 1024.
        EXPECT_EQ(sizingFrameOf(host, "content"), c.expected);
    }
}

}  // namespace
}  // namespace VurizUI
