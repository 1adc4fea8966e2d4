// The catalogue page of the correction pair and the decorative effects: pairs that fit and wrap, the
// aurora glow behind a button, the shimmer disc in each phase and the three brand gradients.
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Effects/GlowEffects.h"
#include "VurizUI/Text/CorrectionPairView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using Phase = GradientShimmerOverlayView::AnimationPhase;

// Assembles one catalogue page from live views and registers it under a fixed name. The page
// function nests titled sections, groups and captioned items inside a single showcase, and calls
// the shimmer helper here once for each phase it shows. The preview struct near the end wraps that
// page for the registry, and the function after the namespaces makes the registration. Nothing is
// built or registered until the page list calls that last function, and no state is kept between
// calls.
View textEffectsShimmerSample(Phase phase) {
    return ZStack(
               {RoundedRectangle(16, RoundedCornerStyle::continuous).fill(VurizColor::lightFFFFFFDark21252C().color()),
                GeometryReader([phase](const GeometryProxy& proxy) {
                    // The disc is sized from the space the reader reports, so it follows the
                    // card's width, which the frame below leaves open while fixing the height at
                    // 160. The phase is captured by value because the closure can run after the
                    // helper has returned.
                    return GradientShimmerOverlayView::disc(phase, proxy.size());
                })})
        .frame(std::nullopt, 160)
        .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous));
}

View textEffectsPage() {
    // Plain text drawn to look like a button, so it has no tap action. Padding comes before the
    // background; in the other order the capsule would hug the bare text. The insets add 28 points
    // to one dimension and 48 to the other.
    const View button = Text("Ask the tutor")
                            .font(VurizTextStyle::semibold17().font())
                            .foregroundColor(Color::white())
                            .padding(EdgeInsets{14, 24, 14, 24})
                            .background(Capsule(RoundedCornerStyle::continuous).fill(Color(0.11, 0.29, 1.0)));
    // The clip radius of 24 on the lone glow is half its 48-point height, which gives fully round
    // ends; change the two together. The inner and outer AI glows get a 60-point frame but no clip
    // shape, since clipping would cut off the blur that spreads past the frame.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Correction pair",
                        Group({ShowcaseItem{"Short pair", std::nullopt, CorrectionPairView("I goed", "I went")},
                               ShowcaseItem{"Wrapping pair", "Each line of the learner's text has its own strike",
                                            CorrectionPairView("Yesterday I have went to the big market with my sister",
                                                               "Yesterday I went to the big market with my sister")}})},
        ShowcaseSection{
            "Aurora glow",
            Group({ShowcaseItem{"Behind a button", "Drifts across its colours every 8 s; still under Reduce Motion",
                                ViewExt::auroraGlow(button, AuroraGlowDefaults::colors(), 26, 6, 12, 0.9).padding(16)},
                   ShowcaseItem{"Glow alone", std::nullopt,
                                View(AuroraGlow())
                                    .frame(std::nullopt, 48)
                                    .clipShape(RoundedRectangle(24, RoundedCornerStyle::continuous))}})},
        ShowcaseSection{"Gradient shimmer",
                        Group({ShowcaseItem{"Middle of a sweep", "The disc doubled at the top-leading corner",
                                            textEffectsShimmerSample(Phase::middle)},
                               ShowcaseItem{"Before a sweep", "The disc waits beyond the bottom-leading corner",
                                            textEffectsShimmerSample(Phase::start)}})},
        ShowcaseSection{"AI gradient",
                        Group({ShowcaseItem{"Core", "190°, opaque",
                                            View(VurizAIGradientView::core())
                                                .frame(std::nullopt, 60)
                                                .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous))},
                               ShowcaseItem{"Inner glow", "Half opaque, blurred 100",
                                            View(VurizAIGradientView::innerGlow()).frame(std::nullopt, 60)},
                               ShowcaseItem{"Outer glow", "0.15 opaque, blurred 200",
                                            View(VurizAIGradientView::outerGlow()).frame(std::nullopt, 60)}})},
    })};
}

// Has only static members, so the type itself is passed as a template argument and no object of it
// is needed.
struct TextEffectsDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(textEffectsPage()); }
    static std::string previewName() { return "Design System - Text effects"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::TextEffectsDebugPreview() {
    // The string repeats the struct's name by hand and the compiler does not compare the two, so
    // rename both together. The struct sits in an unnamed namespace and can be named here only
    // because this is the same source file.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::TextEffectsDebugPreviews_DebugScreenPreview>(
        "TextEffectsDebugPreviews_DebugScreenPreview");
}
