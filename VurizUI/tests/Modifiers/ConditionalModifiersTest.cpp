/*
 * The helpers tested here change a view only under some condition: a flag, a present value, dark
 * mode, a visible keyboard, or a surrounding navigation controller. The simple ones are checked
 * through the view tree, through rendered pixels and by counting how often the transform ran.
 * Keyboard and navigation bar cases are driven by simulated UIKit events, whose effects are read
 * after the main queue has been drained. The shadow tests share a scene that fixes the bar's own
 * appearances, so that changes to a screen's navigation item can be told apart from changes to the
 * bar.
 */
#include "VurizUI/Modifiers/ConditionalModifiers.h"

#include <optional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/UIHostingController.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIBarAppearance.h"
#include "UIKit/UIKeyboard.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIWindow.h"
#include "VurizUI/Modifiers/NavigationBarShadowHider.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

ViewHost::Options conditionalHostOptions(ColorScheme scheme = ColorScheme::light) {
    ViewHost::Options options;
    options.proposal = {100, 100};
    options.environment.colorScheme = scheme;
    options.textMeasurer = std::make_shared<FixedMetricTextMeasurer>();
    return options;
}

// The identifier serves as a visible mark that a given transform took part in building the tree.
View markedAs(View v, const char* id) { return v.accessibilityIdentifier(id); }

TEST(ApplyIf, TransformsOnlyWhenTheFlagHolds) {
    Dispatch::MainQueueTestScope scope;
    // Counting the calls catches a transform that is run for a false flag and then has its result
    // thrown away, which the tree alone would not show. Of the two views below only the first may
    // raise the count.
    int calls = 0;
    auto mark = [&](View v) {
        ++calls;
        return markedAs(v, "marked");
    };

    ViewHost on(ViewExt::applyIf(Text("x"), true, mark), conditionalHostOptions());
    EXPECT_TRUE(on.root().findIdentifier("marked"));
    ViewHost off(ViewExt::applyIf(Text("x"), false, mark), conditionalHostOptions());
    EXPECT_FALSE(off.root().findIdentifier("marked"));
    EXPECT_TRUE(off.root().findText("x"));
    EXPECT_EQ(calls, 1);

    // With a second closure, a false flag selects that closure instead of leaving the view
    // unchanged.
    ViewHost either(
        ViewExt::applyIf(
            Text("x"), false, [](View v) { return markedAs(v, "then"); }, [](View v) { return markedAs(v, "else"); }),
        conditionalHostOptions());
    EXPECT_FALSE(either.root().findIdentifier("then"));
    EXPECT_TRUE(either.root().findIdentifier("else"));
}

TEST(ApplyIfLet, UnwrapsThePresentValueAndSkipsTheTransformWithout) {
    Dispatch::MainQueueTestScope scope;
    int calls = 0;
    // The transform receives a plain string, not an optional, so it needs no check of its own. It
    // must not be called when there is no value.
    auto badge = [&](const std::string& value, View v) {
        ++calls;
        return v.overlay(Text(value));
    };

    ViewHost present(ViewExt::applyIfLet(Text("x"), std::optional<std::string>("7"), badge), conditionalHostOptions());
    EXPECT_TRUE(present.root().findText("7"));
    ViewHost absent(ViewExt::applyIfLet(Text("x"), std::optional<std::string>(), badge), conditionalHostOptions());
    EXPECT_TRUE(absent.root().findText("x"));
    EXPECT_EQ(calls, 1);
}

TEST(LearningPathDarkModeDamped, DampsWhiteOnlyInDarkModeAndAddsNoOverlayWhenOff) {
    Dispatch::MainQueueTestScope scope;
    struct Case {
        bool apply;
        ColorScheme scheme;
        bool overlaid;
        int red, blue;  // of white under the overlay: 0.7 x 255 + 0.3 x (0.04 | 0.09) x 255
    };
    // Dark white becomes 178.5 + 3.06 = 181.6 in red and 178.5 + 6.9 = 185.4 in blue. In light
    // mode the overlay is still in the tree but leaves white at 255, while switching the helper
    // off removes the overlay altogether.
    for (const auto& c : {Case{true, ColorScheme::dark, true, 182, 185}, Case{true, ColorScheme::light, true, 255, 255},
                          Case{false, ColorScheme::dark, false, 255, 255}}) {
        ViewHost host(ViewExt::learningPathDarkModeDamped(View(Color::white()).frame(10, 10), c.apply),
                      conditionalHostOptions(c.scheme));
        const auto overlaid =
            host.root().find([](const ViewRef& r) { return r.modifier<OverlayModifier>() != nullptr; });
        EXPECT_EQ(overlaid.has_value(), c.overlaid);
        const auto pixel = renderToPixels(host).colorAt(5, 5);
        // One step of slack allows for rounding when the blend is turned into 8-bit channels.
        EXPECT_NEAR(pixel.red, c.red, 1);
        EXPECT_NEAR(pixel.blue, c.blue, 1);
    }
}

