/*
 * Pads a view so that safe area and padding together reach at least a minimum at the chosen edges.
 * A clear background reader measures the safe area and width and stores them in state, and the
 * next pass turns them into padding. Until the first measurement arrives the padding is zero.
 */
#include "VurizUI/Design/VurizDesign.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Modifiers/GeometryObservers.h"
#include "VurizUI/Sheets/SheetFitToContent.h"

namespace VurizUI {

using namespace DeclarativeUI;

// Only the shortfall is added: with a minimum of 16, a safe area of 10 gives 6 and one of 34 gives
// 0. Leading and trailing are never padded.
EdgeInsets MinimumIncludingSafeAreaPadding::padding(const std::optional<Measurement>& measurement) const {
    EdgeInsets result;
    if (!measurement) return result;
    if (edges.contains(EdgeSet::top())) result.top = std::max(minimum - measurement->safeArea.top, CGFloat(0));
    if (edges.contains(EdgeSet::bottom())) result.bottom = std::max(minimum - measurement->safeArea.bottom, CGFloat(0));
    return result;
}

MinimumIncludingSafeAreaPadding::Measurement MinimumIncludingSafeAreaPadding::update(
    const std::optional<Measurement>& previous, const EdgeInsets& safeArea, CGFloat width, bool isSizedToFitSheet) {
    CGFloat top = safeArea.top;
    CGFloat bottom = safeArea.bottom;
    // In a sheet sized to its content, the largest insets seen at this width are kept. A bottom
    // inset that goes from 34 to 0 at width 390 still counts as 34, so the padding doesn't grow. A
    // width change of a point or more starts afresh.
    if (isSizedToFitSheet && previous && std::abs(previous->width - width) < 1) {
        top = std::max(top, previous->safeArea.top);
        bottom = std::max(bottom, previous->safeArea.bottom);
    }
    return {EdgeInsets{top, safeArea.leading, bottom, safeArea.trailing}, width};
}

View MinimumIncludingSafeAreaPadding::body(View content, Context& context) const {
    State<std::optional<Measurement>> measurement = context.state(std::optional<Measurement>());
    const bool isSizedToFitSheet = context.environment().get<IsSizedToFitSheetKey>();
    const EdgeInsets amount = padding(measurement.get());
    // The reader itself reaches into the safe area, so that it sees the margins above and below.
    View reader = ViewExt::onGeometryChanged(View(Color::clear()), CoordinateSpace::local(), 1,
                                             [measurement, isSizedToFitSheet](const GeometryInfo& info) mutable {
                                                 measurement.set(update(measurement.get(), info.safeAreaInsets,
                                                                        info.frame.size.width, isSizedToFitSheet));
                                             })
                      .ignoresSafeArea(SafeAreaRegions::all(), EdgeSet::vertical());
    return content.padding(EdgeSet::top(), amount.top).padding(EdgeSet::bottom(), amount.bottom).background(reader);
}

namespace ViewExt {

View minimumIncludingSafeAreaPadding(const View& view, EdgeSet edges, CGFloat minimum) {
    return view.modifier(MinimumIncludingSafeAreaPadding(edges, minimum));
}

}  // namespace ViewExt

}  // namespace VurizUI
