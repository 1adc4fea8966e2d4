/*
 * Mounts one chip at a time and checks its look, its selected trait, its accessibility identifier
 * and its reaction to presses. Two clocks are kept apart: the main queue carries view updates,
 * while the time for which a released chip still looks pressed is measured on a manual scheduler
 * that host() puts into the environment. A press test therefore begins and ends the press, settles
 * the queue after each step, and then moves the press clock to just before and exactly onto the
 * moment when the look must go.
 */
#include "VurizUI/Chips/FilterChip.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"
#include "support/HostFixture.hpp"
#include "support/ResolvedHex.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;
using Testing::fixedMetrics;
using Testing::literalKey;

// The id doubles as the title, so findText and the accessibility label both show it.
FilterChip::Model chipModel(std::string id, FilterChip::Role role = FilterChip::Role::filter) {
    return FilterChip::Model(id, std::nullopt, literalKey(id), std::nullopt, role);
}

class FilterChipTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    // The chips' press clock: its own timeline, which only the test moves.
    std::shared_ptr<Dispatch::ManualScheduler> pressTime = std::make_shared<Dispatch::ManualScheduler>();

    // Returns a host that is already settled, with the press clock set around the chip. A test
    // that needs a different clock has to build its own host.
    std::unique_ptr<ViewHost> host(View chip, EnvironmentValues environment = {}) {
        auto options = fixedMetrics({300, 100});
        options.environment = std::move(environment);
        auto clock = std::make_shared<const SchedulerPressClock>(pressTime);
        auto h = std::make_unique<ViewHost>(
            VStack({.alignment = HorizontalAlignment::leading}, {chip}).environment<FilterChipPressClockKey>(clock),
            options);
        scope.queue().runUntilIdle();
        return h;
    }
    void settle() { scope.queue().runUntilIdle(); }
    // Settles after advancing, because a timer that fires on the press clock still needs the main
    // queue to bring its effect into the view tree.
    void advancePressClock(Dispatch::Duration d) {
        pressTime->advance(d);
        settle();
    }
    // Whether the chip shows its pressed look (the press feedback's state).
    static bool showsPress(const ViewHost& h) {
        return h.root()
            .find<DeclarativeUI::detail::ModifiedContent<PressFeedback>>()
            ->element()
            .nodeAs<DeclarativeUI::detail::ComponentNode<DeclarativeUI::detail::ModifiedContent<PressFeedback>>>()
            ->component.modifier.isPressed;
    }
    // Needs a FilterChip in the tree; the test that mounts a bare Button works out its own point.
    static CGPoint centre(const ViewHost& h) {
        const CGRect f = *h.root().find<FilterChip>()->frame();
        return {f.midX(), f.midY()};
    }
};

