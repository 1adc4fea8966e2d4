/*
 * Builds the paging view's body around a CollectionViewWrapper, sized by elementSize when given
 * and otherwise by the space GeometryReader measures.
 */
#include "VurizUI/Paging/HorizontalPagingView.h"

#include "DeclarativeUI/Views.h"
#include "Paging/PagingCoordinator.h"

namespace VurizUI::detail {

using namespace DeclarativeUI;

View horizontalPagingBody(PagingElements elements, std::optional<CGSize> elementSize, CGFloat spacing,
                          HorizontalPagingContentMode contentMode, Binding<int> centeredIndex) {
    // Captures by value, because the GeometryReader closure can run after this function has
    // returned.
    auto wrapper = [=](CGSize size) {
        return View(CollectionViewWrapper{{}, elements, size, spacing, contentMode, centeredIndex});
    };
    if (elementSize) return ifElse(true, wrapper(*elementSize), EmptyView());
    return ifElse(false, EmptyView(),
                  GeometryReader([wrapper](const GeometryProxy& proxy) { return wrapper(proxy.size()); }));
}

}  // namespace VurizUI::detail
