/*
 * Checks how environment values travel down a view tree, from the host's options or a modifier to
 * the content below. The setting nearest to a view normally decides; disabling is the exception,
 * as an inner view cannot undo it. The tests read the outcome either from the environment kept on
 * an element found in the tree, or from inside a body through Reader, which hands its context's
 * environment to a callback. Colours and localized text are then checked as values resolved by
 * scheme or by a resolver.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// An environment key is a type with a Value and a static default. The default is what a view
// outside every setting of the key reads, here 0.
struct Generation {
    using Value = int;
    static Value defaultValue() { return 0; }
};

struct Reader {
    std::function<void(const EnvironmentValues&)> seen;
    View body(Context& ctx) const {
        // Runs while the body is evaluated, so the callback must be set: calling an empty
        // std::function throws.
        seen(ctx.environment());
        return Text("r");
    }
};

TEST(EnvironmentValues, InnerSettingsWinOverOuterOnes) {
    ViewHost host(VStack({Text("inner").font(Font::system(26)), Text("outer")}).font(Font::title()),
                  fixedOptions({200, 200}));
    EXPECT_EQ(host.root().findText("inner")->environment().font, Font::system(26));
    EXPECT_EQ(host.root().findText("outer")->environment().font, Font::title());
    // The recorded modifier stays on the element that carries it.
    EXPECT_EQ(host.root().find("VStack")->modifier<FontModifier>()->font, Font::title());
}

// Settings applied one inside another all reach the content; a view a modifier of the chain attaches
// sees only the settings outside that modifier, and a sibling of the chain none of them.
TEST(EnvironmentValues, AChainOfSettingsReachesItsContentAndAnAttachmentOnlyTheOnesOutsideIt) {
    // Later modifiers wrap earlier ones, so the background sits outside the font but inside the
    // colour and the generation: "behind" gets red and 7 and no font.
    const View chain = Text("word")
                           .font(Font::title())
                           .background(Text("behind"))
                           .foregroundColor(Color::red())
                           .environment<Generation>(7);
    ViewHost host(VStack({chain, Text("sibling")}), fixedOptions({200, 200}));
    struct Case {
        const char* text;
        std::optional<Font> font;
        std::optional<Color> color;
        int generation;
    };
    const Case cases[] = {
        {"word", Font::title(), Color::red(), 7},
        {"behind", std::nullopt, Color::red(), 7},
        {"sibling", std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EnvironmentValues& environment = host.root().findText(c.text)->environment();
        EXPECT_EQ(environment.font, c.font);
        EXPECT_EQ(environment.foregroundColor, c.color);
        EXPECT_EQ(environment.get<Generation>(), c.generation);
    }
}

TEST(EnvironmentValues, CustomKeysHaveDefaultsAndFlowDown) {
    std::vector<int> seen;
    Reader r{[&](const EnvironmentValues& e) { seen.push_back(e.get<Generation>()); }};
    ViewHost host(VStack({View(r), VStack({View(r)}).environment<Generation>(7)}), fixedOptions({100, 100}));
    // Comparing the whole vector also demands one evaluation per Reader, the outer one first.
    EXPECT_EQ(seen, (std::vector<int>{0, 7}));
}

TEST(EnvironmentValues, HostEnvironmentReachesBodies) {
    EnvironmentValues env;
    env.colorScheme = ColorScheme::dark;
    env.widgetFamily = WidgetFamily::systemMedium;
    std::optional<EnvironmentValues> seen;
    // The assignment copies the values, so they can be checked after the body has returned.
    ViewHost host(View(Reader{[&](const EnvironmentValues& e) { seen = e; }}), fixedOptions({100, 100}, env));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->colorScheme, ColorScheme::dark);
    EXPECT_EQ(seen->widgetFamily, WidgetFamily::systemMedium);
}

TEST(EnvironmentValues, DisabledCannotBeReenabledInside) {
    ViewHost host(VStack({Text("a").disabled(false)}).disabled(true), fixedOptions({100, 100}));
    // The inner `disabled(false)` is nearer to the text, yet the outer `disabled(true)` holds.
    EXPECT_FALSE(host.root().findText("a")->environment().isEnabled);
}

TEST(EnvironmentValues, ColorResolvesByScheme) {
    const Color c = Color::adaptive(Color::white(), Color::black());
    EXPECT_EQ(c.resolve(ColorScheme::light), (Color::Resolved{1, 1, 1, 1}));
    EXPECT_EQ(c.resolve(ColorScheme::dark), (Color::Resolved{0, 0, 0, 1}));
    EXPECT_EQ(Color::black().opacity(0.15).resolve(ColorScheme::light).opacity, 0.15);
}

TEST(EnvironmentValues, LocalizedTextUsesTheResolverInTheEnvironment) {
    auto resolver = std::make_shared<const std::function<std::string(const LocalizedStringKey&)>>(
        [](const LocalizedStringKey& k) { return k.key == "streak.title" ? std::string("Streak") : k.key; });
    ViewHost host(VStack({Text(LocalizedStringKey{"streak.title"}), Text(LocalizedStringKey{"missing"})})
                      .environment<LocalizationResolverKey>(resolver),
                  fixedOptions({100, 100}));
    EXPECT_EQ(host.root().texts(), (std::vector<std::string>{"Streak", "missing"}));
}

}  // namespace
}  // namespace DeclarativeUI
