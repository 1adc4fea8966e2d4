/*
 * Exercises the bridge between the declarative tree and UIKit in both directions: representables
 * that put UIKit views and controllers into a tree, and hosting controllers that put a tree into a
 * UIKit view. The fixtures write what happens to them into shared records, because the view
 * structs holding them are copied as the tree is built. Tests change state, insets, environment or
 * the root view, then run the main queue, a layout pass or both before reading the records, frames
 * or pixels. Appearance calls are followed through windows, reused views and presentations.
 */
#include "DeclarativeUI/UIViewControllerRepresentable.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/UIHostingController.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIWindow.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// One record is shared by the copies of a Wrapper, so the counts cover the whole life of the
// representable in the tree.
struct Counts {
    int coordinators = 0;
    int controllers = 0;
    std::vector<int> updates;  // the value seen by each update
    // Weak, so the test can see the coordinator die without keeping it alive.
    std::weak_ptr<void> coordinator;
};

struct Coordinator {
    int lastValue = -1;
};

// The fields are shared pointers because a new Wrapper is built when Screen's body runs again, and
// the new one must report to the same place as the old.
struct Wrapper : UIViewControllerRepresentable<Wrapper, UIKit::UIViewController, Coordinator> {
    int value = 0;
    std::shared_ptr<Counts> counts;
    // The outer pointer is shared with the test; the inner one is filled when the controller is
    // made. It is a strong reference, so this fixture can't show when the controller is released,
    // and the test watches the coordinator instead.
    std::shared_ptr<std::shared_ptr<UIKit::UIViewController>> made;

    std::shared_ptr<Coordinator> makeCoordinator() const {
        ++counts->coordinators;
        auto c = std::make_shared<Coordinator>();
        counts->coordinator = c;
        return c;
    }
    std::shared_ptr<UIKit::UIViewController> makeUIViewController(const Context& context) const {
        // The coordinator has to exist before the controller is made, since a real controller
        // would be wired to it here.
        EXPECT_NE(context.coordinator, nullptr);
        ++counts->controllers;
        *made = std::make_shared<UIKit::UIViewController>();
        return *made;
    }
    void updateUIViewController(UIKit::UIViewController&, const Context& context) const {
        // Recording the values and not a mere count shows that the update ran with the new Wrapper
        // and not with the one first mounted.
        counts->updates.push_back(value);
        context.coordinator->lastValue = value;
    }
};

// Two pieces of state drive the test: `value` flows into the Wrapper and forces an update, and
// `shown` removes the Wrapper from the tree.
struct Screen {
    std::shared_ptr<Counts> counts;
    std::shared_ptr<std::shared_ptr<UIKit::UIViewController>> made;
    View body(Context& ctx) const {
        State<int> value = ctx.state(1);
        State<bool> shown = ctx.state(true);
        return VStack({
            Button([value] { value.set(value.get() + 1); }, Text("more"))
                .frame(100, 20)
                .accessibilityIdentifier("more"),
            Button([shown] { shown.set(false); }, Text("hide")).frame(100, 20),
            ifThen(shown.get(), View(Wrapper{.value = value.get(), .counts = counts, .made = made}).frame(120, 80)),
        });
    }
};

