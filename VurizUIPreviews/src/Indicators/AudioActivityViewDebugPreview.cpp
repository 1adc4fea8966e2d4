// The catalogue page of the audio activity view: the bar row at silence, a quiet, a middle and a
// loud level, in black and in the brand colour, with fixed jitter so the page looks the same on
// every run.
#include <cstdint>
#include <memory>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "UIKitViews/UIKitViewPicture.hpp"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Indicators/AudioActivityView.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// The same sequence of fractions on every run (a small linear congruential generator).
class AudioActivityPreviewRandom final : public VurizFoundation::RandomNumberProvider {
public:
    std::int64_t nextInt(std::int64_t upperBound) override { return static_cast<std::int64_t>(next() % upperBound); }
    float nextFloat() override { return static_cast<float>(next() % 1000) / 1000.0f; }

private:
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return state_ >> 33;
    }
    std::uint64_t state_ = 2024;
};

View audioActivityPreviewSample(double level, bool brand) {
    return detail::UIKitViewPicture{
        [level, brand](UIKit::UIUserInterfaceStyle style) -> std::shared_ptr<UIKit::UIView> {
            auto view =
                AudioActivityView::make(UIKit::CGRect(0, 0, 296, 48), std::make_shared<AudioActivityPreviewRandom>());
            view->setOverrideUserInterfaceStyle(style);
            view->setDotColor(brand ? VurizColor::light1C49FFDark5E7BFF().uiColor()
                                    : VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
            view->update(level);
            return view;
        }};
}

View audioActivityViewPage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Levels",
                        Group({ShowcaseItem{"Silent (0)", std::nullopt, audioActivityPreviewSample(0, false)},
                               ShowcaseItem{"Quiet (0.2)", std::nullopt, audioActivityPreviewSample(0.2, false)},
                               ShowcaseItem{"Speaking (0.6)", std::nullopt, audioActivityPreviewSample(0.6, false)},
                               ShowcaseItem{"Loud (1)", std::nullopt, audioActivityPreviewSample(1, false)}})},
        ShowcaseSection{"Brand colour",
                        ShowcaseItem{"Speaking (0.6)", std::nullopt, audioActivityPreviewSample(0.6, true)}},
    })};
}

struct AudioActivityViewDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(audioActivityViewPage()); }
    static std::string previewName() { return "Design System - Audio Activity View"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::AudioActivityViewDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::AudioActivityViewDebugPreviews_DebugScreenPreview>(
        "AudioActivityViewDebugPreviews_DebugScreenPreview");
}
