/*
 * Tests the declarative sheet that takes the height of its content, along with its variant for a
 * view controller. A PresentationHost shows the sheet, and the tests read the detents and the
 * selected detent of its layer. A new height shows there only after the main queue has run and the
 * host has then been updated, so the tests keep that order. An observable model changes the
 * content's size from outside, and a test scheduler moves time through the 100 ms during which an
 * animated change offers old and new heights together.
 */
#include "VurizUI/Sheets/SheetFitToContent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PresentationHost.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Modifiers/Backport.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using namespace std::chrono_literals;

// The content's height, changed by the test.
struct SheetFitModel final : ObservableObject {
    Published<double> height{*this, 200};
    Published<double> width{*this, 300};
    // Plain rather than Published, because the content's body writes it while being evaluated, and
    // a published write would announce a change to the very view that is observing the model.
    bool sawSizedToFit = false;
};

struct SheetFitContent {
    std::shared_ptr<SheetFitModel> model;
    View body(Context& context) const {
        // Observing the model is what makes a later height or width change evaluate this body
        // again and lead to a new measurement.
        context.observe(model);
        model->sawSizedToFit = context.environment().get<IsSizedToFitSheetKey>();
        return View(Rectangle()).frame(model->width.get(), model->height.get());
    }
};

class SheetFitToContentTest : public ::testing::Test {
protected:
    // The first member, so the test queue and scheduler exist before the model is made and outlast
    // it.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<SheetFitModel> model = std::make_shared<SheetFitModel>();

    // The sheet is up from the start because its binding is constantly true. The closures hold
    // their own shared pointer to the model, so the content does not depend on the fixture's
    // member.
    std::unique_ptr<PresentationHost> present(bool animated, bool grabber = true,
                                              SheetBackgroundOwnership ownership = SheetBackgroundOwnership::standard) {
        auto m = model;
        ViewHost::Options options;
        options.proposal = {390, 844};
        return std::make_unique<PresentationHost>(
            Text("Root").sheet(Binding<bool>::constant(true), nullptr,
                               [m, animated, grabber, ownership] {
                                   return View(SheetFitToContent(grabber, animated, ownership, true,
                                                                 [m] { return View(SheetFitContent{m}); }));
                               }),
            options);
    }
    // Moving the clock makes waits fall due; running the queue afterwards carries out the work
    // they put there.
    void advance(Dispatch::Duration by) {
        scope.scheduler().advance(by);
        scope.queue().runUntilIdle();
    }
    // Returns whether the sheet's content sets the sheet's background.
    static bool setsSheetBackground(const PresentationHost& host) {
        // Searches the view tree of the topmost layer for a backport modifier that carries the
        // background feature.
        return host.top()
            .root()
            .find([](const ViewRef& r) {
                for (const auto* feature : r.modifiersOf<BackportFeatureModifier>()) {
                    if (feature->feature == "presentationBackground") return true;
                }
                return false;
            })
            .has_value();
    }
    // The lists are compared element by element, so the order counts; the tests give the heights
    // from low to high.
    static std::vector<PresentationDetent> heights(std::initializer_list<double> values) {
        std::vector<PresentationDetent> detents;
        for (double v : values) detents.push_back(PresentationDetent::height(v));
        return detents;
    }
};

TEST_F(SheetFitToContentTest, StartsAtTheTallestHeightThenRestsAtTheContentsHeight) {
    auto host = present(false, false, SheetBackgroundOwnership::presenter);
    ASSERT_EQ(host->layers().size(), 1u);
    // Nothing has been measured before the queue runs, so the sheet starts with the unlimited
    // height as its single detent.
    EXPECT_EQ(host->layers()[0].detents, heights({INFINITY}));
    EXPECT_EQ(host->layers()[0].selectedDetent, PresentationDetent::height(INFINITY));
    scope.queue().runUntilIdle();
    host->update();
    EXPECT_EQ(host->layers()[0].detents, heights({200}));
    EXPECT_EQ(host->layers()[0].selectedDetent, PresentationDetent::height(200));
    EXPECT_TRUE(model->sawSizedToFit);
    EXPECT_FALSE(host->layers()[0].showsDragIndicator);
    // With the presenter owning the background, the sheet's content must not set one of its own.
    EXPECT_FALSE(setsSheetBackground(*host));

    model->height.set(260);
    scope.queue().runUntilIdle();
    host->update();
    // Without animation the new height replaces the old one in a single step, so 200 and 260 are
    // not offered together.
    EXPECT_EQ(host->layers()[0].detents, heights({260}));
    EXPECT_EQ(host->layers()[0].selectedDetent, PresentationDetent::height(260));
}