TEST(UIViewControllerRepresentable, MakesOnceUpdatesEachEvaluationAndSizesTheControllersView) {
    Dispatch::MainQueueTestScope scope;
    auto counts = std::make_shared<Counts>();
    auto made = std::make_shared<std::shared_ptr<UIKit::UIViewController>>();
    ViewHost host(Screen{counts, made}, fixedOptions({200, 200}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(counts->coordinators, 1);
    EXPECT_EQ(counts->controllers, 1);
    // Making the controller is followed by one update with the initial value, so
    // makeUIViewController needn't apply `value` itself.
    EXPECT_EQ(counts->updates, std::vector<int>{1});
    ASSERT_NE(*made, nullptr);
    EXPECT_EQ((*made)->view()->frame().size, (CGSize{120, 80}));
    ASSERT_TRUE(host.root().find("Wrapper"));

    // The tap raises `value` from 1 to 2. The body runs again with a new Wrapper, yet the
    // coordinator and controller counts stay at 1 and just the update is added.
    ASSERT_TRUE(host.tap(frameOf(host, "more").origin));
    scope.queue().runUntilIdle();
    EXPECT_EQ(counts->coordinators, 1);
    EXPECT_EQ(counts->controllers, 1);
    EXPECT_EQ(counts->updates, (std::vector<int>{1, 2}));

    // Leaving the tree ends the coordinator's life.
    ASSERT_TRUE(host.tap({50, 30}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(counts->coordinator.expired());
}

// A view representable without a coordinator.
struct Swatch : UIViewRepresentable<Swatch, UIKit::UIView> {
    double white = 0;
    std::shared_ptr<int> makes;
    std::shared_ptr<std::shared_ptr<UIKit::UIView>> made;
    std::shared_ptr<UIKit::UIView> makeUIView(const Context& context) const {
        // With no coordinator type given, the context carries a null pointer that representables
        // must not follow.
        EXPECT_EQ(context.coordinator, nullptr);
        ++*makes;
        *made = std::make_shared<UIKit::UIView>();
        return *made;
    }
    // The dark scheme wins over `white`, so the colour tells whether the update saw the
    // environment or just the struct's own field.
    void updateUIView(UIKit::UIView& view, const Context& context) const {
        view.setBackgroundColor(context.environment.colorScheme == ColorScheme::dark
                                    ? UIKit::UIColor::black()
                                    : UIKit::UIColor::withWhite(white, 1));
    }
};

TEST(UIViewRepresentable, MakesTheViewOnceAndUpdatesItWithTheEnvironment) {
    Dispatch::MainQueueTestScope scope;
    auto makes = std::make_shared<int>(0);
    auto made = std::make_shared<std::shared_ptr<UIKit::UIView>>();
    ViewHost host(View(Swatch{.white = 0.5, .makes = makes, .made = made}).frame(60, 30), fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    ASSERT_NE(*made, nullptr);
    EXPECT_EQ((*made)->frame().size, (CGSize{60, 30}));
    EXPECT_EQ((*made)->backgroundColor(), UIKit::UIColor::withWhite(0.5, 1));

    EnvironmentValues dark;
    dark.colorScheme = ColorScheme::dark;
    // A changed environment must reach the existing view through updateUIView. The make count
    // staying at 1 rules out a new view that merely started out dark.
    host.setEnvironment(dark);
    host.update();
    EXPECT_EQ(*makes, 1);
    EXPECT_EQ((*made)->backgroundColor(), UIKit::UIColor::black());
}

// A representable whose view has a dynamic background and a hidden and a shown subview.
struct PaintedPanel : UIViewRepresentable<PaintedPanel, UIKit::UIView> {
    std::shared_ptr<UIKit::UIView> makeUIView(const Context&) const {
        auto view = std::make_shared<UIKit::UIView>();
        // The colour is picked from the traits, so red or blue in the pixels shows which interface
        // style the drawing used. A fixed colour could not reveal a colour scheme lost on the way
        // into UIKit.
        view->setBackgroundColor(UIKit::UIColor::dynamic([](const UIKit::UITraitCollection& t) {
            return t.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? UIKit::UIColor(0, 0, 1, 1)
                                                                             : UIKit::UIColor(1, 0, 0, 1);
        }));
        auto shown = std::make_shared<UIKit::UIView>(CGRect{10, 10, 20, 10});
        shown->setBackgroundColor(UIKit::UIColor(0, 1, 0, 1));
        auto hidden = std::make_shared<UIKit::UIView>(CGRect{40, 10, 10, 10});
        hidden->setBackgroundColor(UIKit::UIColor(0, 1, 0, 1));
        // Same colour as the shown subview, so if it were drawn, the pixel test over it would read
        // green and not the body colour.
        hidden->setHidden(true);
        view->addSubview(shown);
        view->addSubview(hidden);
        return view;
    }
    void updateUIView(UIKit::UIView&, const Context&) const {}
};

TEST(UIViewRepresentable, IsDrawnThroughTheUIKitRendererWhereItIsPlaced) {
    Dispatch::MainQueueTestScope scope;
    using RGBA8 = UIKit::UIImagePixels::RGBA8;
    struct Case {
        ColorScheme scheme;
        RGBA8 body;
    };
    // Light expects the red body and dark the blue one, with a new host for each scheme so nothing
    // carries over.
    for (const Case& c : {Case{ColorScheme::light, {255, 0, 0, 255}}, Case{ColorScheme::dark, {0, 0, 255, 255}}}) {
        EnvironmentValues environment;
        environment.colorScheme = c.scheme;
        const auto options = fixedOptions({100, 100}, environment);
        ViewHost host(VStack({View(Color::clear()).frame(100, 20), View(PaintedPanel{}).frame(60, 30)}), options);
        scope.queue().runUntilIdle();
        const auto px = renderToPixels(host);
        const auto panel = host.root().find("HostedUIView");
        ASSERT_TRUE(panel);
        const CGRect f = panel->frame().value_or(CGRect{});
        EXPECT_EQ(f.size, (CGSize{60, 30}));
        EXPECT_GT(f.origin.y, 20);  // below the spacer, not at the host's origin
        // Turns a point in the panel's own coordinates into a pixel of the whole rendering, so the
        // samples below hold wherever the stack places the panel.
        auto at = [&](double x, double y) {
            return px.colorAt(static_cast<int>(f.origin.x + x), static_cast<int>(f.origin.y + y));
        };
        // The panel is 60 wide in a column of 100, which leaves 20 clear on its left. Five to the
        // left of its edge is therefore still inside the picture, and must be untouched.
        EXPECT_EQ(at(-5, 15), (RGBA8{0, 0, 0, 0}));
        EXPECT_EQ(at(2, 2), c.body);
        // The subview covers x 10 to 30 and y 10 to 20 of the panel, so (15, 14) lies inside it;
        // the hidden one covers x 40 to 50, so (45, 14) lies inside that.
        EXPECT_EQ(at(15, 14), (RGBA8{0, 255, 0, 255}));  // the shown subview
        EXPECT_EQ(at(45, 14), c.body);                   // the hidden one is not drawn
    }
}

TEST(UIHostingController, HostsItsRootViewAtTheViewsSize) {
    Dispatch::MainQueueTestScope scope;
    auto controller = std::make_shared<UIHostingController>(ZStack({Color::clear(), Text("Page 1")}), fixedOptions({}));
    // The host is made by layout and not by the constructor, so code that reads host() must be
    // ready for null before the first pass.
    EXPECT_EQ(controller->host(), nullptr);
    controller->view()->setFrame({0, 0, 200, 100});
    controller->view()->layoutIfNeeded();
    ASSERT_NE(controller->host(), nullptr);
    EXPECT_TRUE(controller->host()->root().findText("Page 1"));
    // The options were built with an empty size, so 200 by 100 can come just from the view's
    // frame.
    EXPECT_EQ(controller->host()->size(), (CGSize{200, 100}));

    controller->setRootView(Text("Page 2"));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(controller->host()->root().findText("Page 2"));
}

// The style is set on the surrounding view and not on the hosting view, so the host has to pick it
// up by inheritance. The first layout takes dark at creation; the second must change the scheme of
// the host that is already there.
TEST(UIHostingController, HostsItsViewInTheInterfaceStyleAroundIt) {
    Dispatch::MainQueueTestScope scope;
    auto screen = std::make_shared<UIKit::UIView>(CGRect{0, 0, 200, 100});
    screen->setOverrideUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);
    auto controller = std::make_shared<UIHostingController>(Text("Page"), fixedOptions({}));
    controller->view()->setFrame(screen->bounds());
    screen->addSubview(controller->view());
    controller->view()->layoutIfNeeded();
    ASSERT_NE(controller->host(), nullptr);
    EXPECT_EQ(controller->host()->environment().colorScheme, ColorScheme::dark);

    screen->setOverrideUserInterfaceStyle(UIKit::UIUserInterfaceStyle::light);
    // Marks the hosting view itself, so that layoutIfNeeded has a pass to run in which the host
    // reads the new style.
    controller->view()->setNeedsLayout();
    controller->view()->layoutIfNeeded();
    EXPECT_EQ(controller->host()->environment().colorScheme, ColorScheme::light);
}

TEST(UIHostingController, SizeThatFitsMeasuresWithoutShowingTheContent) {
    Dispatch::MainQueueTestScope scope;
    int appeared = 0;
    auto controller =
        std::make_shared<UIHostingController>(View(Color::clear())
                                                  .frame(80, std::nullopt)
                                                  .frame(FlexibleFrame{.minHeight = 30, .idealHeight = 45})
                                                  .fixedSize(FixedAxes{.horizontal = false, .vertical = true})
                                                  .onAppear([&] { ++appeared; }),
                                              fixedOptions({}));
    // The width is fixed at 80, even when 50 is proposed. The vertical fixedSize replaces the
    // proposed height with none, so the ideal 45 is used, both for an unbounded proposal and for
    // one of 20.
    EXPECT_EQ(controller->sizeThatFits({300, std::numeric_limits<CGFloat>::max()}), (CGSize{80, 45}));
    EXPECT_EQ(controller->sizeThatFits({50, 20}), (CGSize{80, 45}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(appeared, 0) << "a measurement is not an appearance";
    EXPECT_EQ(controller->host(), nullptr) << "measuring loads no host";
}

// A controller that writes down the appearance calls it hears.
class AppearanceLoggingController final : public UIKit::UIViewController {
public:
    explicit AppearanceLoggingController(std::shared_ptr<std::vector<std::string>> calls) : calls_(std::move(calls)) {}
    // Like the other three overrides, calls the base class first and logs afterwards, so the base
    // behaviour stays in place and the log lists the calls in the order they arrive.
    void viewWillAppear(UIKit::Animated animated) override {
        UIViewController::viewWillAppear(animated);
        calls_->push_back("willAppear");
    }
    void viewDidAppear(UIKit::Animated animated) override {
        UIViewController::viewDidAppear(animated);
        calls_->push_back("didAppear");
    }
    void viewWillDisappear(UIKit::Animated animated) override {
        UIViewController::viewWillDisappear(animated);
        calls_->push_back("willDisappear");
    }
    void viewDidDisappear(UIKit::Animated animated) override {
        UIViewController::viewDidDisappear(animated);
        calls_->push_back("didDisappear");
    }

private:
    // Shared with the test, so the calls made while the controller is leaving can still be read
    // after it is gone.
    std::shared_ptr<std::vector<std::string>> calls_;
};

// Differs from Wrapper in holding the made controller weakly: the tests need to see that it is
// released once its representable has left the tree.
struct LoggedPanel : UIViewControllerRepresentable<LoggedPanel, AppearanceLoggingController> {
    std::shared_ptr<std::vector<std::string>> calls;
    std::shared_ptr<std::weak_ptr<AppearanceLoggingController>> made;
    std::shared_ptr<AppearanceLoggingController> makeUIViewController(const Context&) const {
        auto controller = std::make_shared<AppearanceLoggingController>(calls);
        *made = controller;
        return controller;
    }
    void updateUIViewController(AppearanceLoggingController&, const Context&) const {}
};

// A hosting controller shown as a window's root.
struct HostedInWindow {
    // Declared before `hosting` and created with it, so the constructor body can join the two. The
    // size of 200 by 300 is what the expected frames in the safe area tests are worked out from.
    std::shared_ptr<UIKit::UIWindow> window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, 200, 300});
    std::shared_ptr<UIHostingController> hosting;
    explicit HostedInWindow(View root)
        : hosting(std::make_shared<UIHostingController>(std::move(root), fixedOptions({}))) {
        window->setRootViewController(hosting);
        // Making the window visible is what starts the appearance of the root controller; the
        // tests that log appearance calls depend on it.
        window->makeKeyAndVisible();
    }
};

// A hosting controller's view passes its safe area to the hosted view: content is proposed and placed
// inside it, content that ignores it reaches the view's edges, and the controller's additional insets
// count.
struct HostingSafeAreaCase {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters,
    // digits or underscores.
    const char* name;
    UIKit::UIEdgeInsets windowInsets;
    UIKit::UIEdgeInsets additional;
    bool ignoresSafeArea;
    // Expected frame in the hosting view's coordinates.
    CGRect content;
};

class HostingSafeArea : public ::testing::TestWithParam<HostingSafeAreaCase> {};

// A clear colour fills whatever space it is offered, so its frame shows the area the host
// proposed. The identifier goes on before ignoresSafeArea, so the lookup names the colour itself.
View hostingSafeAreaContent(bool ignores) {
    View content = View(Color::clear()).accessibilityIdentifier("content");
    return ignores ? content.ignoresSafeArea() : content;
}

TEST_P(HostingSafeArea, PlacesContentInsideTheViewsSafeArea) {
    Dispatch::MainQueueTestScope scope;
    const auto& c = GetParam();
    HostedInWindow scene(hostingSafeAreaContent(c.ignoresSafeArea));
    // The insets are set after the window is already visible, so the case also relies on the host
    // taking them over in the queue run and layout that follow.
    scene.window->setContainerSafeAreaInsets(c.windowInsets);
    scene.hosting->setAdditionalSafeAreaInsets(c.additional);
    scope.queue().runUntilIdle();
    scene.window->layoutIfNeeded();
    ASSERT_NE(scene.hosting->host(), nullptr);
    EXPECT_EQ(frameOf(*scene.hosting->host(), "content"), c.content);
    // The host keeps the full size of the view whatever the insets are; the safe area narrows the
    // content and not the host.
    EXPECT_EQ(scene.hosting->host()->size(), (CGSize{200, 300}));
}

// Insets read top, left, bottom, right. In AdditionalInsetsAdd the top is 47 + 10 = 57, the left 5
// and the bottom 34, which leaves 200 - 5 = 195 by 300 - 57 - 34 = 209. Content that ignores the
// safe area gets the full 200 by 300 with the same insets.
INSTANTIATE_TEST_SUITE_P(
    UIHostingController, HostingSafeArea,
    ::testing::Values(
        HostingSafeAreaCase{"NoInsets", {}, {}, false, {0, 0, 200, 300}},
        HostingSafeAreaCase{"StatusBarAndHomeIndicator", {47, 0, 34, 0}, {}, false, {0, 47, 200, 219}},
        HostingSafeAreaCase{"SideInsets", {0, 10, 0, 20}, {}, false, {10, 0, 170, 300}},
        HostingSafeAreaCase{"AdditionalInsetsAdd", {47, 0, 34, 0}, {10, 5, 0, 0}, false, {5, 57, 195, 209}},
        HostingSafeAreaCase{"AdditionalInsetsAlone", {}, {0, 0, 20, 0}, false, {0, 0, 200, 280}},
        HostingSafeAreaCase{"IgnoringContentFillsTheView", {47, 0, 34, 0}, {10, 5, 0, 0}, true, {0, 0, 200, 300}}),
    [](const ::testing::TestParamInfo<HostingSafeAreaCase>& info) { return std::string(info.param.name); });

TEST(UIHostingController, FollowsSafeAreaChangesKeepingItsHost) {
    Dispatch::MainQueueTestScope scope;
    HostedInWindow scene(hostingSafeAreaContent(false));
    scope.queue().runUntilIdle();
    // Kept as a plain pointer so the last check can compare identity. A host rebuilt for new
    // insets would give the same frames but lose the state of the hosted views.
    ViewHost* host = scene.hosting->host();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(frameOf(*host, "content"), (CGRect{0, 0, 200, 300}));
    // Runs the queued work first and the layout after it, so a layout requested by that work is
    // done before the frames are read.
    const auto settle = [&] {
        scope.queue().runUntilIdle();
        scene.window->layoutIfNeeded();
    };

    scene.window->setContainerSafeAreaInsets({47, 0, 34, 0});
    settle();
    EXPECT_EQ(frameOf(*host, "content"), (CGRect{0, 47, 200, 219})) << "the window's insets arrived";
    scene.hosting->setAdditionalSafeAreaInsets({0, 0, 16, 0});
    settle();
    // The bottom insets add up: 300 - 47 - 34 - 16 = 203.
    EXPECT_EQ(frameOf(*host, "content"), (CGRect{0, 47, 200, 203})) << "the additional insets changed";
    scene.window->setContainerSafeAreaInsets({});
    scene.hosting->setAdditionalSafeAreaInsets({});
    settle();
    EXPECT_EQ(frameOf(*host, "content"), (CGRect{0, 0, 200, 300})) << "the insets went";
    EXPECT_EQ(scene.hosting->host(), host) << "the hosted view keeps its host (and state)";
}

TEST(UIHostingController, SizeThatFitsIncludesTheViewsSafeArea) {
    Dispatch::MainQueueTestScope scope;
    HostedInWindow scene(View(Color::clear()).frame(80, 45));
    const CGSize proposal{200, std::numeric_limits<CGFloat>::max()};
    EXPECT_EQ(scene.hosting->sizeThatFits(proposal), (CGSize{80, 45}));
    scene.window->setContainerSafeAreaInsets({47, 0, 34, 0});
    scene.hosting->setAdditionalSafeAreaInsets({0, 10, 0, 0});
    // The insets are added around the content: 80 + 10 = 90 wide and 45 + 47 + 34 = 126 high. No
    // layout is run in between, so the measurement has to read the current insets itself.
    EXPECT_EQ(scene.hosting->sizeThatFits(proposal), (CGSize{90, 126}));
}

// The part of the bars that overlaps the view is what counts, not the window's full insets. At y 0
// the top bar covers 47 of the 100 points, leaving 53. At y 180 the view ends at 280 while the
// bottom bar starts at 300 - 34 = 266, so 14 are covered and 86 remain.
TEST(UIHostingController, FollowsTheSafeAreaOfASubviewAsItsFrameMoves) {
    Dispatch::MainQueueTestScope scope;
    auto window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, 200, 300});
    window->setContainerSafeAreaInsets({47, 0, 34, 0});
    auto hosting = std::make_shared<UIHostingController>(hostingSafeAreaContent(false), fixedOptions({}));
    hosting->view()->setFrame({0, 0, 200, 100});
    window->addSubview(hosting->view());
    window->layoutIfNeeded();
    ASSERT_NE(hosting->host(), nullptr);
    EXPECT_EQ(frameOf(*hosting->host(), "content"), (CGRect{0, 47, 200, 53})) << "under the status bar";

    // A moved frame moves the safe area at the next layout pass.
    const auto moveTo = [&](CGFloat y) {
        hosting->view()->setFrame({0, y, 200, 100});
        window->setNeedsLayout();
        window->layoutIfNeeded();
        scope.queue().runUntilIdle();
        window->layoutIfNeeded();
    };
    moveTo(100);
    EXPECT_EQ(frameOf(*hosting->host(), "content"), (CGRect{0, 0, 200, 100})) << "clear of every bar";
    moveTo(180);
    EXPECT_EQ(frameOf(*hosting->host(), "content"), (CGRect{0, 0, 200, 86})) << "over the home indicator";
}

TEST(UIHostingController, ARepresentedControllerIsAChildThatAppearsWithItsHostAndLeavesWithItsView) {
    Dispatch::MainQueueTestScope scope;
    auto calls = std::make_shared<std::vector<std::string>>();
    auto made = std::make_shared<std::weak_ptr<AppearanceLoggingController>>();
    HostedInWindow scene(
        VStack({View(Color::clear()).frame(100, 20), View(LoggedPanel{.calls = calls, .made = made}).frame(120, 80)}));
    scope.queue().runUntilIdle();
    // This strong reference is for the checks below and has to be dropped before the release at
    // the end can be seen.
    auto panel = made->lock();
    ASSERT_NE(panel, nullptr);
    // The representable joins both hierarchies: its controller becomes a child of the hosting
    // controller and its view a subview of the hosting view. The frame must match what the tree
    // computed, since UIKit places the view by it.
    EXPECT_EQ(panel->parent(), scene.hosting);
    EXPECT_EQ(panel->view()->superview(), scene.hosting->view());
    EXPECT_EQ(panel->view()->window(), scene.window);
    const auto placed = scene.hosting->host()->root().find("HostedUIView");
    ASSERT_TRUE(placed);
    EXPECT_EQ(panel->view()->frame(), placed->frame());
    EXPECT_EQ(*calls, (std::vector<std::string>{"willAppear", "didAppear"}));

    // Layout passes and re-evaluations keep the one child and call nothing again.
    scene.hosting->view()->setNeedsLayout();
    scene.hosting->view()->layoutIfNeeded();
    scene.hosting->host()->update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(scene.hosting->children().size(), 1U);
    EXPECT_EQ(scene.hosting->view()->subviews().size(), 1U);
    EXPECT_EQ(calls->size(), 2U);

    // The screen covered and shown again: the child follows its host.
    scene.hosting->beginAppearanceTransition(false, UIKit::Animated::no);
    scene.hosting->endAppearanceTransition();
    scene.hosting->beginAppearanceTransition(true, UIKit::Animated::no);
    scene.hosting->endAppearanceTransition();
    EXPECT_EQ(*calls, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear",
                                                "willAppear", "didAppear"}));

    calls->clear();
    // Without this the test itself would keep the controller alive and the expiry check below
    // would fail.
    panel.reset();
    scene.hosting->setRootView(Text("gone"));
    scope.queue().runUntilIdle();
    EXPECT_EQ(*calls, (std::vector<std::string>{"willDisappear", "didDisappear"}));
    EXPECT_TRUE(scene.hosting->children().empty());
    EXPECT_TRUE(scene.hosting->view()->subviews().empty());
    EXPECT_TRUE(made->expired()) << "nothing keeps the controller once its representable left";
}

