/*
 * Places a tooltip bubble above or below an anchor and shifts it sideways to stay between the
 * screen's bounds. The layout is a feedback loop: observers store measured frames and sizes in
 * state, and the next pass of the body uses them to shift the bubble, aim its arrow and choose its
 * width. The anchor is the view itself unless a frame has been published from inside it under the
 * configured id. The horizontal placement is plain arithmetic on numbers, apart from any view.
 */
#include "VurizUI/Tooltip/TooltipModifier.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIWindow.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/Modifiers/GeometryObservers.h"
#include "VurizUI/Tooltip/TooltipAnchor.h"
#include "VurizUI/Tooltip/TooltipShape.h"
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// A tail closer than this to a side becomes a corner tail, whose tip lies this far inside the side.
constexpr double tooltipCornerDistance = 38;
constexpr double tooltipCornerTipInset = 3.5;

// The bubble's and its content's sizes travel under keys of their own, so that neither observer sees
// the other's report (nor one made inside the caller's content).
template <int Which>
struct TooltipSizeKey {
    using Value = std::optional<CGSize>;
    static Value defaultValue() { return std::nullopt; }
    // The first size reported wins; once there is a value, later ones are not even computed.
    static void reduce(Value& value, const std::function<Value()>& next) {
        if (!value) value = next();
    }
};

// Reports the view's size with a 1-point tolerance, as the kit's size observer does.
template <int Which>
struct TooltipSizeObserver {
    std::function<void(CGSize)> onChange;
    View body(const View& content, Context& context) const {
        // Kept in state so that one reporter serves successive passes; a fresh one each time would
        // have no earlier size to compare with.
        const auto reporter = context.state(std::make_shared<SizeChangeReporter>()).get();
        return content
            .background(GeometryReader([](const GeometryProxy& proxy) {
                return View(Color::clear())
                    .template preference<TooltipSizeKey<Which>>(std::optional<CGSize>(proxy.size()));
            }))
            .template onPreferenceChange<TooltipSizeKey<Which>>(
                [reporter, onChange = onChange](const std::optional<CGSize>& size) {
                    if (size) reporter->report(*size, 1, onChange);
                });
    }
};

// Distinct numbers make distinct key types; two equal ones would let one observer hear the other's
// sizes.
constexpr int tooltipContentSize = 0;
constexpr int tooltipBubbleSize = 1;
constexpr int tooltipContentIdealSize = 2;

}  // namespace

// Returns how far the bubble moves from being centred on a, and where the arrow stands from the
// bubble's left edge. For a = 200, w = 100 and limits 8 and 392, the centred left edge of 150 fits
// and the tail of 50 is far from both corners, so the shift is 0 and the arrow is at 50. A bubble
// wider than the space is pinned to minimumX and runs over on the other side.
TooltipHorizontalPlacement tooltipHorizontalPlacement(double a, double w, double minimumX, double maximumX) {
    // Written as a negation so that a NaN width is caught too, which w <= 0 would let through.
    if (!(w > 0)) return {0, 0};
    const double maxLeft = std::max(minimumX, maximumX - w);
    const double centred = a - w / 2;
    double left = std::min(maxLeft, std::max(minimumX, centred));
    const double tail = a - left;
    // Near a corner the bubble is moved until the tip lies just inside its side, then held to the
    // limits again. For a = 380, w = 100 and limits 8 and 392, the left edge is first 292 and the
    // tail 88, more than 62; the edge becomes 283.5, the shift -46.5 and the arrow 96.5. A bubble
    // narrower than 76 can meet both conditions, and then the left corner wins.
    if (tail < tooltipCornerDistance) {
        left = std::min(maxLeft, std::max(minimumX, a - tooltipCornerTipInset));
    } else if (tail > w - tooltipCornerDistance) {
        left = std::min(maxLeft, std::max(minimumX, a + tooltipCornerTipInset - w));
    }
    const double shift = left - centred;
    return {shift, w / 2 - shift};
}

TooltipScreenBounds tooltipScreenBounds(double screenPadding) {
    // The key window gives the width and the safe area. Without one, the full screen width is used
    // with no insets but the padding.
    if (const auto window = UIApplicationExt::currentKeyWindow()) {
        const UIKit::UIEdgeInsets insets = window->safeAreaInsets();
        return {insets.left + screenPadding, window->bounds().width() - insets.right - screenPadding};
    }
    return {screenPadding, UIKit::UIScreen::main().bounds().width() - screenPadding};
}