TEST(KeyboardPadding, PadsFromTheNextWillShowToTheNextWillHideWithAnEaseInOutAnimation) {
    Dispatch::MainQueueTestScope scope;
    UIKit::UIKeyboardSimulator keyboard;
    keyboard.showWithHeight();  // already up when the view arrives: no padding yet
    // Draining here delivers the first show before the view exists, so it cannot arrive late and
    // be mistaken for the next one.
    scope.queue().runUntilIdle();
    ViewHost host(
        ViewExt::keyboardPadding(markedAs(View(Color::white()).frame(40, 20), "field"), EdgeInsets{1, 2, 30, 4}),
        {.proposal = {}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
    // The size is read anew at each call, as the same host is measured through the whole show and
    // hide sequence.
    const auto size = [&] { return host.size(); };
    EXPECT_EQ(size(), (CGSize{40, 20}));

    // The keyboard is already up, so it has to go down first for a fresh will-show to be sent.
    keyboard.hide();
    keyboard.showWithHeight();
    scope.queue().runUntilIdle();
    // The insets are top 1, leading 2, bottom 30 and trailing 4, which gives 40 + 2 + 4 = 46 by 20
    // + 1 + 30 = 51. The keyboard's own height does not enter into it.
    EXPECT_EQ(size(), (CGSize{46, 51}));
    // back() on an empty list is undefined, so the test stops here if no animation was recorded.
    ASSERT_FALSE(host.animations().empty());
    EXPECT_EQ(host.animations().back().animation, Animation::easeInOut(0.25));

    // The did-notifications and a frame change change nothing; only will-hide takes the padding away.
    keyboard.show(CGRect{0, 400, 390, 444});
    scope.queue().runUntilIdle();
    EXPECT_EQ(size(), (CGSize{46, 51}));
    keyboard.hide();
    scope.queue().runUntilIdle();
    EXPECT_EQ(size(), (CGSize{40, 20}));
}

// A navigation controller in a window whose bar has a standard appearance with a grey shadow line,
// and a screen in it; `scrollEdge` gives the bar a scroll-edge appearance too.
struct ShadowHiderScene {
    std::shared_ptr<UIKit::UIWindow> window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, 390, 844});
    // Declared before `navigation` on purpose: members are initialised in declaration order, and
    // the navigation controller is built from this screen.
    std::shared_ptr<UIKit::UIViewController> screen;
    std::shared_ptr<UIKit::UINavigationController> navigation;
    UIKit::UINavigationBarAppearance standard;

    // A test can pass its own controller as the screen, such as a hosting controller whose view
    // already contains the hider.
    explicit ShadowHiderScene(
        bool scrollEdge, std::shared_ptr<UIKit::UIViewController> shown = std::make_shared<UIKit::UIViewController>())
        : screen(std::move(shown)), navigation(std::make_shared<UIKit::UINavigationController>(screen)) {
        standard.configureWithOpaqueBackground();
        standard.shadowColor = UIKit::UIColor::withWhite(0.5, 1);
        auto& values = navigation->navigationBar()->values;
        values.standardAppearance = standard;
        if (scrollEdge) {
            UIKit::UINavigationBarAppearance edge;
            edge.configureWithTransparentBackground();
            edge.shadowColor = UIKit::UIColor::withWhite(0.2, 1);
            values.scrollEdgeAppearance = edge;
        }
        // The window comes last, after the bar has its appearances, so a hider that enters the
        // window with its screen meets a bar that is already set up.
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
};

TEST(HideNavigationBarShadow, ClearsTheShadowOnTheHostingControllersItemOnly) {
    Dispatch::MainQueueTestScope scope;
    for (bool scrollEdge : {false, true}) {
        SCOPED_TRACE(scrollEdge);
        ShadowHiderScene scene(scrollEdge);
        scope.queue().runUntilIdle();
        // The extra container puts the hider one level below the screen's own view, so the
        // controller must be reached from a deeper descendant.
        auto container = std::make_shared<UIKit::UIView>(CGRect{0, 0, 100, 100});
        scene.screen->view()->addSubview(container);
        container->addSubview(std::make_shared<NavigationBarShadowHiderView>());
        scope.queue().runUntilIdle();

        const auto& item = *scene.screen->navigationItem();
        // From here on the item's appearance is dereferenced, so its presence is asserted first.
        ASSERT_TRUE(item.standardAppearance());
        EXPECT_EQ(item.standardAppearance()->shadowColor, UIKit::UIColor::clear());
        // The opaque background matches the bar's standard appearance, which shows that the
        // override keeps the bar's look and changes the shadow colour alone.
        EXPECT_EQ(item.standardAppearance()->background(), UIKit::UIBarBackground::opaque);
        // The item gets a scroll-edge appearance only if the bar has one. An override without that
        // counterpart would give the screen a scroll-edge look that the bar does not have.
        EXPECT_EQ(item.scrollEdgeAppearance() != nullptr, scrollEdge);
        if (scrollEdge) {
            EXPECT_EQ(item.scrollEdgeAppearance()->shadowColor, UIKit::UIColor::clear());
            EXPECT_EQ(item.scrollEdgeAppearance()->background(), UIKit::UIBarBackground::transparent);
        }
        // The scene gives the bar no compact appearance, so none may turn up on the item.
        EXPECT_FALSE(item.compactAppearance());
        // The bar keeps its own appearances.
        EXPECT_EQ(scene.navigation->navigationBar()->values.standardAppearance->shadowColor,
                  UIKit::UIColor::withWhite(0.5, 1));
        // The change belongs to the shown screen's item and must not land on the navigation
        // controller's own item.
        EXPECT_FALSE(scene.navigation->navigationItem()->standardAppearance());
    }
}

TEST(HideNavigationBarShadow, OutsideANavigationControllerOrAWindowChangesNothing) {
    Dispatch::MainQueueTestScope scope;
    auto window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, 390, 844});
    auto screen = std::make_shared<UIKit::UIViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // The hider is in a window here, but the screen is the root controller itself, so there is no
    // navigation bar to copy from.
    screen->view()->addSubview(std::make_shared<NavigationBarShadowHiderView>());
    EXPECT_FALSE(screen->navigationItem()->standardAppearance());

    ShadowHiderScene scene(false);
    // This is the opposite lack: a navigation controller exists, but the hider's parent view
    // belongs to no window and to no controller, so the lookup gives null.
    auto detached = std::make_shared<UIKit::UIView>();
    detached->addSubview(std::make_shared<NavigationBarShadowHiderView>());  // no window yet
    EXPECT_FALSE(scene.screen->navigationItem()->standardAppearance());
    EXPECT_EQ(NavigationBarShadowHiderView::navigatedController(*detached), nullptr);
}

