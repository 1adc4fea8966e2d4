/*
 * Provides layouts and wrappers that limit, equalize or scale the size of their content. The two
 * custom layouts measure children in sizeThatFits and place them later; the equal-height stack
 * passes its measurements on through the cache, so sizing has to come first. Fractional frames
 * depend on a measured length: the reader stores it in state, and the content closure is called
 * with that value. The functions at the end wrap a view in these types.
 */
#include "VurizUI/Layouts/SizingLayouts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Modifiers/GeometryObservers.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

constexpr CGFloat kUnboundedLength = std::numeric_limits<CGFloat>::infinity();

struct DeviceWidthRestrictionModifier {
    CGFloat regularMaxWidth;

    View body(const View& content, Context& context) const {
        // Outside the regular size class the maximum is infinite, so the frame can fill the width
        // on offer.
        const bool regular = context.environment().horizontalSizeClass == UserInterfaceSizeClass::regular;
        return content.frame(
            FlexibleFrame{.maxWidth = regular ? regularMaxWidth : kUnboundedLength, .alignment = Alignment::center()});
    }
};

}  // namespace

CGSize CapWidthLayout::sizeThatFits(const ProposedViewSize& proposal, LayoutSubviews subviews, std::any&) const {
    if (subviews.empty()) return {0, 0};
    const LayoutSubview& child = subviews.front();
    CGFloat width = std::min(maxWidth, proposal.width.value_or(kUnboundedLength));
    // The first pass finds the width the child wants, the second its height at the final width.
    // With a cap of 300 and 400 proposed, a child answering 212.4 gets 213 and is measured again
    // at 213.
    const CGSize first = child.sizeThatFits({width, proposal.height});
    // Rounding up keeps the child from getting less than it asked for; the minimum stops that
    // rounding from passing the cap.
    width = std::min(width, std::ceil(first.width));
    const CGSize second = child.sizeThatFits({width, proposal.height});
    return {width, second.height};
}

void CapWidthLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize&, LayoutSubviews subviews,
                                   std::any&) const {
    if (subviews.empty()) return;
    subviews.front().place(bounds.origin, UnitPoint::topLeading(),
                           {std::min(maxWidth, bounds.width()), bounds.height()});
}

std::any EqualHeightHStackLayout::makeCache(LayoutSubviews) const { return CacheData{}; }

CGSize EqualHeightHStackLayout::sizeThatFits(const ProposedViewSize&, LayoutSubviews subviews, std::any& cache) const {
    if (subviews.empty()) return {0, 0};
    CacheData data;
    CGFloat totalWidth = 0;
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        const CGFloat ideal = subviews[i].sizeThatFits(ProposedViewSize::unspecified()).width;
        // The cap applies to children with a wider ideal: with a cap of 120, ideals of 80 and 200
        // become 80 and 120. The height is then left open, so a capped child can answer with a
        // taller size.
        const CGFloat width = maxChildWidth && *maxChildWidth < ideal ? *maxChildWidth : ideal;
        const CGSize size = subviews[i].sizeThatFits({width, std::nullopt});
        data.sizes.push_back(size);
        data.maxHeight = std::max(data.maxHeight, size.height);
        totalWidth += size.width;
        // Spacing goes between children, so none follows the last one.
        if (i + 1 < subviews.size()) totalWidth += spacing;
    }
    // Read before data is moved into the cache.
    const CGFloat maxHeight = data.maxHeight;
    cache = std::move(data);
    return {totalWidth, maxHeight};
}

void EqualHeightHStackLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize&, LayoutSubviews subviews,
                                            std::any& cache) const {
    const auto* data = std::any_cast<CacheData>(&cache);
    // The pointer form of any_cast gives null for another type. Nothing is placed until
    // sizeThatFits has stored sizes.
    if (subviews.empty() || !data || data->sizes.empty()) return;
    CGFloat x = bounds.minX();
    // The row is centred vertically and its children are offered the tallest height: a middle of
    // 50 and a height of 40 start the row at 30.
    const CGFloat y = bounds.midY() - data->maxHeight / 2;
    for (std::size_t i = 0; i < subviews.size() && i < data->sizes.size(); ++i) {
        const CGFloat width = data->sizes[i].width;
        subviews[i].place({x, y}, UnitPoint::topLeading(), {width, data->maxHeight});
        x += spacing + width;
    }
}

View SingleAxisGeometryReader::body(Context& context) const {
    // The length starts at 0, so the content is first built with 0 and gets the real value after a
    // measurement.
    const State<CGFloat> size = context.state(CGFloat(0));
    FlexibleFrame frame{.alignment = alignment};
    // The frame stretches along the chosen axis alone, so the measured length there reflects the
    // space on offer while the other axis still follows the content.
    if (axis == Axis::horizontal) {
        frame.maxWidth = kUnboundedLength;
    } else {
        frame.maxHeight = kUnboundedLength;
    }
    return ViewExt::onSizeChange(content(size.get()).frame(frame), 1, [size, axis = axis](CGSize measured) {
        size.set(axis == Axis::vertical ? measured.height : measured.width);
    });
}

View FractionalFrameView::body() const {
    if (!widthFraction && !heightFraction) return content();
    // With both fractions a GeometryReader fits, since both axes are meant to fill. With one, the
    // single-axis reader leaves the other dimension to the content: 0.5 of a measured width of 320
    // gives 160.
    if (widthFraction && heightFraction) {
        return GeometryReader([content = content, w = *widthFraction, h = *heightFraction](const GeometryProxy& proxy) {
                   return content().frame(w * proxy.size().width, h * proxy.size().height);
               })
            .frame(FlexibleFrame{.maxWidth = kUnboundedLength, .maxHeight = kUnboundedLength, .alignment = alignment});
    }
    if (widthFraction) {
        return SingleAxisGeometryReader(Axis::horizontal, alignment,
                                        [content = content, w = *widthFraction](CGFloat length) {
                                            return content().frame(length * w, std::nullopt);
                                        });
    }
    return SingleAxisGeometryReader(
        Axis::vertical, alignment,
        [content = content, h = *heightFraction](CGFloat length) { return content().frame(std::nullopt, length * h); });
}

namespace ViewExt {

View capWidth(const View& view, CGFloat maxWidth) {
    return CustomLayout(std::make_shared<CapWidthLayout>(maxWidth), {view});
}

View fractionalFrame(const View& view, std::optional<CGFloat> width, std::optional<CGFloat> height,
                     Alignment alignment) {
    // The view is captured by value, so the closure can return it whenever the frame is rebuilt.
    return FractionalFrameView(width, height, alignment, [view] { return view; });
}

View restrictToDeviceWidth(const View& view, CGFloat regularMaxWidth) {
    return view.modifier(DeviceWidthRestrictionModifier{regularMaxWidth});
}

}  // namespace ViewExt

}  // namespace VurizUI
