// The representables: declarative views that show a UIKit view controller or a UIKit view.
//
// A controller representable is a component type that derives from
// `UIViewControllerRepresentable<Self, Controller, Coordinator>` and provides three members:
//   std::shared_ptr<Coordinator> makeCoordinator() const;   (not with a void Coordinator)
//   std::shared_ptr<Controller> makeUIViewController(const Context& context) const;
//   void updateUIViewController(Controller& controller, const Context& context) const;
// A view representable derives from `UIViewRepresentable<Self, ViewType, Coordinator>` and provides
// `makeUIView` and `updateUIView` in the same way. The first evaluation of the representable at a
// place in the tree makes the coordinator, then the controller (or view); every evaluation (the first
// included) then calls the update member with the representable's current values. Coordinator and
// controller live as long as the representable stays at its place (they are its view state). The
// representable takes all the space it is offered; at each layout its UIKit view gets that size (and
// lays out at the end of the main queue's turn); its traits take the environment's layout direction. Inside a UIHostingController's view, the UIKit view
// is a subview of the hosting view at that frame, and a represented controller is a child of the
// hosting controller, so it hears the hosting controller's appearance calls; both leave when the
// representable leaves the tree. Main-thread only.
//   struct Wrapper : UIViewControllerRepresentable<Wrapper, UIKit::UICollectionViewController, Coordinator> {
//       int count;
//       std::shared_ptr<Coordinator> makeCoordinator() const;
//       ...
//   };
//   View v = Wrapper{.count = 3};
#pragma once

#include <memory>
#include <type_traits>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIViewController.h"

namespace DeclarativeUI {

// What a representable's make and update calls get: its coordinator (null with a void
// Coordinator) and the environment.
template <class Coordinator>
struct UIViewControllerRepresentableContext {
    std::shared_ptr<Coordinator> coordinator;
    EnvironmentValues environment;
};
template <class Coordinator>
using UIViewRepresentableContext = UIViewControllerRepresentableContext<Coordinator>;

namespace detail {

// The view state of one representable: its coordinator and its controller or view.
template <class Coordinator, class Made>
struct RepresentableStorage final : ObservableObject {
    std::shared_ptr<Coordinator> coordinator;
    std::shared_ptr<Made> made;
};

// Returns the view that gives `view` (the view of `controller`, when given) the size offered to it,
// and the environment's layout direction as a trait, so that it lays out right to left in a
// right-to-left environment.
View representedView(std::shared_ptr<UIKit::UIView> view, LayoutDirection direction,
                     std::shared_ptr<UIKit::UIViewController> controller = nullptr);

// Returns the representable's storage, making the coordinator and then the controller or view with
// `make` at the first evaluation, and calls `update` at every evaluation.
template <class Self, class Coordinator, class Made, class Make, class Update>
std::shared_ptr<Made> represent(const Self& self, Context& evaluation, Make make, Update update) {
    using Storage = RepresentableStorage<Coordinator, Made>;
    auto storage = evaluation.template stateObject<Storage>([] { return std::make_shared<Storage>(); });
    UIViewControllerRepresentableContext<Coordinator> context{storage->coordinator, evaluation.environment()};
    if (!storage->made) {
        if constexpr (!std::is_void_v<Coordinator>) {
            storage->coordinator = self.makeCoordinator();
            context.coordinator = storage->coordinator;
        }
        storage->made = make(context);
    }
    update(*storage->made, context);
    return storage->made;
}

}  // namespace detail

template <class Self, class Controller, class Coordinator = void>
class UIViewControllerRepresentable {
public:
    using Context = UIViewControllerRepresentableContext<Coordinator>;

    View body(DeclarativeUI::Context& evaluation) const {
        const Self& self = static_cast<const Self&>(*this);
        auto controller = detail::represent<Self, Coordinator, Controller>(
            self, evaluation, [&](const Context& c) { return self.makeUIViewController(c); },
            [&](Controller& made, const Context& c) { self.updateUIViewController(made, c); });
        return detail::representedView(controller->view(), evaluation.environment().layoutDirection, controller);
    }
};

template <class Self, class ViewType, class Coordinator = void>
class UIViewRepresentable {
public:
    using Context = UIViewRepresentableContext<Coordinator>;

    View body(DeclarativeUI::Context& evaluation) const {
        const Self& self = static_cast<const Self&>(*this);
        auto view = detail::represent<Self, Coordinator, ViewType>(
            self, evaluation, [&](const Context& c) { return self.makeUIView(c); },
            [&](ViewType& made, const Context& c) { self.updateUIView(made, c); });
        return detail::representedView(std::move(view), evaluation.environment().layoutDirection);
    }
};

}  // namespace DeclarativeUI