TEST_F(SheetFitToContentTest, ChangesOfAtMostOnePointMoveNothing) {
    auto host = present(false);
    scope.queue().runUntilIdle();
    // 201 - 200 is exactly one point, which still counts as no change; a height has to move by
    // more than that.
    model->height.set(201);
    scope.queue().runUntilIdle();
    host->update();
    EXPECT_EQ(host->layers()[0].detents, heights({200}));
    model->width.set(320);  // reported, with the height the content has now
    scope.queue().runUntilIdle();
    host->update();
    // The new width lets through the one-point difference held back before, so the detent goes
    // from 200 to 201.
    EXPECT_EQ(host->layers()[0].detents, heights({201}));
}

TEST_F(SheetFitToContentTest, AnimatedChangesOfferBothHeightsForATenthOfASecond) {
    auto host = present(true);
    scope.queue().runUntilIdle();
    host->update();
    // The starting height stays on offer beside the measured one while the selection is already at
    // 200, which gives the sheet both ends of the movement.
    EXPECT_EQ(host->layers()[0].detents, heights({200, INFINITY}));
    EXPECT_EQ(host->layers()[0].selectedDetent, PresentationDetent::height(200));
    EXPECT_TRUE(host->layers()[0].showsDragIndicator);
    EXPECT_TRUE(setsSheetBackground(*host));
    // The wait lasts 100 ms, after which the height that is no longer selected is dropped.
    advance(100ms);
    host->update();
    EXPECT_EQ(host->layers()[0].detents, heights({200}));

    // Two changes 50 ms apart end with one height, the second.
    model->height.set(300);
    scope.queue().runUntilIdle();
    advance(50ms);
    model->height.set(400);
    scope.queue().runUntilIdle();
    host->update();
    // 50 ms after the first change neither wait is over, so the resting height 200 and both new
    // heights are on offer.
    EXPECT_EQ(host->layers()[0].detents, heights({200, 300, 400}));
    // The clock now stands 150 ms after the first change, where the wait of the second, begun at
    // 50 ms, ends too. Just its height is left.
    advance(100ms);
    host->update();
    EXPECT_EQ(host->layers()[0].detents, heights({400}));
    EXPECT_EQ(host->layers()[0].selectedDetent, PresentationDetent::height(400));
}

TEST_F(SheetFitToContentTest, AWaitOfContentThatWentAwayEndsWithoutWriting) {
    auto host = present(true);
    scope.queue().runUntilIdle();
    host->update();
    // Two detents prove that the wait is running; otherwise destroying the host below would test
    // nothing.
    ASSERT_EQ(host->layers()[0].detents.size(), 2u);
    host.reset();  // the sheet's content goes away while its wait runs
    // Goes well past the 100 ms, so a wait that still fired would do so here, after its content is
    // gone.
    advance(200ms);
    EXPECT_EQ(scope.scheduler().pendingCount(), 0u);
}

TEST_F(SheetFitToContentTest, AWaitOfASheetSwipedAwayIsCancelledAtOnce) {
    // A real flag instead of a constant binding, so that the swipe can write false and end the
    // presentation. It is shared because both closures use it.
    auto shown = std::make_shared<bool>(true);
    auto m = model;
    ViewHost::Options options;
    options.proposal = {390, 844};
    PresentationHost host(
        Text("Root").sheet(Binding<bool>([shown] { return *shown; }, [shown](bool v) { *shown = v; }), nullptr,
                           [m] {
                               return View(SheetFitToContent(true, true, SheetBackgroundOwnership::standard, true,
                                                             [m] { return View(SheetFitContent{m}); }));
                           }),
        options);
    scope.queue().runUntilIdle();
    host.update();
    ASSERT_EQ(host.layers()[0].detents.size(), 2u);  // the wait of the first height runs
    // The clock has not moved since the wait began, so the wait must end 100 ms from now.
    const auto waitEnds = scope.scheduler().now() + 100ms;
    // Makes sure that the next deadline is this wait, so that its absence later means it was
    // cancelled.
    ASSERT_EQ(scope.scheduler().nextDeadline(), waitEnds);
    advance(50ms);
    ASSERT_TRUE(host.swipeDown());  // the sheet's content goes away while its wait runs
    scope.queue().runUntilIdle();
    // Whatever the dismissal itself schedules comes later; the wait due at 100 ms is gone.
    const auto next = scope.scheduler().nextDeadline();
    // No deadline at all passes too. One at or before the 100 ms mark would mean that the wait
    // outlived its content.
    EXPECT_TRUE(!next || *next > waitEnds);
}