View tooltipInternal::tooltipBody(const View& content, Context& context, const TooltipConfiguration& c) {
    auto selfFrame = context.state(CGRect{});
    auto hoistedAnchorFrame = context.state(std::optional<CGRect>());
    auto tooltipSize = context.state(CGSize{});
    auto contentMinHeight = context.state(0.0);
    auto contentIdealWidth = context.state(std::optional<double>());
    const LayoutDirection layoutDirection = context.environment().layoutDirection;

    const TooltipScreenBounds bounds = tooltipScreenBounds(c.screenPadding);
    // Until an anchor has reported its frame, the view's own frame stands in for it.
    const CGRect anchorFrame = hoistedAnchorFrame.get().value_or(selfFrame.get());
    const double w = tooltipSize.get().width;
    const TooltipHorizontalPlacement horizontal =
        tooltipHorizontalPlacement(anchorFrame.midX(), w, bounds.minimumX, bounds.maximumX);
    // An infinite width would pass the placement's own test for w > 0, so it is stopped here
    // before it reaches the offset and the arrow.
    const double arrowCenterX = std::isfinite(w) && w > 0 ? horizontal.arrowCenterX : 0;
    const double shift = std::isfinite(w) && w > 0 ? horizontal.horizontalShift : 0;

    double baseX = 0;
    double offsetY = 0;
    // The overlay is aligned to the view and not to the anchor inside it, so the difference is
    // added here: between the middles across, and between the edges the overlay is aligned to, the
    // top for below and the bottom for above.
    if (const auto& hoisted = hoistedAnchorFrame.get()) {
        baseX = hoisted->midX() - selfFrame.get().midX();
        offsetY = c.placement == TooltipPlacement::below ? hoisted->minY() - selfFrame.get().minY()
                                                         : hoisted->maxY() - selfFrame.get().maxY();
    }

    // Covers the anchor and the gap, and stands on the anchor's side of the bubble. With an anchor
    // 44 high and a spacing of 8, a bubble below starts 52 under the anchor's top edge.
    View spacer = Spacer(0).frame(std::nullopt, anchorFrame.height() + c.spacing);
    std::vector<View> stack;
    if (c.placement == TooltipPlacement::below) stack.push_back(spacer);
    if (c.bubbleContent) {
        // The content's widest allowed size: the bounds less the bubble's side padding, never negative.
        const double maxContentWidth =
            std::max(0.0, bounds.maximumX - bounds.minimumX - c.contentPadding.leading - c.contentPadding.trailing);
        // The bubble is fixed at its ideal size, so the content is given its width explicitly: its own
        // ideal width (measured on a hidden copy) up to the widest allowed, at which a long text wraps.
        const auto makeContent = *c.bubbleContent;
        const TextAlignment alignment = TooltipShape::textAlignment(arrowCenterX, w, layoutDirection);
        // This copy exists to be measured: it sits in a background of zero size, so it adds
        // nothing to the layout, and it is kept from taps and from accessibility.
        View idealCopy = makeContent()
                             .multilineTextAlignment(alignment)
                             .fixedSize()
                             .modifier(TooltipSizeObserver<tooltipContentIdealSize>{
                                 [contentIdealWidth](CGSize size) { contentIdealWidth.set(size.width); }})
                             .hidden()
                             .allowsHitTesting(false)
                             .accessibilityHidden(true);
        // Empty until the hidden copy has reported. With 358 allowed, an ideal width of 120 stays
        // 120, while one of 500 is cut to 358 and the text wraps.
        std::optional<CGFloat> contentWidth;
        if (contentIdealWidth.get()) contentWidth = std::min(*contentIdealWidth.get(), maxContentWidth);
        // The size observer sits inside the minHeight frame and so reads the content's own height.
        // Outside it, the observer would read back the minimum it had set, and the height could
        // not shrink again.
        View bubbleContent =
            makeContent()
                .multilineTextAlignment(alignment)
                .modifier(TooltipSizeObserver<tooltipContentSize>{
                    [contentMinHeight](CGSize size) { contentMinHeight.set(size.height); }})
                .frame(FlexibleFrame{.minHeight = contentMinHeight.get(), .alignment = Alignment::center()})
                .frame(FlexibleFrame{.maxWidth = maxContentWidth, .alignment = Alignment::center()})
                .frame(contentWidth, std::nullopt)
                .background(ZStack(Alignment::topLeading(), {idealCopy}).frame(0, 0, Alignment::topLeading()),
                            Alignment::topLeading());
        View bubble = View(TooltipView(arrowCenterX, c.placement, c.contentPadding, c.style, [&bubbleContent] {
                          return bubbleContent;
                      })).fixedSize();
        // A size of zero means the bubble has not been measured yet. It stays transparent for that
        // pass, so it does not flash in an unshifted place, but it is still laid out, since the
        // measuring depends on that.
        bubble =
            bubble
                .modifier(TooltipSizeObserver<tooltipBubbleSize>{[tooltipSize](CGSize size) { tooltipSize.set(size); }})
                .opacity(tooltipSize.get().width == 0 && tooltipSize.get().height == 0 ? 0 : 1);
        bubble = ViewExt::automationStateMarker(bubble, c.accessibilityIdentifier);
        const std::function<void()> onTap = c.onTooltipTap;
        bubble = bubble.contentShape(Rectangle()).onTapGesture([onTap] {
            if (onTap) onTap();
        });
        // The bubble grows out of the edge that faces the anchor.
        const UnitPoint growFrom = c.placement == TooltipPlacement::below ? UnitPoint::top() : UnitPoint::bottom();
        stack.push_back(bubble.transition(Transition::opacity().combined(Transition::scaleBy(0.001, growFrom))));
    }
    if (c.placement == TooltipPlacement::above) stack.push_back(spacer);

    const bool isPresent = c.bubbleContent.has_value();
    const std::optional<Animation> animation =
        c.animated ? std::optional(Animation::spring(0.3, 0.8, 0)) : std::nullopt;
    // The animation is tied to the bubble's presence, so a shift that follows from a later
    // measurement is not animated by it. The stack is built without a bubble too, which leaves a
    // place for the removal transition to run.
    View overlay = VStack({.alignment = HorizontalAlignment::center, .spacing = 0}, std::move(stack))
                       .offset(baseX + shift, offsetY)
                       .animation(animation, isPresent);

    const std::optional<std::string> anchorId = c.anchor;
    View measured = ViewExt::onGeometryChanged(content, CoordinateSpace::global(), 1,
                                               [selfFrame](const GeometryInfo& info) { selfFrame.set(info.frame); });
    return measured
        .onPreferenceChange<TooltipAnchorPreferenceKey>(
            [anchorId, hoistedAnchorFrame](const TooltipAnchorPreferenceKey::Value& anchors) {
                // Starts empty for each report, so when the anchor goes away the tooltip returns
                // to the view's own frame.
                std::optional<CGRect> found;
                if (anchorId) {
                    if (auto it = anchors.find(*anchorId); it != anchors.end()) found = it->second.frame;
                }
                hoistedAnchorFrame.set(found);
            })
        .overlay(overlay, c.placement == TooltipPlacement::below ? Alignment::top() : Alignment::bottom());
}

// Passes a yes-or-no presentation on to the form that takes an optional item: an empty struct
// stands for the item while isPresented is true. content is called without a check, so it must not
// be empty.
View ViewExt::tooltip(const View& view, bool isPresented, std::optional<std::string> anchor, TooltipPlacement placement,
                      bool animated, TooltipStyle style, double spacing, double screenPadding,
                      EdgeInsets contentPadding, std::function<void()> onTooltipTap,
                      std::optional<std::string> accessibilityIdentifier, std::function<View()> content) {
    struct TooltipUnit {};
    return tooltip<TooltipUnit>(view, isPresented ? std::optional(TooltipUnit{}) : std::nullopt, std::move(anchor),
                                placement, animated, std::move(style), spacing, screenPadding, contentPadding,
                                std::move(onTooltipTap), std::move(accessibilityIdentifier),
                                [content](const TooltipUnit&) { return content(); });
}

}  // namespace VurizUI
