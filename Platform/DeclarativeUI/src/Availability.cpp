/*
 * Tells whether the running system has reached a given version, and builds the glass and scroll
 * modifiers. The Glass methods return changed copies, so one base value can serve several
 * variants. The View methods pack their arguments into a modifier, while GlassEffectContainer puts
 * a node of its own around the content.
 */
#include "DeclarativeUI/Availability.h"

#include "DeclarativeUI/Shapes.h"
#include "Foundation/ProcessInfo.h"
#include "core/Nodes.h"

namespace DeclarativeUI {

// The patch number is passed as 0, so 26.1.3 satisfies isAvailable(26, 1) and 26.0.9 does not.
bool isAvailable(int major, int minor) {
    return Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(major, minor, 0);
}

Glass Glass::tint(std::optional<Color> color) const {
    Glass g = *this;
    g.tintColor = color;
    return g;
}

Glass Glass::interactive(bool enabled) const {
    Glass g = *this;
    g.isInteractive = enabled;
    return g;
}

View View::glassEffect(const Glass& glass, const Shape& shape) const {
    // The modifier outlives this call, so it is given shape.share() and not the reference.
    return modified(std::make_shared<const GlassEffectModifier>(glass, shape.share()));
}
View View::glassEffectID(std::string id, NamespaceID ns) const {
    return modified(std::make_shared<const GlassEffectIDModifier>(std::move(id), ns));
}
View View::scrollClipDisabled(bool disabled) const {
    return modified(std::make_shared<const ScrollClipDisabledModifier>(disabled));
}
View View::scrollBounceBehavior(ScrollBounceBehavior behavior, FixedAxes axes) const {
    return modified(std::make_shared<const ScrollBounceBehaviorModifier>(behavior, axes));
}
View View::scrollEdgeEffectHidden(bool hidden, EdgeSet edges) const {
    return modified(std::make_shared<const ScrollEdgeEffectHiddenModifier>(hidden, edges));
}

namespace {
class GlassEffectContainerNode final : public detail::WrapperNode {
public:
    GlassEffectContainerNode(std::optional<CGFloat> spacing, View content)
        : WrapperNode("GlassEffectContainer", {{"0", std::move(content)}}), spacing(spacing) {
        // An inherited member cannot be set in the initializer list, so it is assigned once the
        // base is built.
        transparent = false;
    }
    std::optional<CGFloat> spacing;
};
}  // namespace

View GlassEffectContainer(std::optional<CGFloat> spacing, View content) {
    return View(std::make_shared<GlassEffectContainerNode>(spacing, std::move(content)));
}

}  // namespace DeclarativeUI