// A controller whose view is one made elsewhere.
class ViewTakingController final : public UIKit::UIViewController {
public:
    // Lets a test hand an existing view to a new controller, which is how the hosting view changes
    // owners below.
    explicit ViewTakingController(std::shared_ptr<UIKit::UIView> view) : taken_(std::move(view)) {}

protected:
    // Runs when view() is first asked for, so the controller takes over the view at that moment
    // and not in its constructor.
    std::shared_ptr<UIKit::UIView> loadView() override { return taken_; }

private:
    std::shared_ptr<UIKit::UIView> taken_;
};

TEST(UIHostingController, ARepresentedControllerShownWithoutAControllerJoinsTheOneThatTakesTheHostingView) {
    Dispatch::MainQueueTestScope scope;
    auto calls = std::make_shared<std::vector<std::string>>();
    auto made = std::make_shared<std::weak_ptr<AppearanceLoggingController>>();
    // The hosting view outlives its controller, so its representable is shown with no parent.
    const std::shared_ptr<UIKit::UIView> hostingView =
        std::make_shared<UIHostingController>(View(LoggedPanel{.calls = calls, .made = made}).frame(120, 80),
                                              fixedOptions({}))
            ->view();
    hostingView->setFrame({0, 0, 200, 300});
    hostingView->layoutIfNeeded();
    // Layout made the panel even though the hosting controller, a temporary, was destroyed at the
    // end of the statement above. The view alone keeps the tree running.
    auto panel = made->lock();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), nullptr);
    EXPECT_EQ(panel->view()->superview(), hostingView);

    // A shown controller takes the view: its next layout makes the panel its child, appearing with it.
    auto window = std::make_shared<UIKit::UIWindow>(CGRect{0, 0, 200, 300});
    auto first = std::make_shared<ViewTakingController>(hostingView);
    window->setRootViewController(first);
    window->makeKeyAndVisible();
    // Ownership is looked up during layout, so the pass has to be asked for after the window shows
    // the controller.
    hostingView->setNeedsLayout();
    hostingView->layoutIfNeeded();
    scope.queue().runUntilIdle();
    EXPECT_EQ(panel->parent(), first);
    EXPECT_EQ(first->children().size(), 1U);
    EXPECT_EQ(*calls, (std::vector<std::string>{"willAppear", "didAppear"}));

    // Another one takes it: the panel leaves the first, disappearing, and joins the second (not shown).
    auto second = std::make_shared<ViewTakingController>(hostingView);
    // Called for its effect: it runs loadView, and with that the second controller becomes the
    // view's owner.
    second->view();
    hostingView->setNeedsLayout();
    hostingView->layoutIfNeeded();
    EXPECT_EQ(panel->parent(), second);
    EXPECT_TRUE(first->children().empty());
    EXPECT_EQ(second->children().size(), 1U);
    // The first controller was shown, so leaving it brings the two disappearance calls. The second
    // isn't shown, so joining it adds none.
    EXPECT_EQ(*calls, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    EXPECT_EQ(panel->view()->superview(), hostingView) << "the view stays where the tree places it";
}

