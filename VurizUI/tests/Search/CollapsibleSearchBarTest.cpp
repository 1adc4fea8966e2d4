/*
 * Places the search bar in a small owner view and drives it by taps and typing as a user would.
 * The owner holds the text and the active state and lends them to the bar as bindings, while the
 * bar's callbacks write to a log that the test shares. Through the same log a test can make the
 * owner refuse to activate. Taps made with tapAt() run the main queue themselves, but after typing
 * or deleting a test has to call settle() before it reads the tree.
 */
#include "VurizUI/Search/CollapsibleSearchBar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizUI/ButtonStyles/CardButtonStyle.h"
#include "VurizUI/Modifiers/Backport.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;

// What the owner saw, shared with the test.
struct SearchOwnerLog {
    int activations = 0;
    int dismissals = 0;
    // Starts as true so that the check for false passes only if a dismissal has really written it.
    bool focusedAtDismissal = true;
    // Read at the moment of the tap. When false, the owner counts the activation but leaves the
    // active state alone.
    bool activatesOnTap = true;
    // Filled in by make(). It has to be set before the bar is closed, because calling an empty
    // std::function throws.
    std::function<bool()> isFieldFocused;
};

// A screen that owns the text and the active state, as the bar's callers do.
struct SearchOwner {
    std::shared_ptr<SearchOwnerLog> log;
    std::optional<SearchBarAccessibilityIdentifiers> identifiers;
    View body(Context& context) const {
        auto text = context.state(std::string());
        auto active = context.state(false);
        // The callbacks capture this local copy of the pointer, so they keep the log alive without
        // capturing this.
        auto log = this->log;
        return VStack({
            CollapsibleSearchBar(
                text.binding(), active.binding(), "Search words",
                [log, active] {
                    ++log->activations;
                    if (log->activatesOnTap) active.set(true);
                },
                [log, active] {
                    ++log->dismissals;
                    // Focus is sampled before the active state changes. If the bar told the owner
                    // first and released focus afterwards, this would record true.
                    log->focusedAtDismissal = log->isFieldFocused();
                    active.set(false);
                },
                identifiers),
            // Test hooks: the owner's own changes.
            Button([active] { active.set(true); }, Text("restore search")),
            Text("text=" + text.get()),
        });
    }
};

class CollapsibleSearchBarTest : public ::testing::Test {
protected:
    // Declared first so that it outlives the host and the driver, since members are destroyed in
    // reverse order.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<SearchOwnerLog> log = std::make_shared<SearchOwnerLog>();
    std::unique_ptr<ViewHost> host;
    std::unique_ptr<TextInputDriver> input;

    // Builds a new host of 390 by 300 points with a driver on top of it, then settles. A test may
    // call it more than once; the log and its counts carry over from one call to the next.
    void make(std::optional<SearchBarAccessibilityIdentifiers> ids = std::nullopt, EnvironmentValues environment = {}) {
        auto options = fixedMetrics({390, 300});
        options.environment = std::move(environment);
        host = std::make_unique<ViewHost>(SearchOwner{log, std::move(ids)}, options);
        input = std::make_unique<TextInputDriver>(*host);
        // Reads the driver through the fixture rather than keeping the current pointer, so it
        // follows the driver when make() replaces it.
        log->isFieldFocused = [this] { return input->focusedField().has_value(); };
        settle();
    }
    void settle() { scope.queue().runUntilIdle(); }
    // Looks the bar up again on each call, so no reference from before an update is reused. The
    // dereference needs a bar in the tree, so make() has to come first.
    ViewRef bar() const { return *host->root().find<CollapsibleSearchBar>(); }
    CGRect glass() const {
        return Testing::frameOf(bar().find(
            [](const ViewRef& r) { return r.typeName() == "Image" && r.image()->name == "magnifyingglass"; }));
    }
    // Taps the centre of the frame and returns whether the host took the tap. The queue runs in
    // both cases, so the tree is up to date on return.
    bool tapAt(CGRect f) {
        const bool hit = host->tap({f.midX(), f.midY()});
        settle();
        return hit;
    }
    // Compares the whole name, so "xmark" finds the close symbol and not "xmark.circle.fill", the
    // clear symbol.
    std::optional<ViewRef> symbol(const std::string& name) const {
        return bar().find([&](const ViewRef& r) { return r.typeName() == "Image" && r.image()->name == name; });
    }
    // Reads the owner's label, not the bar, which shows that an edit has travelled through the
    // binding. An empty search gives "", while a missing label gives "?", so the two cannot be
    // confused.
    std::string ownerText() const {
        for (const auto& t : host->root().texts()) {
            if (t.starts_with("text=")) return t.substr(5);
        }
        return "?";
    }
};

