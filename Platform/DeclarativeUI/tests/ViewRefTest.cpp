/*
 * Checks how a hosted view tree can be searched, hit-tested and inspected. Each test builds a
 * ViewHost with a fixed proposal and the fixed-metric text measurer, then looks up nodes from
 * root() or sends points to hitTest() and tap(). The points and expected frames depend on those
 * proposals, so change them together.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Three rows of 100 by 50 with no spacing fill a 100 by 150 host exactly, so their centres lie at
// y = 25, 75 and 125.
struct Card {
    std::string title;
    View body() const {
        return VStack({.spacing = 0}, {Link("vuriz://streak", Text(title)).frame(100, 50),
                                       Button([] {}, Text("Go")).frame(100, 50).disabled(true),
                                       Text("hidden").frame(100, 50).onTapGesture([] {}).allowsHitTesting(false)});
    }
};

TEST(ViewRef, FindsByTypeTextAndLink) {
    ViewHost host(View(Card{"Streak"}).accessibilityIdentifier("card"), fixedOptions({100, 150}));
    auto card = host.root().find<Card>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->typeName(), "Card");
    EXPECT_EQ(host.root().findIdentifier("card")->frame(), (CGRect{0, 0, 100, 150}));
    EXPECT_EQ(host.root().findLink("vuriz://streak")->frame(), (CGRect{0, 0, 100, 50}));
    EXPECT_EQ(host.root().findAll("Text").size(), 3u);
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"Streak", "Go", "hidden"}));
}

TEST(ViewRef, PaddingOutsideAContentShapeTakesNoTaps) {
    int taps = 0;
    // The 40-point square spans 10 to 50 in the host, so x = 5 falls in the padding. The shape has
    // to be set before the padding to leave that ring out.
    ViewHost host(View(Color::red()).frame(40, 40).contentShape(Capsule()).padding(10).onTapGesture([&] { ++taps; }),
                  fixedOptions({60, 60}));
    EXPECT_FALSE(host.tap({5, 30}));  // in the padding
    EXPECT_TRUE(host.tap({30, 30}));
    EXPECT_EQ(taps, 1);
    // Without a shape the padded frame answers.
    ViewHost plain(View(Color::red()).frame(40, 40).padding(10).onTapGesture([&] { ++taps; }), fixedOptions({60, 60}));
    EXPECT_TRUE(plain.tap({5, 30}));
}

TEST(ViewRef, HitTestingFindsLinksAndSkipsDisabledOrBlockedControls) {
    ViewHost host(View(Card{"Streak"}), fixedOptions({100, 150}));
    auto link = host.hitTest({50, 25});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->kind, ViewHost::HitKind::link);
    EXPECT_FALSE(host.hitTest({50, 75}));   // disabled button
    EXPECT_FALSE(host.hitTest({50, 125}));  // allowsHitTesting(false)
    EXPECT_TRUE(host.tap({10, 10}));
    EXPECT_EQ(host.openedURLs(), std::vector<std::string>{"vuriz://streak"});
}

TEST(ViewRef, AnyViewCountsAsOneWrapper) {
    ViewHost host(AnyView(AnyView(Text("x"))), fixedOptions({100, 100}));
    EXPECT_EQ(host.root().findAll("AnyView").size(), 2u);
    // The fixed metrics give half the font size per character: 17 pt makes 8.5.
    EXPECT_EQ(host.root().findText("x")->frame()->size.width, 8.5);
}

TEST(ViewRef, ModifiersAreKeptInApplicationOrder) {
    ViewHost host(Text("x").padding(4).opacity(0.5).accessibilityLabel("L"), fixedOptions({100, 100}));
    const auto& mods = host.root().findText("x")->element().modifiers();
    // Stops the test here on a wrong count, since the lines below index into the list.
    ASSERT_EQ(mods.size(), 3u);
    EXPECT_EQ(mods[0].modifier->name(), "padding");
    EXPECT_EQ(mods[1].modifier->name(), "opacity");
    EXPECT_EQ(host.root().findText("x")->modifier<AccessibilityLabelModifier>()->label, "L");
}

}  // namespace
}  // namespace DeclarativeUI