TEST(UIHostingController, DrawsARepresentedViewOnceWhereTheTreePlacesItAndTheViewReachesTheWindow) {
    Dispatch::MainQueueTestScope scope;
    // Half-transparent on purpose: the alpha of a pixel tells how many times the swatch was
    // painted, which an opaque colour would hide.
    struct TranslucentSwatch : UIViewRepresentable<TranslucentSwatch, UIKit::UIView> {
        std::shared_ptr<std::shared_ptr<UIKit::UIView>> made;
        std::shared_ptr<UIKit::UIView> makeUIView(const Context&) const {
            *made = std::make_shared<UIKit::UIView>();
            (*made)->setBackgroundColor(UIKit::UIColor(0, 0, 1, 0.5));
            return *made;
        }
        void updateUIView(UIKit::UIView&, const Context&) const {}
    };
    auto made = std::make_shared<std::shared_ptr<UIKit::UIView>>();
    // Zero spacing puts the clear 40-point row directly above the swatch, so the sample 10 points
    // over its top edge falls in that row and must stay empty.
    HostedInWindow scene(VStack(VStackOptions{.spacing = 0}, {View(Color::clear()).frame(60, 40),
                                                              View(TranslucentSwatch{.made = made}).frame(60, 30)}));
    scope.queue().runUntilIdle();
    ASSERT_NE(*made, nullptr);
    EXPECT_EQ((*made)->window(), scene.window);
    const CGRect f = (*made)->frame();
    EXPECT_EQ(f.size, (CGSize{60, 30}));
    const auto px = renderToPixels(*scene.hosting->view());
    const auto inside = px.colorAt(static_cast<int>(f.origin.x + 30), static_cast<int>(f.origin.y + 15));
    // Half of 255 is 127.5, hence 128 with a tolerance of 1. Two paintings would give 0.5 + 0.5 *
    // 0.5 = 0.75, about 191.
    EXPECT_NEAR(inside.alpha, 128, 1) << "drawn twice, the half-transparent swatch would be three-quarters opaque";
    EXPECT_EQ(px.colorAt(static_cast<int>(f.origin.x + 30), static_cast<int>(f.origin.y - 10)).alpha, 0);
}

