// HorizontalPagingView: the kit's horizontal carousel. It shows one element view per element side by
// side, lets the user swipe until one element rests in the centre, and keeps a two-way binding to the
// index of the centred element: a swipe writes it, and a change by the owner scrolls the view.
//
// The view is a UIKit collection view with a group-paging-centred compositional layout behind a
// representable; every element is a group of its own of `elementSize` (the whole space given to the
// view when absent), `spacing` apart. `contentMode` decides what a change of the size or the spacing
// does: `lazy` installs the new layout and leaves the offset where it is; `allItems` also re-centres
// the bound element at once and keeps the binding unchanged for 0.3 s. Main-thread only.
//   State<int> page = ctx.state(0);
//   HorizontalPagingView<Lesson>(lessons, CGSize{280, 160}, 12, HorizontalPagingContentMode::lazy,
//       page.binding(), [](const Lesson& l, int) { return LessonCard{l}; })
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// What a change of the element size or the spacing does to a paging view.
enum class HorizontalPagingContentMode {
    lazy,      // the new layout only
    allItems,  // the new layout, the bound element re-centred at once, the binding held for 0.3 s
};

// The elements of a paging view without their type: how many there are and the view of each.
struct PagingElements {
    std::size_t count = 0;
    // Builds the view of the element at an index below `count`.
    std::function<DeclarativeUI::View(std::size_t index)> makeView;
};

namespace detail {
// Returns the body of a paging view over type-erased elements.
DeclarativeUI::View horizontalPagingBody(PagingElements elements, std::optional<DeclarativeUI::CGSize> elementSize,
                                         DeclarativeUI::CGFloat spacing, HorizontalPagingContentMode contentMode,
                                         DeclarativeUI::Binding<int> centeredIndex);
}  // namespace detail

template <class Element>
struct HorizontalPagingView {
    using ContentMode = HorizontalPagingContentMode;
    using CreateElementView = std::function<DeclarativeUI::View(const Element&, int)>;

    std::vector<Element> elements;
    std::optional<DeclarativeUI::CGSize> elementSize;
    DeclarativeUI::CGFloat spacing = 0;
    ContentMode contentMode = ContentMode::lazy;
    CreateElementView createElementView;
    DeclarativeUI::Binding<int> centeredIndex;

    // Stores the arguments unchanged; `createElementView` gets an element and its index.
    HorizontalPagingView(std::vector<Element> elements, std::optional<DeclarativeUI::CGSize> elementSize,
                         DeclarativeUI::CGFloat spacing, ContentMode contentMode,
                         DeclarativeUI::Binding<int> centeredIndex, CreateElementView createElementView)
        : elements(std::move(elements)),
          elementSize(elementSize),
          spacing(spacing),
          contentMode(contentMode),
          createElementView(std::move(createElementView)),
          centeredIndex(std::move(centeredIndex)) {}

    DeclarativeUI::View body() const {
        auto shared = std::make_shared<const std::vector<Element>>(elements);
        PagingElements erased{shared->size(), [shared, create = createElementView](std::size_t index) {
                                  return create((*shared)[index], static_cast<int>(index));
                              }};
        return detail::horizontalPagingBody(std::move(erased), elementSize, spacing, contentMode, centeredIndex);
    }
};

}  // namespace VurizUI
