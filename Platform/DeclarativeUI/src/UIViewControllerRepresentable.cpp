#include "DeclarativeUI/UIViewControllerRepresentable.h"

#include "DeclarativeUI/Views.h"

namespace DeclarativeUI::detail {

View representedController(std::shared_ptr<UIKit::UIViewController> controller) {
    return GeometryReader([controller](const GeometryProxy& proxy) {
        controller->view()->setFrame(proxy.frame(CoordinateSpace::global()));
        return EmptyView();
    });
}

}  // namespace DeclarativeUI::detail
