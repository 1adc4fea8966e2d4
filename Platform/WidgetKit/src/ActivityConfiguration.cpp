// Live-activity configurations: the Dynamic Island description and the banner modifiers.
#include "WidgetKit/ActivityConfiguration.h"

#include <algorithm>

#include "DeclarativeUI/Views.h"

namespace WidgetKit {

using namespace DeclarativeUI;

namespace {
// Builds live-activity presentations as plain values: two functions attach banner colours to a
// view as modifiers, and a DynamicIsland keeps the views for its modes together with margins, URL
// and tint. Its setters change a copy and return it, so a caller has to keep the result.
// expandedContent finally joins the stored regions and the expanded margins into one view.
constexpr Foundation::RawValueEntry<ActivityPresentation> kPresentations[] = {
    {ActivityPresentation::lockScreen, "lockScreen"},
    {ActivityPresentation::expanded, "expanded"},
    {ActivityPresentation::compact, "compact"},
    {ActivityPresentation::compactLeading, "compactLeading"},
    {ActivityPresentation::compactTrailing, "compactTrailing"},
    {ActivityPresentation::minimal, "minimal"},
};
}  // namespace

// The argument's value is ignored; its type alone selects this overload.
std::span<const Foundation::RawValueEntry<ActivityPresentation>> rawValueTable(ActivityPresentation) {
    return kPresentations;
}

View activityBackgroundTint(const View& view, std::optional<Color> color) {
    return view.modified(std::make_shared<const ActivityBackgroundTintModifier>(color));
}

View activitySystemActionForegroundColor(const View& view, std::optional<Color> color) {
    return view.modified(std::make_shared<const ActivitySystemActionForegroundColorModifier>(color));
}

DynamicIsland::DynamicIsland(std::vector<DynamicIslandExpandedRegion> expanded, View compactLeading,
                             View compactTrailing, View minimal)
    : expanded_(std::move(expanded)),
      compactLeading_(std::move(compactLeading)),
      compactTrailing_(std::move(compactTrailing)),
      minimal_(std::move(minimal)) {}

std::vector<DynamicIslandExpandedRegion> DynamicIsland::expandedRegions(
    DynamicIslandExpandedRegionPosition position) const {
    std::vector<DynamicIslandExpandedRegion> regions;
    // Copies in stored order, so regions sharing a position keep their relative order; a position
    // without regions gives an empty list.
    std::copy_if(expanded_.begin(), expanded_.end(), std::back_inserter(regions),
                 [position](const DynamicIslandExpandedRegion& r) { return r.position == position; });
    return regions;
}

// None means that no margins were set for the mode, which callers can tell apart from margins set
// to 0.
std::optional<EdgeInsets> DynamicIsland::contentMargins(DynamicIslandMode mode) const {
    for (const auto& [m, insets] : margins_) {
        if (m == mode) return insets;
    }
    return std::nullopt;
}

// Starts from the insets already set for the mode, so calls add up: for expanded, top 10 followed
// by leading 4 gives top 10, leading 4 and the system margin on the other two edges. Modes other
// than expanded start from 0.
DynamicIsland DynamicIsland::contentMargins(EdgeSet edges, CGFloat length, DynamicIslandMode mode) const {
    DynamicIsland copy = *this;
    const CGFloat system = mode == DynamicIslandMode::expanded ? systemExpandedContentMargin : 0;
    EdgeInsets insets = contentMargins(mode).value_or(EdgeInsets{system, system, system, system});
    if (edges.contains(EdgeSet::top())) insets.top = length;
    if (edges.contains(EdgeSet::leading())) insets.leading = length;
    if (edges.contains(EdgeSet::bottom())) insets.bottom = length;
    if (edges.contains(EdgeSet::trailing())) insets.trailing = length;
    // Removing the old pair keeps at most one per mode. The lookup returns the first match, so a
    // pair left behind would hide the new one.
    std::erase_if(copy.margins_, [mode](const auto& entry) { return entry.first == mode; });
    copy.margins_.emplace_back(mode, insets);
    return copy;
}

DynamicIsland DynamicIsland::widgetURL(std::optional<std::string> url) const {
    DynamicIsland copy = *this;
    copy.widgetURL_ = std::move(url);
    return copy;
}

DynamicIsland DynamicIsland::keylineTint(std::optional<Color> color) const {
    DynamicIsland copy = *this;
    copy.keylineTint_ = color;
    return copy;
}

// Lays leading, centre and trailing regions in one top-aligned row and stacks each bottom region
// below it as a row of its own.
View DynamicIsland::expandedContent() const {
    const auto regionViews = [this](DynamicIslandExpandedRegionPosition position) {
        std::vector<View> views;
        for (const auto& region : expandedRegions(position))
            views.push_back(region.content.layoutPriority(region.priority));
        return views;
    };
    std::vector<View> top;
    for (View& v : regionViews(DynamicIslandExpandedRegionPosition::leading)) top.push_back(std::move(v));
    std::vector<View> center = regionViews(DynamicIslandExpandedRegionPosition::center);
    if (center.empty()) {
        // Without a centre region, the spacer takes up the free width and keeps the trailing views
        // at the far edge.
        top.push_back(Spacer(0));
    } else {
        for (View& v : center) top.push_back(v.frame(FlexibleFrame{.maxWidth = CGFloat(INFINITY)}));
    }
    for (View& v : regionViews(DynamicIslandExpandedRegionPosition::trailing)) top.push_back(std::move(v));

    // The top row is present even when only bottom regions exist.
    std::vector<View> rows{HStack({.alignment = VerticalAlignment::top, .spacing = 0}, std::move(top))};
    for (View& v : regionViews(DynamicIslandExpandedRegionPosition::bottom)) rows.push_back(std::move(v));
    const EdgeInsets margins = contentMargins(DynamicIslandMode::expanded)
                                   .value_or(EdgeInsets{systemExpandedContentMargin, systemExpandedContentMargin,
                                                        systemExpandedContentMargin, systemExpandedContentMargin});
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0}, std::move(rows)).padding(margins);
}

}  // namespace WidgetKit