TEST_F(CollapsibleSearchBarTest, CollapsedItIsA44PointCircleAtTheTrailingEdge) {
    make();
    const CGRect g = glass();
    const CGRect b = *bar().frame();
    // Even when collapsed the bar takes the full width of the row; just the circle inside it is
    // small.
    EXPECT_EQ(b.width(), 390);
    EXPECT_EQ(b.height(), 44);
    EXPECT_FALSE(host->root().find("TextField"));
    EXPECT_FALSE(symbol("xmark"));
    // A 44-point circle against the trailing edge has its centre 22 points in from it, at x 368
    // for a bar that ends at 390.
    EXPECT_NEAR(g.midX(), b.maxX() - 22, 1e-9);
}

TEST_F(CollapsibleSearchBarTest, ActivatingExpandsFocusesTypingShowsClearAndClearEmptiesKeepingFocus) {
    make();
    ASSERT_TRUE(tapAt(glass()));
    EXPECT_EQ(log->activations, 1);
    ASSERT_TRUE(host->root().find("TextField"));
    // The field has focus as soon as the bar is active.
    ASSERT_TRUE(input->focusedField());
    const auto keyboard = input->keyboard();
    EXPECT_EQ(keyboard->submitLabel, SubmitLabel::search);
    EXPECT_EQ(keyboard->capitalization, TextInputAutocapitalization::never);
    EXPECT_TRUE(keyboard->autocorrectionDisabled);
    // The capsule spans the row but 52 points; the close button takes the trailing 44.
    const CGRect close = Testing::frameOf(symbol("xmark")->parent());
    EXPECT_NEAR(close.maxX(), 390, 1e-9);
    EXPECT_FALSE(symbol("xmark.circle.fill"));

    ASSERT_TRUE(input->type("c"));
    settle();
    EXPECT_EQ(ownerText(), "c");
    ASSERT_TRUE(symbol("xmark.circle.fill"));
    input->type("at");
    settle();
    ASSERT_TRUE(tapAt(Testing::frameOf(symbol("xmark.circle.fill"))));
    EXPECT_EQ(ownerText(), "");
    EXPECT_FALSE(symbol("xmark.circle.fill"));
    EXPECT_TRUE(input->focusedField());  // focus stays in the field

    // Deleting the last character also removes the clear button.
    input->type("x");
    settle();
    ASSERT_TRUE(symbol("xmark.circle.fill"));
    input->deleteBackward();
    settle();
    EXPECT_FALSE(symbol("xmark.circle.fill"));
}

TEST_F(CollapsibleSearchBarTest, TheGlassIsInertWhileExpanded) {
    make();
    ASSERT_TRUE(tapAt(glass()));
    const auto target = host->hitTest({glass().midX(), glass().midY()});
    // Two outcomes pass: nothing is hit at all, or the view that is hit contains no magnifying
    // glass.
    EXPECT_TRUE(!target || target->view.find([](const ViewRef& r) {
        return r.typeName() == "Image" && r.image()->name == "magnifyingglass";
    }) == std::nullopt);
    // The result of the tap is ignored, as it may land on something else. What counts is that the
    // owner hears of no second activation.
    tapAt(glass());
    EXPECT_EQ(log->activations, 1);
}

TEST_F(CollapsibleSearchBarTest, CloseReleasesFocusFirstThenTellsTheOwnerAndTheTextStays) {
    make();
    tapAt(glass());
    input->type("cat");
    settle();
    ASSERT_TRUE(tapAt(Testing::frameOf(symbol("xmark")->parent())));
    EXPECT_EQ(log->dismissals, 1);
    EXPECT_FALSE(log->focusedAtDismissal);
    EXPECT_FALSE(host->root().find("TextField"));
    EXPECT_FALSE(input->focusedField());
    // The text belongs to the owner, whose dismissal callback resets just the active state, so
    // "cat" survives the closing.
    EXPECT_EQ(ownerText(), "cat");
    // Expanding again shows the kept text with its clear button, focused.
    tapAt(glass());
    EXPECT_TRUE(symbol("xmark.circle.fill"));
    EXPECT_TRUE(input->focusedField());
}

TEST_F(CollapsibleSearchBarTest, TheOwnerDecidesWhetherTheBarExpands) {
    log->activatesOnTap = false;
    make();
    tapAt(glass());
    EXPECT_EQ(log->activations, 1);
    // The callback ran but the owner declined, so the bar must not expand by itself.
    EXPECT_FALSE(host->root().find("TextField"));
    // Set without a tap (a restored search): it expands and takes focus just the same.
    ASSERT_TRUE(tapAt(Testing::frameOf(host->root().findText("restore search"))));
    EXPECT_TRUE(host->root().find("TextField"));
    EXPECT_TRUE(input->focusedField());
    // Still 1 from the first tap: expanding through the binding is not reported as an activation.
    EXPECT_EQ(log->activations, 1);
}

