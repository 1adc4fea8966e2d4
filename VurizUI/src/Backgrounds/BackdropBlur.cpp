/*
 * Blurs the backdrop either evenly behind a view or progressively over it. For the progressive
 * form, ProgressiveBackdropBlurModifier lays an overlay on the content, made of a blurred backdrop
 * and a darkening gradient. Each is masked by a ramp from backdropBlurRamp that runs between the
 * start and end points of the chosen direction.
 */
#include "VurizUI/Backgrounds/BackdropBlur.h"

#include "DeclarativeUI/Backdrop.h"
#include "DeclarativeUI/Views.h"
#include "VurizUI/Modifiers/ConditionalModifiers.h"

namespace VurizUI {

using namespace DeclarativeUI;
using CoreGraphics::CGFloat;

View BackdropView() { return Backdrop(); }

// The direction is the way the effect grows: down starts clear at the top and is full at the
// bottom. backdropBlurEndPoint must return the opposite edge for each case, or the gradient would
// have no length.
UnitPoint backdropBlurStartPoint(BackdropBlurDirection direction) {
    switch (direction) {
        case BackdropBlurDirection::down:
            return UnitPoint::top();
        case BackdropBlurDirection::up:
            return UnitPoint::bottom();
        case BackdropBlurDirection::left:
            return UnitPoint::trailing();
        case BackdropBlurDirection::right:
            break;
    }
    return UnitPoint::leading();
}

UnitPoint backdropBlurEndPoint(BackdropBlurDirection direction) {
    switch (direction) {
        case BackdropBlurDirection::down:
            return UnitPoint::bottom();
        case BackdropBlurDirection::up:
            return UnitPoint::top();
        case BackdropBlurDirection::left:
            return UnitPoint::leading();
        case BackdropBlurDirection::right:
            break;
    }
    return UnitPoint::trailing();
}

// Only the alpha matters, as the result is used as a mask. It equals the share of the length
// covered: start 0.2 and length 0.5 put alpha 0, 0.3, 0.7 and 1 at 0.2, 0.35, 0.55 and 0.7.
Gradient backdropBlurRamp(CGFloat start, CGFloat length) {
    return Gradient(std::vector<Gradient::Stop>{{Color::clear(), start},
                                                {Color::black().opacity(0.3), start + 0.3 * length},
                                                {Color::black().opacity(0.7), start + 0.7 * length},
                                                {Color::black(), start + length}});
}

View ProgressiveBackdropBlurModifier::overlay() const {
    const UnitPoint start = backdropBlurStartPoint(direction), end = backdropBlurEndPoint(direction);
    // The mask comes after the blur, so the radius is the same throughout and only the visibility
    // of the blurred layer fades. The downward shift by blurExtension comes before the mask, so it
    // moves the blur but not the ramp.
    const View blurLayer = BackdropView()
                               .blur(radius, false)
                               .frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity})
                               .offset(0, direction == BackdropBlurDirection::down ? blurExtension : 0)
                               .mask(View(LinearGradient{backdropBlurRamp(offset, interpolation), start, end}));
    // Gradient and mask multiply. With a start offset of 0 and a length of 1, the midpoint has 0.4
    // from the gradient times 0.5 from the mask, an opacity of 0.2.
    const View darkeningLayer =
        View(LinearGradient{Gradient(std::vector<Gradient::Stop>{{Color::black().opacity(0), 0},
                                                                 {Color::black().opacity(0.8), 1}}),
                            start, end})
            .mask(View(LinearGradient{backdropBlurRamp(darkeningStartOffset, darkeningTransitionLength), start, end}));
    return ViewExt::applyIf(ZStack({blurLayer, darkeningLayer}), ignoresSafeArea,
                            [](View v) { return v.ignoresSafeArea(); });
}

View ProgressiveBackdropBlurModifier::body(const View& content) const { return content.overlay(overlay()); }

namespace ViewExt {

View backgroundBlur(const View& view, CGFloat radius, bool ignoresSafeArea) {
    const View blurred = BackdropView().blur(radius, false);
    return view.background(ignoresSafeArea ? blurred.ignoresSafeArea() : blurred);
}

View progressiveBackdropBlur(const View& view, CGFloat radius, CGFloat offset, CGFloat interpolation,
                             BackdropBlurDirection direction, CGFloat darkeningStartOffset,
                             CGFloat darkeningTransitionLength, bool ignoresSafeArea, CGFloat blurExtension) {
    // The fields are filled by position and many share the type CGFloat, so a swapped pair would
    // still compile; keep this order in step with the struct.
    return view.modifier(ProgressiveBackdropBlurModifier{radius, offset, interpolation, direction, darkeningStartOffset,
                                                         darkeningTransitionLength, ignoresSafeArea, blurExtension});
}

}  // namespace ViewExt
}  // namespace VurizUI
