/*
 * Checks the elements views expose to assistive technology, how text follows the type size and
 * bold text settings, and where a tapped link goes. The tests build a ViewHost with fixed options
 * and read results back from it: the element list, a frame or the opened URLs. Settings travel in
 * the environment handed to the host, so they must be set before it is made. The record of URLs
 * opened by the system is static, so the link test clears it on the way in and out.
 */
#include "DeclarativeUI/Accessibility.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;
using Traits = AccessibilityTraits;

TEST(Accessibility, ListsElementsWithLabelsTraitsHintsAndActions) {
    // The closures append here, so the last expectation shows both which actions ran and in what
    // order.
    std::vector<std::string> done;
    ViewHost host(VStack({Text("Settings").accessibilityAddTraits(Traits::isHeader()),
                          Button([&] { done.push_back("save"); }, HStack({Image::systemName("star"), Text("Save")}))
                              .accessibilityIdentifier("save")
                              .accessibilityHint("Saves the list"),
                          HStack({Text("Streak"), Text("12")})
                              .accessibilityElement(AccessibilityChildBehavior::combine)
                              .accessibilityValue("12 days")
                              .accessibilityAction("Reset", [&] { done.push_back("reset"); })
                              .accessibilityAction(AccessibilityActionKind::escape, [&] { done.push_back("escape"); }),
                          Text("secret").accessibilityHidden(true),
                          HStack({Text("a"), Text("b")})
                              .accessibilityElement(AccessibilityChildBehavior::ignore)
                              .accessibilityLabel("Both"),
                          Button([&] { done.push_back("off"); }, Text("Off")).disabled(true),
                          Image::systemName("sparkles")
                              .accessibilityRemoveTraits(Traits::isImage())
                              .accessibilityAddTraits(Traits::isSelected())}),
                  fixedOptions({300, 300}));
    const auto items = accessibilityElements(host);
    struct Want {
        std::string label;
        Traits traits;
        std::vector<std::string> actions;
    };
    // In tree order. Seven children give six elements, as the hidden text is left out. Combining
    // joins the child labels with a comma ("Streak, 12"), while ignoring the children leaves just
    // the label set by hand ("Both"). A disabled button keeps its button trait but offers no
    // action.
    const std::vector<Want> want = {
        {"Settings", Traits::isStaticText() | Traits::isHeader(), {}},
        {"star, Save", Traits::isButton(), {"activate"}},
        {"Streak, 12", Traits::none(), {"Reset", "escape"}},
        {"Both", Traits::none(), {}},
        {"Off", Traits::isButton(), {}},
        {"sparkles", Traits::isSelected(), {}},
    };
    // Must stop the test on a mismatch, since the loop and the checks after it index into items.
    ASSERT_EQ(items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].label);
        EXPECT_EQ(items[i].label, want[i].label);
        EXPECT_EQ(items[i].traits, want[i].traits);
        EXPECT_EQ(items[i].actionNames(), want[i].actions);
    }
    EXPECT_EQ(items[1].identifier, "save");
    EXPECT_EQ(items[1].hint, "Saves the list");
    EXPECT_EQ(items[2].value, "12 days");
    EXPECT_TRUE(items[1].frame.has_value());
    EXPECT_TRUE(items[1].perform("activate"));
    EXPECT_TRUE(items[2].perform("Reset"));
    EXPECT_TRUE(items[2].perform("escape"));
    // Performing an action the element does not offer reports false and runs nothing, which is why
    // "off" is missing from done.
    EXPECT_FALSE(items[4].perform("activate"));
    EXPECT_EQ(done, (std::vector<std::string>{"save", "reset", "escape"}));
}

