// The catalogue page of the kit's attention animations, drawn as still poses: the rocking swing at
// four moments, the wiggle's steps, the scale pop at its peak, and the settled and still rocking.
#include <cstdio>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizUI/Motion/AttentionAnimations.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// The accent is adaptive, with a lighter blue as its second colour, so the cards change with the
// colour scheme and no pose has to pick a colour.
Color attentionAccent() { return Color::adaptive(Color(0.11, 0.29, 1.0), Color(0.45, 0.6, 1.0)); }

View attentionCard(CGFloat width = 44, CGFloat height = 56) {
    return RoundedRectangle(10).fill(attentionAccent()).frame(width, height);
}

View pose(View content, std::string label, CGFloat width = 64) {
    return VStack(VStackOptions{.spacing = 8},
                  {content.frame(width, 72), Text(std::move(label)).font(Font::caption2())});
}

// Draws one moment of the rocking as a still: the caller works out the transform for a time, and
// this applies its scale and then its angle in degrees to a default card.
View posed(const RockingTransform& transform) {
    return attentionCard().scaleEffect(transform.scale).rotationEffect(Angle::degrees(transform.angleDegrees));
}

// The plus flag puts a sign on positive angles and %g drops trailing zeros, so 5 gives "+5°" and
// -2.5 gives "-2.5°". The longest output, such as "-1.23457e+308°", takes 15 bytes in UTF-8 and
// fills the buffer with its terminator.
std::string degrees(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%+g°", value);
    return text;
}

View attentionAnimationsPage() {
    std::vector<View> swing;
    // These are the quarter points of the five-second period: 5 / 4 = 1.25. The pose at 5 s would
    // repeat the one at 0, so it is left out.
    for (const double t : {0.0, 1.25, 2.5, 3.75}) {
        char label[16];
        std::snprintf(label, sizeof label, "%.2f s", t);
        swing.push_back(pose(posed(rockingTransform(t, false, false)), label));
    }
    std::vector<View> wiggle;
    // One pose is built for each entry of kWiggleAngles, in order, so the row follows that table
    // when it changes. The smaller card and 50-point slots keep the longer row narrow.
    for (const double angle : kWiggleAngles)
        wiggle.push_back(pose(attentionCard(34, 48).rotationEffect(Angle::degrees(angle)), degrees(angle), 50));
    // The settled and still poses use t = 1.25, the same time as the second swing pose, so a
    // difference from that pose comes from the flag and not from the time. The peak's 1.2 is
    // written both as the scale and in its label, and the two must change together.
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Rocking motion",
                        Group({
                            ShowcaseItem{"Swing", "A five-second period", HStack(HStackOptions{.spacing = 8}, swing)},
                            ShowcaseItem{"Settled and still", "Still under Reduce Motion or snapshot tests",
                                         HStack(HStackOptions{.spacing = 8},
                                                {pose(posed(rockingTransform(1.25, true, false)), "Settled"),
                                                 pose(posed(rockingTransform(1.25, false, true)), "Still")})},
                        })},
        ShowcaseSection{"Wiggle", ShowcaseItem{"Steps", "0.07 s each, then back to rest",
                                               HStack(HStackOptions{.spacing = 0}, wiggle)}},
        ShowcaseSection{"Scale pop", ShowcaseItem{"Rest and peak", std::nullopt,
                                                  HStack(HStackOptions{.spacing = 8},
                                                         {pose(attentionCard(), "Rest"),
                                                          pose(attentionCard().scaleEffect(1.2), "Peak 1.2")})}},
    })};
}

struct AttentionAnimationsDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(attentionAnimationsPage()); }
    static std::string previewName() { return "Motion - Attention animations"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::AttentionAnimationsDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::AttentionAnimationsDebugPreview_DebugScreenPreview>(
        "AttentionAnimationsDebugPreview_DebugScreenPreview");
}
