#include "DeclarativeUI/UIViewControllerRepresentable.h"

#include "DeclarativeUI/Views.h"

namespace DeclarativeUI::detail {

View representedView(std::shared_ptr<UIKit::UIView> view) {
    return GeometryReader([view](const GeometryProxy& proxy) {
        view->setFrame(proxy.frame(CoordinateSpace::global()));
        return EmptyView();
    });
}

}  // namespace DeclarativeUI::detail