TEST_F(FilterChipTest, LookPerRoleSelectionAndEnabledState) {
    struct Row {
        const char* name;
        FilterChip::Role role;
        bool selected;
        bool enabled;
        const char* fill;  // light appearance
        const char* text;
        bool shadow;
        bool selectedTrait;
        bool feedback;
    };
    // Colours are RRGGBB with an optional opacity after the @. The rows fix these rules: the trait
    // needs a selected filter chip, enabled or not; the shadow needs a white fill and an enabled
    // chip; feedback needs an enabled chip that is not a selected filter chip.
    const Row rows[] = {
        {"filter_selected", FilterChip::Role::filter, true, true, "FFFFFF", "090A0B", true, true, false},
        {"filter_unselected", FilterChip::Role::filter, false, true, "7A879C@0.12", "090A0B@0.80", false, false, true},
        {"navigation", FilterChip::Role::navigation, false, true, "FFFFFF", "090A0B", true, false, true},
        {"navigation_selected", FilterChip::Role::navigation, true, true, "FFFFFF", "090A0B", true, false, true},
        {"disabled_selected", FilterChip::Role::filter, true, false, "FFFFFF", "97A3B8", false, true, false},
        {"disabled_unselected", FilterChip::Role::filter, false, false, "7A879C@0.12", "97A3B8", false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        int taps = 0;
        auto h = host(View(FilterChip(chipModel("Words", r.role), r.selected, [&] { ++taps; })).disabled(!r.enabled));
        const ViewRef text = *h->root().findText("Words");
        EXPECT_EQ(Testing::lightHex(*text.environment().foregroundColor), r.text);
        EXPECT_EQ(text.environment().font->size(), 16);
        EXPECT_EQ(text.environment().font->fontWeight(), Font::Weight::medium);
        EXPECT_DOUBLE_EQ(text.environment().tracking, -0.4);
        EXPECT_EQ(text.environment().lineLimit, 1);
        const ViewRef chip = *h->root().find<FilterChip>();
        EXPECT_EQ(chip.frame()->height(), 44);
        // The title has 16 points of padding on its leading side.
        EXPECT_NEAR(text.frame()->minX() - chip.frame()->minX(), 16, 1e-9);
        const auto capsules = chip.findAll("Capsule");
        ASSERT_FALSE(capsules.empty());
        const auto px = renderToPixels(*h, {.scale = 2});
        // Just inside the capsule's top edge, above the text: the fill over nothing.
        const auto c =
            px.colorAt(static_cast<int>(chip.frame()->midX() * 2), static_cast<int>((chip.frame()->minY() + 3) * 2));
        const bool raised = std::string(r.fill) == "FFFFFF";
        // The unselected fill has opacity 0.12, and 0.12 x 255 = 30.6 rounds to 31.
        EXPECT_NEAR(c.alpha, raised ? 255 : 31, 2);
        EXPECT_NEAR(c.red, raised ? 0xFF : 0x7A, 10);  // a faint fill loses precision
        EXPECT_NEAR(c.blue, raised ? 0xFF : 0x9C, 10);
        EXPECT_EQ(!chip.findAll([](const ViewRef& v) { return v.modifier<ShadowModifier>() != nullptr; }).empty(),
                  r.shadow);
        const auto elements = accessibilityElements(*h);
        // One element for the whole chip: its inner parts must not show up separately.
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].label, "Words");
        EXPECT_EQ(elements[0].traits.contains(AccessibilityTraits::isSelected()), r.selectedTrait);
        // Pressing shows the feedback only where the chip answers presses; a tap acts when enabled.
        EXPECT_EQ(h->beginPress(centre(*h)), r.enabled);
        settle();
        EXPECT_EQ(showsPress(*h), r.feedback);
        h->endPress();
        settle();
        // A selected filter chip still runs its action, although it shows no press feedback.
        EXPECT_EQ(taps, r.enabled ? 1 : 0);
    }
}

TEST_F(FilterChipTest, AQuickTapKeepsThePressedLookForTwoTenthsOfASecondOfThePressClock) {
    auto h = host(FilterChip(chipModel("All"), false, [] {}));
    EXPECT_FALSE(showsPress(*h));
    ASSERT_TRUE(h->beginPress(centre(*h)));
    settle();
    EXPECT_TRUE(showsPress(*h));
    // The hold counts from the release, not from the press: pressed at 0 and released at 10 ms,
    // the look must last to 209 ms and be gone at 210 ms.
    advancePressClock(10ms);
    h->endPress();
    settle();
    EXPECT_TRUE(showsPress(*h));
    advancePressClock(199ms);
    EXPECT_TRUE(showsPress(*h));
    advancePressClock(1ms);
    EXPECT_FALSE(showsPress(*h));
    // The main queue's own clock plays no part.
    scope.scheduler().advance(1s);
    EXPECT_FALSE(showsPress(*h));
}

TEST_F(FilterChipTest, AnEnvironmentWithoutAPressClockFallsBackToTheMainQueuesClock) {
    // Built without host(), which would supply a press clock. The key is set to an empty value
    // here, so the hold has to end when the main queue's scheduler advances by 200 ms.
    ViewHost h(VStack({FilterChip(chipModel("All"), false, [] {})})
                   .environment<FilterChipPressClockKey>(FilterChipPressClockKey::Value{}),
               fixedMetrics({300, 100}));
    settle();
    ASSERT_TRUE(h.beginPress(centre(h)));
    settle();
    h.endPress();
    settle();
    EXPECT_TRUE(showsPress(h));
    scope.scheduler().advance(200ms);
    settle();
    EXPECT_FALSE(showsPress(h));
}

TEST_F(FilterChipTest, APressWithinTheHoldKeepsTheLookOnWithoutAGap) {
    auto h = host(FilterChip(chipModel("All"), false, [] {}));
    // Measured from the first release, that hold would end at 200 ms. The second press starts at
    // 100 ms and is still down at 250 ms, so the old timer must not clear the look. The second
    // release at 250 ms starts a new hold, which lasts to 449 ms and ends at 450 ms.
    ASSERT_TRUE(h->beginPress(centre(*h)));
    settle();
    h->endPress();
    settle();
    advancePressClock(100ms);
    ASSERT_TRUE(h->beginPress(centre(*h)));
    settle();
    advancePressClock(150ms);  // past the first release's hold
    EXPECT_TRUE(showsPress(*h));
    h->endPress();
    settle();
    advancePressClock(199ms);
    EXPECT_TRUE(showsPress(*h));
    advancePressClock(1ms);
    EXPECT_FALSE(showsPress(*h));
}