// A screen whose content Auto Layout makes `ratio` times as tall as it is wide.
class SheetFitRatioController final : public UIKit::UIViewController {
public:
    explicit SheetFitRatioController(double ratio) : ratio_(ratio) {}
    void viewDidLoad() override {
        UIKit::UIViewController::viewDidLoad();
        auto box = std::make_shared<UIKit::UIView>();
        // Otherwise the box's autoresizing mask would be turned into constraints that conflict
        // with the ones below.
        box->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(box);
        // Below required, so that a view laid out shorter than its content only clips it.
        auto enclosing = view()->bottomAnchor().constraintGreaterThanOrEqualTo(box->bottomAnchor(), 0);
        enclosing->setPriority(UIKit::UILayoutPriority(999));
        // Three edges tie the box's width to the view's, and the ratio derives its height: at a
        // width of 390 and a ratio of 0.5 that is 195. The enclosing constraint asks the view to
        // be at least as tall as the box, which gives a measurement its height.
        UIKit::NSLayoutConstraint::activate({
            box->leadingAnchor().constraint(view()->leadingAnchor()),
            view()->trailingAnchor().constraint(box->trailingAnchor()),
            box->topAnchor().constraint(view()->topAnchor()),
            enclosing,
            box->heightAnchor().constraintEqualTo(box->widthAnchor(), ratio_, 0),
        });
    }

private:
    double ratio_;
};

TEST_F(SheetFitToContentTest, AScreenOpensAtItsPreferredHeightThenTakesItsMeasuredHeight) {
    struct Case {
        const char* name;
        double preferredHeight;
        double startHeight;
    };
    // A preferred height of 0 counts as none, so that sheet starts at the unlimited height, as one
    // without a measurement does.
    for (const Case& c : {Case{"preferred", 300, 300}, Case{"none", 0, INFINITY}}) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<SheetFitRatioController>(0.5);
        screen->setPreferredContentSize({0, c.preferredHeight});
        ViewHost::Options options;
        options.proposal = {390, 844};
        PresentationHost host(
            Text("Root").sheet(Binding<bool>::constant(true), nullptr,
                               [screen] { return View(SheetFitToContent::forViewController(screen, false)); }),
            options);
        EXPECT_EQ(host.layers()[0].detents, heights({c.startHeight}));
        EXPECT_EQ(host.layers()[0].selectedDetent, PresentationDetent::height(c.startHeight));
        EXPECT_TRUE(setsSheetBackground(host));
        // One turn may not be enough, since an update can lead to another measurement that reaches
        // the layer a turn later.
        for (int turn = 0; turn < 3; ++turn) {
            scope.queue().runUntilIdle();
            host.update();
        }
        // Measured at the sheet's width: half of 390.
        EXPECT_EQ(host.layers()[0].detents, heights({195}));
        EXPECT_EQ(host.layers()[0].selectedDetent, PresentationDetent::height(195));
    }
}

TEST_F(SheetFitToContentTest, AScreenWithoutWidthIsMeasuredAtTheScreensWidthAndNoHeightIsIgnored) {
    // 500 is unlike the 390 used elsewhere, so a result based on it can only come from the
    // screen's bounds.
    const UIKit::ScopedMainScreenBounds screenBounds({0, 0, 500, 900});
    // Returns the height of the frame put around the screen, or nothing when no frame was applied.
    // The proposed width of 0 forces the fallback to the screen's width.
    auto heightOf = [this](double ratio) -> std::optional<double> {
        ViewHost host(View(PreferredContentSizeView{std::make_shared<SheetFitRatioController>(ratio)}),
                      ViewHost::Options{.proposal = {0, 800}});
        for (int turn = 0; turn < 3; ++turn) {
            scope.queue().runUntilIdle();
            if (host.needsUpdate()) host.update();
        }
        const auto framed = host.root().find([](const ViewRef& r) { return r.modifier<FrameModifier>() != nullptr; });
        if (!framed) return std::nullopt;
        return framed->modifier<FrameModifier>()->height;
    };
    // Measured at 500 wide, a ratio of 0.5 gives 250.
    EXPECT_EQ(heightOf(0.5), 250);
    // A ratio of 0 makes the content 0 high; such a height is not applied, so there is no frame to
    // find.
    EXPECT_EQ(heightOf(0), std::nullopt);
}

TEST_F(SheetFitToContentTest, WithoutAScreenTheSheetShowsNothing) {
    ViewHost::Options options;
    options.proposal = {390, 844};
    PresentationHost host(Text("Root").sheet(Binding<bool>::constant(true), nullptr,
                                             [] { return View(SheetFitToContent::forViewController(nullptr, true)); }),
                          options);
    scope.queue().runUntilIdle();
    host.update();
    // The topmost layer is the empty sheet; were it not presented, the text "Root" would be found
    // here.
    EXPECT_TRUE(host.top().root().texts().empty());
    // The missing screen empties the content but does not affect the sheet's own settings.
    EXPECT_TRUE(host.layers()[0].showsDragIndicator);
}

}  // namespace
}  // namespace VurizUI