TEST_F(CollapsibleSearchBarTest, IdentifiersOnlyWhenGivenEachPartItsOwn) {
    make();
    tapAt(glass());
    // The clear button exists only while there is text, so a letter is typed before identifiers
    // are looked for.
    input->type("a");
    settle();
    // The whole tree is searched, which works because the owner view sets no identifiers of its
    // own.
    EXPECT_TRUE(host->root()
                    .findAll([](const ViewRef& r) { return r.modifier<AccessibilityIdentifierModifier>() != nullptr; })
                    .empty());
    host.reset();
    make(SearchBarAccessibilityIdentifiers{"search.button", "search.field", "search.clear", "search.close"});
    tapAt(glass());
    input->type("a");
    settle();
    for (const char* id : {"search.button", "search.field", "search.clear", "search.close"}) {
        EXPECT_TRUE(host->root().findIdentifier(id)) << id;
    }
    // Focusing by identifier shows that it belongs to the text field itself and not to a container
    // the driver cannot type into.
    EXPECT_TRUE(input->focus("search.field"));
    for (const auto& e : accessibilityElements(*host)) {
        if (e.identifier == "search.clear") EXPECT_EQ(e.label, "Clear search");
    }
}

TEST_F(CollapsibleSearchBarTest, ExpandingAnimatesAndTheFieldFadesInAfterTheGrowth) {
    make();
    // Drops the records of the first layout, leaving those that the tap causes.
    host->clearAnimations();
    tapAt(glass());
    bool barAnimated = false;
    bool fieldDelayed = false;
    bool closeScales = false;
    for (const auto& a : host->animations()) {
        if (a.cause == AnimationRecord::Cause::valueChange && a.animation &&
            a.animation->curve == Animation::Curve::easeInOut && a.animation->duration == 0.25) {
            barAnimated = true;
        }
        if (a.cause == AnimationRecord::Cause::insertion && a.transition) {
            const Transition& t = *a.transition;
            // The field waits 0.3 seconds, longer than the 0.25 seconds of growth, and its fade of
            // 0.2 seconds then ends at 0.5.
            if (t.kind == Transition::Kind::asymmetric && t.parts[0].animation && t.parts[0].animation->delay == 0.3 &&
                t.parts[0].animation->duration == 0.2) {
                fieldDelayed = true;
            }
            // The scale may be in either half of the combined transition, so the order of the two
            // does not matter.
            if (t.kind == Transition::Kind::combined) closeScales = t.parts[0].scale == 0.5 || t.parts[1].scale == 0.5;
        }
    }
    EXPECT_TRUE(barAnimated);
    EXPECT_TRUE(fieldDelayed);
    EXPECT_TRUE(closeScales);
}

TEST_F(CollapsibleSearchBarTest, GlassFromSystem26OpaqueCapsuleWithShadowBefore) {
    {
        // The override lasts until the end of this block, so the host is both built and inspected
        // under the chosen version.
        Foundation::ScopedOperatingSystemVersion version({26, 0, 0});
        make();
        // Accepts the glass either as a feature noted by the backport or as the effect itself.
        EXPECT_TRUE(bar().find([](const ViewRef& r) {
            auto* m = r.modifier<BackportFeatureModifier>();
            return m && m->feature == "glassEffect";
        }) || bar().find([](const ViewRef& r) { return r.modifier<GlassEffectModifier>() != nullptr; }));
    }
    {
        Foundation::ScopedOperatingSystemVersion version({18, 0, 0});
        make();
        EXPECT_FALSE(bar().find([](const ViewRef& r) { return r.modifier<GlassEffectModifier>() != nullptr; }));
        EXPECT_TRUE(bar().find([](const ViewRef& r) { return r.modifier<ShadowModifier>() != nullptr; }));
        tapAt(glass());
        EXPECT_TRUE(symbol("xmark"));
    }
}

TEST_F(CollapsibleSearchBarTest, PicturesInBothAppearances) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        EnvironmentValues environment;
        environment.colorScheme = scheme;
        make(std::nullopt, environment);
        tapAt(glass());
        input->type("garden");
        settle();
        const auto px = renderToPixels(
            *host, {.scale = 2, .background = scheme == ColorScheme::light ? Color::white() : Color::black()});
        EXPECT_FALSE(px.isEmpty());
        // Pictures are written only when this variable is set. An ordinary run just checks that
        // rendering yields pixels.
        if (const char* dir = std::getenv("VURIZ_PICTURES_DIR")) {
            renderToFile(
                *host,
                std::filesystem::path(dir) / (scheme == ColorScheme::light ? "search-light.png" : "search-dark.png"),
                ImageFormat::png,
                {.scale = 2, .background = scheme == ColorScheme::light ? Color::white() : Color::black()});
        }
        host.reset();
    }
}

}  // namespace
}  // namespace VurizUI
