/*
 * Grows or shrinks a view from a starting scale to full size when it appears, and offers a
 * shorthand for square frames.
 */
#include "VurizUI/Modifiers/ScaleIn.h"

#include "DeclarativeUI/Context.h"

namespace VurizUI::ViewExt {

using namespace DeclarativeUI;

namespace {

struct ScaleInModifier {
    CGFloat scale;
    Animation animation;

    View body(const View& content, Context& context) const {
        const State<bool> appeared = context.state(false);
        // Nothing sets the flag back, so a view that appears again with the same state stays at
        // full size.
        return content.scaleEffect(appeared.get() ? 1 : scale).onAppear([appeared, animation = animation] {
            withAnimation(animation, [&] { appeared.set(true); });
        });
    }
};

}  // namespace

View scaleIn(const View& view, CGFloat scale, const Animation& animation) {
    return view.modifier(ScaleInModifier{scale, animation});
}

View squareFrame(const View& view, CGFloat side) { return view.frame(side, side, Alignment::center()); }

}  // namespace VurizUI::ViewExt
