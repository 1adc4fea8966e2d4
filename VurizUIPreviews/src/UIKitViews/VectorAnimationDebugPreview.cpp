// The catalogue page of the vector animation view: the kit's sample animation shown at three frames
// (the start, the loop's first frame and a frame inside the loop), on a card in the page's scheme and
// forced dark; and the same animation from outside (given as text), drawn by the animation renderer.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/URL.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitViews/VectorAnimation.h"
#include "VurizUI/UIKitViews/VectorAnimationView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

Foundation::URL vectorAnimationPreviewSampleURL() {
    return Foundation::URL::fileURLWithPath(BundleExt::vurizUI().bundlePath() + "/vector-animation-sample.json");
}

// The sample animation as text, as it would come from outside the app.
std::string vectorAnimationPreviewSampleText() {
    std::ifstream file(vectorAnimationPreviewSampleURL().path());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The sample animation held at `frame`, as the UIKit renderer draws it: the app's own file, or the
// same text from outside (drawn by the animation renderer).
View vectorAnimationPreviewFrame(double frame, bool fromOutside) {
    return detail::UIKitViewPicture{[frame, fromOutside](UIKit::UIUserInterfaceStyle) {
        auto view = VectorAnimationView::make({0, 0, 96, 96});
        if (fromOutside) {
            view->animationView()->setAnimation(
                VectorAnimation::fromJSON(vectorAnimationPreviewSampleText(), "vector-animation-sample (outside)"));
        } else {
            view->loadAnimation(vectorAnimationPreviewSampleURL());
        }
        view->animationView()->setCurrentFrame(frame);
        return std::static_pointer_cast<UIKit::UIView>(view);
    }};
}

View vectorAnimationPreviewFrames(bool fromOutside = false) {
    std::vector<View> frames;
    for (double frame : {0.0, 20.0, 40.0}) {
        frames.push_back(VStack(VStackOptions{.alignment = HorizontalAlignment::center, .spacing = 6},
                                {vectorAnimationPreviewFrame(frame, fromOutside),
                                 View(Text("Frame " + std::to_string(static_cast<int>(frame))))
                                     .font(VurizDesignTokens::VurizTextStyle::regular15().font())
                                     .foregroundStyle(VurizColor::light363C4ADarkD1D8E4Alt3().color())}));
    }
    return View(HStack(HStackOptions{.alignment = VerticalAlignment::center, .spacing = 16}, std::move(frames)))
        .padding(12)
        .background(
            RoundedRectangle(16, RoundedCornerStyle::continuous).fill(VurizColor::lightFFFFFFDark21252C().color()));
}

View vectorAnimationPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Frames", ShowcaseItem{"VectorAnimationView: frames 0, 20 (LoopStart) and 40", std::nullopt,
                                               vectorAnimationPreviewFrames()}},
        ShowcaseSection{
            "Dark", ShowcaseItem{"The same frames", std::nullopt,
                                 View(vectorAnimationPreviewFrames()).transformEnvironment([](EnvironmentValues& e) {
                                     e.colorScheme = ColorScheme::dark;
                                 })}},
        ShowcaseSection{"From outside",
                        ShowcaseItem{"The same animation given as text: drawn by the animation renderer", std::nullopt,
                                     vectorAnimationPreviewFrames(true)}},
    })};
}

struct VectorAnimationDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(vectorAnimationPage()); }
    static std::string previewName() { return "Design System - Vector Animation View"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VectorAnimationDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VectorAnimationDebugPreviews_DebugScreenPreview>(
        "VectorAnimationDebugPreviews_DebugScreenPreview");
}