TEST(Accessibility, SettingsReachTextAndViews) {
    // Dynamic type grows text styles; bold text draws one weight heavier (wider in the fixed metrics).
    auto widthWith = [](auto configure, Font font) {
        EnvironmentValues env;
        configure(env);
        // The fixed size keeps the text at its ideal width, so the ratios below depend on the font
        // and not on the 500 points offered.
        ViewHost host(Text("abcd").font(font).fixedSize().accessibilityIdentifier("t"), fixedOptions({500, 500}, env));
        return frameOf(host, "t").size;
    };
    const CGSize plain = widthWith([](EnvironmentValues&) {}, Font::body());
    const CGSize large =
        widthWith([](EnvironmentValues& e) { e.dynamicTypeSize = DynamicTypeSize::accessibility3; }, Font::body());
    const CGSize fixed =
        widthWith([](EnvironmentValues& e) { e.dynamicTypeSize = DynamicTypeSize::accessibility3; }, Font::system(17));
    const CGSize bold =
        widthWith([](EnvironmentValues& e) { e.legibilityWeight = LegibilityWeight::bold; }, Font::body());
    // Width in the fixed metrics is proportional to the point size. Body goes from 17 points to 40
    // at this setting, so the text gets about 2.35 times as wide.
    EXPECT_NEAR(large.width / plain.width, 40.0 / 17.0, 1e-9);
    // Each style grows at its own pace: caption 2 stays at 11 points up to the default size.
    const CGSize caption =
        widthWith([](EnvironmentValues& e) { e.dynamicTypeSize = DynamicTypeSize::accessibility3; }, Font::caption2());
    const CGSize plainCaption = widthWith([](EnvironmentValues&) {}, Font::caption2());
    EXPECT_NEAR(caption.width / plainCaption.width, 29.0 / 11.0, 1e-9);
    struct ScaleCase {
        DynamicTypeSize size;
        Font::TextStyle style;
        double scale;
    };
    // The scale is the style's size at the setting divided by its default size: body at xSmall is
    // 14 points against 17, about 0.82. Caption 2 does not shrink below its default, so its scale
    // at xSmall is 1.
    for (const ScaleCase& c : {ScaleCase{DynamicTypeSize::large, Font::TextStyle::caption2, 1},
                               ScaleCase{DynamicTypeSize::xSmall, Font::TextStyle::caption2, 1},
                               ScaleCase{DynamicTypeSize::xxxLarge, Font::TextStyle::caption2, 17.0 / 11},
                               ScaleCase{DynamicTypeSize::xSmall, Font::TextStyle::body, 14.0 / 17},
                               ScaleCase{DynamicTypeSize::accessibility5, Font::TextStyle::largeTitle, 60.0 / 34},
                               ScaleCase{DynamicTypeSize::xSmall, Font::TextStyle::footnote, 12.0 / 13}}) {
        EXPECT_NEAR(dynamicTypeScale(c.size, c.style), c.scale, 1e-12) << static_cast<int>(c.size);
    }
    EXPECT_NEAR(fixed.width, plain.width, 1e-9);  // a fixed size does not scale
    // The point size is the same for both; the bold characters are 0.52 wide against 0.5, a ratio
    // of 1.04.
    EXPECT_NEAR(bold.width / plain.width, 0.52 / 0.5, 1e-9);
    // These two sizes are the neighbours on either side of the boundary.
    EXPECT_FALSE(isAccessibilitySize(DynamicTypeSize::xxxLarge));
    EXPECT_TRUE(isAccessibilitySize(DynamicTypeSize::accessibility1));
}

TEST(Accessibility, LinksOpenThroughTheEnvironmentsAction) {
    Dispatch::MainQueueTestScope scope;
    OpenURLAction::clearSystemOpenedURLs();
    std::vector<std::string> handled;
    // Claims one scheme for the app and passes other URLs on to the system.
    const OpenURLAction inApp([&](const std::string& url) {
        if (url.starts_with("vuriz:")) {
            handled.push_back(url);
            return OpenURLAction::Result::handled;
        }
        return OpenURLAction::Result::systemAction;
    });
    // With no spacing the two links fill y 0 to 20 and 20 to 40, so the taps at y 10 and y 30 land
    // on one each.
    ViewHost host(VStack({.spacing = 0}, {Link("vuriz://streak", text10("in")).frame(20, 20),
                                          Link("https://example.invalid", text10("out")).frame(20, 20)})
                      .environment<OpenURLKey>(inApp),
                  fixedOptions({20, 40}));
    EXPECT_TRUE(host.tap({10, 10}));
    EXPECT_TRUE(host.tap({10, 30}));
    EXPECT_EQ(handled, std::vector<std::string>{"vuriz://streak"});
    // The host lists the URL that was passed on, not the one the handler dealt with.
    EXPECT_EQ(host.openedURLs(), std::vector<std::string>{"https://example.invalid"});
    EXPECT_EQ(OpenURLAction::systemOpenedURLs(), std::vector<std::string>{"https://example.invalid"});
    // An action made without a handler falls through to the system.
    EXPECT_EQ(OpenURLAction()("https://b.invalid"), OpenURLAction::Result::systemAction);
    OpenURLAction::clearSystemOpenedURLs();
}

}  // namespace
}  // namespace DeclarativeUI