TEST_F(FilterChipTest, SelectionSnapsWithoutAnimationWhileThePressStillSprings) {
    auto h = host(FilterChip(chipModel("All"), true, [] {}));
    const ViewRef chip = *h->root().find<FilterChip>();
    const auto animated = chip.findAll([](const ViewRef& v) { return v.modifier<AnimationModifier>() != nullptr; });
    ASSERT_FALSE(animated.empty());
    bool snaps = false;
    bool springs = false;
    for (const auto& v : animated) {
        for (const auto* m : v.modifiersOf<AnimationModifier>()) {
            // An animation modifier without an animation switches animation off for changes of its
            // value. The test recognises it by the bool it watches; the press feedback is
            // recognised by its spring curve.
            if (!m->animation && m->value.type() == typeid(bool)) snaps = true;
            if (m->animation && m->animation->curve == Animation::Curve::spring) springs = true;
        }
    }
    EXPECT_TRUE(snaps);
    EXPECT_TRUE(springs);
    // The chip sets its own hit area, so presses do not depend on what is drawn.
    EXPECT_TRUE(chip.find([](const ViewRef& v) { return v.modifier<ContentShapeModifier>() != nullptr; }));
}

TEST_F(FilterChipTest, IdentifiersComeFromTheInjectedBuilder) {
    std::vector<std::string> asked;
    // Records the ids it is asked for, which lets the test tell a builder that answered nullopt
    // from one that was never consulted.
    const FilterChipAccessibilityIdentifiers builder{[&](const std::string& id) -> std::optional<std::string> {
        asked.push_back(id);
        if (id == "none") return std::nullopt;
        return "chip." + id;
    }};
    struct Row {
        const char* id;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"All", "chip.All"},    {" All ", "chip. All "},                            // reaches the builder untrimmed
        {"", std::nullopt},     {" \t\n", std::nullopt}, {"\u3000", std::nullopt},  // ideographic space
        {"none", std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Checked directly first and then through a mounted chip, where a missing identifier reads
        // as an empty string.
        EXPECT_EQ(builder.identifier(r.id), r.expected);
        auto h = host(ViewExt::filterChipAccessibilityIdentifiers(FilterChip(chipModel(r.id), false, [] {}), builder));
        const auto elements = accessibilityElements(*h);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0].identifier, r.expected.value_or(""));
    }
    // Blank ids are rejected before the builder is called, so the empty id must not be among those
    // recorded.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string()), 0);
    // Without an injected builder a chip gets no identifier, even when its id is usable.
    auto plain = host(FilterChip(chipModel("All"), false, [] {}));
    EXPECT_EQ(accessibilityElements(*plain)[0].identifier, "");
}

TEST_F(FilterChipTest, PressBeganRunsAtEveryPressStartWhateverTheFeedback) {
    int began = 0;
    const auto model = chipModel("All");
    auto h =
        host(Button([] {}, FilterChip::Label{model}).buttonStyle(FilterChipButtonStyle(model, true).onPressBegan([&] {
            ++began;
        })));
    const CGRect f = *h->root().find("Button")->frame();
    ASSERT_TRUE(h->beginPress({f.midX(), f.midY()}));
    settle();
    EXPECT_EQ(began, 1);
    // Cancelling adds no call; the count rises again with the next press start.
    h->endPress(ViewHost::PressEnd::cancel);
    settle();
    EXPECT_EQ(began, 1);
    ASSERT_TRUE(h->beginPress({f.midX(), f.midY()}));
    settle();
    EXPECT_EQ(began, 2);
    EXPECT_FALSE(showsPress(*h));  // a selected filter chip shows no feedback
}

TEST_F(FilterChipTest, LabelIconsAreHiddenAndTheTrailingOneIsSixteenPoints) {
    const FilterChip::Model model("All", DeclarativeUI::Image::systemName("star.fill"), literalKey("All"),
                                  DeclarativeUI::Image::systemName("chevron.down"), FilterChip::Role::filter);
    auto h = host(FilterChip(model, false, [] {}));
    const auto images = h->root().findAll("Image");
    // Images come in layout order: 0 is the leading icon and 1 the trailing one.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].frame()->size, CGSize(16, 16));
    const CGRect text = *h->root().findText("All")->frame();
    EXPECT_NEAR(text.minX() - images[0].frame()->maxX(), 8, 1e-9);
    // The label is the title alone, so neither icon adds a description of its own.
    EXPECT_EQ(accessibilityElements(*h)[0].label, "All");
}

}  // namespace
}  // namespace VurizUI
