// The catalogue page of the loading placeholders and the new tag: skeleton bars mid-wave and both
// looks of the new tag.
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Loading/SkeletonBarsView.h"
#include "VurizUI/Showcase/DesignSystemShowcase.h"
#include "VurizUI/Tags/NewTagView.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

View placeholderPage() {
    const Color bars = VurizColor::light7A879CDark97A3B8().color();
    return DesignSystemShowcase{Group({
        ShowcaseSection{"Skeleton bars",
                        Group({ShowcaseItem{"Three lines", "Bars pulse top to bottom; a sheen crosses each pulsing bar",
                                            SkeletonBarsView(3, 14, 8, 6, bars)},
                               ShowcaseItem{"One tall bar", std::nullopt, SkeletonBarsView(1, 40, 0, 12, bars)}})},
        ShowcaseSection{"New tag",
                        Group({ShowcaseItem{"Feature", std::nullopt, NewTagView(NewTagView::Style::feature)},
                               ShowcaseItem{"Announcement", "28 pt high, at least 60 pt wide",
                                            NewTagView(NewTagView::Style::announcement)}})},
    })};
}

struct PlaceholderDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(placeholderPage()); }
    static std::string previewName() { return "Design System - Placeholders"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// Registered at start-up; the kit's build keeps this symbol, and so this file, in every program.
extern "C" {
bool vurizDebugPreview_PlaceholderDebugPreview =
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::PlaceholderDebugPreviews_DebugScreenPreview>(
        "PlaceholderDebugPreviews_DebugScreenPreview");
}