TEST(HideNavigationBarShadow, TheModifierReachesTheBarOnceTheHostingControllerIsInAWindow) {
    Dispatch::MainQueueTestScope scope;
    auto hosting = std::make_shared<UIHostingController>(ViewExt::hideNavigationBarShadow(Text("Lessons")),
                                                         conditionalHostOptions());
    // Building the hosting controller alone must not touch its item. The scene created next
    // supplies the navigation controller and the window, and the drained queue lets the hider act.
    EXPECT_FALSE(hosting->navigationItem()->standardAppearance());
    ShadowHiderScene scene(true, hosting);
    scope.queue().runUntilIdle();
    const auto& item = *hosting->navigationItem();
    ASSERT_TRUE(item.standardAppearance());
    EXPECT_EQ(item.standardAppearance()->shadowColor, UIKit::UIColor::clear());
    ASSERT_TRUE(item.scrollEdgeAppearance());
    EXPECT_EQ(item.scrollEdgeAppearance()->shadowColor, UIKit::UIColor::clear());
}

TEST(HideNavigationBarShadow, PutsTheHiderBehindTheView) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(ViewExt::hideNavigationBarShadow(markedAs(View(Color::white()).frame(40, 20), "content")),
                  conditionalHostOptions());
    const auto hider = host.root().find("NavigationBarShadowHider");
    ASSERT_TRUE(hider);
    // Equal frames show that the hider takes its size from the content, 40 by 20, rather than the
    // host's proposal of 100 by 100, so it does not affect layout.
    EXPECT_EQ(hider->frame(), host.root().findIdentifier("content")->frame());
    EXPECT_EQ(hider->frame()->size, (CGSize{40, 20}));
}

}  // namespace
}  // namespace VurizUI
