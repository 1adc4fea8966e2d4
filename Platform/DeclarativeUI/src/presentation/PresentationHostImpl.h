// The presentation host's inner state, shared by its steps: the layers and their levels, placing and
// dismissing them (PresentationHost.cpp), the alert and confirmation-dialog views
// (presentation/PresentationViews.cpp), and drawing a screen with its layers
// (presentation/PresentationDrawing.cpp).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/PresentationHost.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/WorkItem.h"
#include "UIKit/UIViewController.h"
#include "core/HostingView.h"

namespace DeclarativeUI {

namespace detail {

// A button of an alert or a confirmation dialog and what it runs.
struct PresentationButton {
    PresentedButton info;
    std::function<void()> action;
};

}  // namespace detail

// Stands for the controller that shows one level of the screen (the presenter, or a layer): the
// controllers of the representables in that level are its children and hear its appearance.
class PresentationLevelController final : public UIKit::UIViewController {
public:
    // The end of the appearance change under way (a new change replaces it).
    std::shared_ptr<Dispatch::WorkItem> pendingEnd;
};

struct PresentationHost::Impl : std::enable_shared_from_this<Impl> {
    // The platform's look of presented layers.
    static constexpr CGFloat kSheetTopGap = 10;        // between the safe area's top and a large sheet
    static constexpr CGFloat kSheetCornerRadius = 10;  // sheets without presentationCornerRadius
    static constexpr CGFloat kAlertWidth = 270;
    static constexpr CGFloat kAlertCornerRadius = 14;
    static constexpr CGFloat kDialogCornerRadius = 13;
    static constexpr CGFloat kPopoverCornerRadius = 13;
    static constexpr CGFloat kScreenMargin = 8;
    static constexpr CGFloat kButtonHeight = 44;
    static constexpr CGSize kDragIndicator{36, 5};
    static constexpr CGFloat kDragIndicatorTop = 5;

    static bool isAlertLike(PresentationKind kind) {
        return kind == PresentationKind::alert || kind == PresentationKind::confirmationDialog;
    }
    static Color systemBlue() { return Color::blue(); }
    static Color cardColor() { return Color::adaptive(Color(0.95, 0.95, 0.96), Color(0.17, 0.17, 0.18)); }
    static Color sheetColor() { return Color::adaptive(Color::white(), Color(0.11, 0.11, 0.12)); }
    static Color separatorColor() {
        return Color::adaptive(Color(0.24, 0.24, 0.26, 0.29), Color(0.33, 0.33, 0.35, 0.6));
    }

    // Returns the first setting of type M in a layer's content (depth first, drawing order).
    template <class M>
    static const M* setting(const ViewHost& host) {
        auto ref = host.root().find([](const ViewRef& r) { return r.isLive() && r.template modifier<M>() != nullptr; });
        return ref ? ref->template modifier<M>() : nullptr;
    }

    using ButtonInfo = detail::PresentationButton;

    // The representables of one level and the controller they are children of.
    struct Level {
        std::shared_ptr<PresentationLevelController> controller = std::make_shared<PresentationLevelController>();
        std::vector<detail::Represented> represented;
    };
    struct Found {
        std::string key;
        std::shared_ptr<const PresentationModifier> modifier;
        EnvironmentValues environment;
        std::string identity;
        CGRect frame;
    };
    struct Layer {
        std::string key;
        std::shared_ptr<const PresentationModifier> modifier;
        EnvironmentValues environment;
        std::string presenterIdentity;
        CGRect presenterFrame;
        std::unique_ptr<ViewHost> host;
        std::unique_ptr<ViewHost> background;
        std::optional<PresentationDetent> selected;  // where the user left a sheet without a selection binding
        std::vector<ButtonInfo> buttons;
        PresentedLayer record;
        Level level;
    };

    ViewHost::Options options;
    std::unique_ptr<ViewHost> root;
    Level rootLevel;
    std::vector<Layer> layers;
    // Presentations the user dismissed while their binding still read true: shown again only after
    // the binding has read false.
    std::set<std::string> awaitingFalse;
    // Hosts of dismissed layers, kept until the next turn (a layer may be dismissed from inside its
    // own host's tap).
    std::vector<std::unique_ptr<ViewHost>> retired;
    std::vector<std::string> events;
    bool syncing = false;
    // Levels whose appearance change may still be under way (dismissed layers' ones included).
    std::vector<std::weak_ptr<PresentationLevelController>> transitionsUnderWay;

    // The screen: the size the presenter is offered (its own size on an unspecified axis).
    CGSize screen() const {
        const CGSize own = root->size();
        auto axis = [](std::optional<CGFloat> offered, CGFloat fallback) {
            return offered && std::isfinite(*offered) ? *offered : fallback;
        };
        return {axis(options.proposal.width, own.width), axis(options.proposal.height, own.height)};
    }

    std::shared_ptr<Dispatch::Queue> queue() const {
        return options.queue ? options.queue : std::shared_ptr<Dispatch::Queue>(Dispatch::MainQueue::shared());
    }

    void post(std::function<void()> action) { queue()->async(std::move(action)); }

    // ---- State (PresentationHost.cpp) ----

    // Starts `controller`'s appearance change towards `appearing` (animated, as a presentation's
    // transition) and ends it when the transition is over on the host's queue; `then` runs after
    // that end, or at once when nothing changes. The end is dropped when another change begins
    // first, or when the screen goes.
    void transition(const std::shared_ptr<PresentationLevelController>& controller, bool appearing,
                    std::function<void()> then = {});
    // Every level is shown unless a full-screen cover lies above it: a level that becomes shown
    // appears, one that becomes covered disappears, each over a presentation's transition.
    void updateAppearance();
    void adopt(const ViewHost& host, Level& level);
    std::function<void()> updateHandler();
    std::optional<Found> findPresented(const ViewHost& host);
    void sync();
    // Removes the layers from `level` up, top first: their content disappears, then onDismiss runs.
    void dismissFrom(std::size_t level, const std::string& how);
    // The user dismisses the layer with `key`: false is written into its binding and the layer goes
    // at once, whatever the binding does with the write.
    bool userDismiss(std::string key, const std::string& how);  // by value: the layer holding it goes
    void present(Found found);
    bool adaptsToSheet(const Layer& layer) const;
    // Builds the layer's content again from its modifier and lays it out where it is shown.
    void refresh(Layer& layer);
    void place(Layer& layer);
    CGRect sheetFrame(Layer& layer);
    CGRect fittedFrame(Layer& layer);
    void placeDecorations(Layer& layer, const CGRect& frame);
    void pressButton(std::string key, std::size_t index);
    Layer* topLayer() { return layers.empty() ? nullptr : &layers.back(); }

    // ---- Views (presentation/PresentationViews.cpp) ----

    // The layer's content: its own view, or the alert or confirmation dialog built from its actions.
    View content(Layer& layer);
    View buttonView(const Layer& layer, std::size_t i, bool bold);
    View header(const Layer& layer, bool dialog);
    static View separator(Axis axis);
    View alertView(const Layer& layer);
    View dialogView(const Layer& layer);
};

}  // namespace DeclarativeUI
