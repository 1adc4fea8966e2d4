// UIViewControllerRepresentable: a declarative view that shows a UIKit view controller.
//
// A representable is a component type that derives from `UIViewControllerRepresentable<Self,
// Controller, Coordinator>` and provides three members:
//   std::shared_ptr<Coordinator> makeCoordinator() const;
//   std::shared_ptr<Controller> makeUIViewController(const Context& context) const;
//   void updateUIViewController(Controller& controller, const Context& context) const;
// The first evaluation of the representable at a place in the tree makes the coordinator, then the
// controller; every evaluation (the first included) then calls `updateUIViewController` with the
// representable's current values. Coordinator and controller live as long as the representable
// stays at its place (they are its view state). The representable takes all the space it is offered;
// at each layout its controller's view gets that size (and lays out at the end of the main queue's
// turn). Main-thread only.
//   struct Wrapper : UIViewControllerRepresentable<Wrapper, UIKit::UICollectionViewController, Coordinator> {
//       int count;
//       std::shared_ptr<Coordinator> makeCoordinator() const;
//       ...
//   };
//   View v = Wrapper{.count = 3};
#pragma once

#include <memory>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIViewController.h"

namespace DeclarativeUI {

// What a representable's make and update calls get: its coordinator and the environment.
template <class Coordinator>
struct UIViewControllerRepresentableContext {
    std::shared_ptr<Coordinator> coordinator;
    EnvironmentValues environment;
};

namespace detail {

// The view state of one representable: its coordinator and controller.
template <class Coordinator, class Controller>
struct RepresentableStorage final : ObservableObject {
    std::shared_ptr<Coordinator> coordinator;
    std::shared_ptr<Controller> controller;
};

// Returns the view that gives `controller`'s view the size offered to it.
View representedController(std::shared_ptr<UIKit::UIViewController> controller);

}  // namespace detail

template <class Self, class Controller, class Coordinator>
class UIViewControllerRepresentable {
public:
    using Context = UIViewControllerRepresentableContext<Coordinator>;

    View body(DeclarativeUI::Context& evaluation) const {
        const Self& self = static_cast<const Self&>(*this);
        using Storage = detail::RepresentableStorage<Coordinator, Controller>;
        auto storage = evaluation.template stateObject<Storage>([] { return std::make_shared<Storage>(); });
        Context context{storage->coordinator, evaluation.environment()};
        if (!storage->controller) {
            storage->coordinator = self.makeCoordinator();
            context.coordinator = storage->coordinator;
            storage->controller = self.makeUIViewController(context);
        }
        self.updateUIViewController(*storage->controller, context);
        return detail::representedController(storage->controller);
    }
};

}  // namespace DeclarativeUI