// In the framework's own presentations a layer's represented controllers hear the layer's
// appearance over its transition; a full-screen cover hides the screen under it, a sheet does not.
TEST(PresentationHost, RepresentedControllersHearTheirLayersAppearanceOverItsTransition) {
    using Calls = std::vector<std::string>;
    // The two lists hold what the screen underneath hears while the layer is up and after it goes:
    // nothing for a sheet, a full leave and return for a cover.
    const struct {
        PresentationKind kind;
        Calls screenWhileShown;
        Calls screenAfterDismissal;
    } cases[] = {
        {PresentationKind::sheet, {}, {}},
        {PresentationKind::fullScreenCover, {"willDisappear", "didDisappear"}, {"willAppear", "didAppear"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(presentationKindName(c.kind));
        Dispatch::MainQueueTestScope scope;
        // Moves the test clock by the default transition length, then runs what was queued at its
        // end. The did calls are expected after this and not before, so a longer transition would
        // break these checks.
        const auto transitionEnds = [&] {
            scope.scheduler().advance(UIKit::UIViewController::kDefaultTransitionDuration);
            scope.queue().runUntilIdle();
        };
        auto screenCalls = std::make_shared<Calls>();
        auto layerCalls = std::make_shared<Calls>();
        auto layerMade = std::make_shared<std::weak_ptr<AppearanceLoggingController>>();
        bool shown = false;
        // Reads and writes the local `shown`. It is a plain variable, so the host isn't told when
        // the test sets it; that is why host.update() follows each change. The variable is
        // declared before the host and so outlives it.
        const Binding<bool> binding([&shown] { return shown; }, [&shown](bool v) { shown = v; });
        const std::function<View()> content = [&] { return View(LoggedPanel{.calls = layerCalls, .made = layerMade}); };
        const View screen = View(
            LoggedPanel{.calls = screenCalls, .made = std::make_shared<std::weak_ptr<AppearanceLoggingController>>()});
        PresentationHost host(c.kind == PresentationKind::sheet ? screen.sheet(binding, nullptr, content)
                                                                : screen.fullScreenCover(binding, nullptr, content),
                              fixedOptions({200, 300}));
        EXPECT_EQ(*screenCalls, (Calls{"willAppear", "didAppear"})) << "the screen is shown from the start";
        screenCalls->clear();

        shown = true;
        host.update();
        scope.queue().runUntilIdle();
        EXPECT_EQ(*layerCalls, Calls{"willAppear"}) << "the layer is still coming in";
        transitionEnds();
        EXPECT_EQ(*layerCalls, (Calls{"willAppear", "didAppear"}));
        EXPECT_EQ(*screenCalls, c.screenWhileShown);
        screenCalls->clear();
        layerCalls->clear();

        shown = false;
        host.update();
        scope.queue().runUntilIdle();
        // Dismissal mirrors the arrival: the will call comes as the transition starts and the did
        // call once it has ended, so the layer's controller must live through the transition.
        EXPECT_EQ(*layerCalls, Calls{"willDisappear"});
        transitionEnds();
        EXPECT_EQ(*layerCalls, (Calls{"willDisappear", "didDisappear"}));
        EXPECT_EQ(*screenCalls, c.screenAfterDismissal);
        // The content closure and the logs are still alive here, so the expiry shows that the host
        // itself let go of the controller.
        EXPECT_TRUE(layerMade->expired()) << "the dismissed layer's controllers leave";
    }
}

}  // namespace
}  // namespace DeclarativeUI
