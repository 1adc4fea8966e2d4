/*
 * Publishes a view's global frame under an anchor id as a preference, which a tooltip attached
 * further up the tree can look up. A clear background does the measuring, so the content's own
 * layout does not change; without an id it reports nothing.
 */
#include "VurizUI/Tooltip/TooltipAnchor.h"

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Preference.h"
#include "DeclarativeUI/Views.h"

namespace VurizUI {

DeclarativeUI::View TooltipAnchorModifier::body(DeclarativeUI::View content, DeclarativeUI::Context& context) const {
    using namespace DeclarativeUI;
    const int generation = context.environment().get<TooltipAnchorGenerationKey>();
    const std::optional<std::string> anchor = id;
    return content.background(GeometryReader([anchor, generation](const GeometryProxy& proxy) {
        View clear = View(Color::clear());
        if (!anchor) return clear;
        return clear.preference<TooltipAnchorPreferenceKey>(
            {{*anchor, TooltipAnchorFrame{proxy.frame(CoordinateSpace::global()), generation}}});
    }));
}

DeclarativeUI::View ViewExt::tooltipAnchor(const DeclarativeUI::View& view, std::optional<std::string> id) {
    return view.modifier(TooltipAnchorModifier{std::move(id)});
}

}  // namespace VurizUI
