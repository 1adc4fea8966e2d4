// The catalogue page of the image view: its loading placeholder in three settings, beside a ready
// image. The remote samples point at an address that never answers, so they keep loading while the
// page is shown.
#include <optional>
#include <string>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "Foundation/URL.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Images/ImageView.h"
#include "UIKit/UIImage.h"
#include "VurizUI/Images/VIZImageResource.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

// An address in a range reserved for documentation (TEST-NET-1): nothing answers there.
constexpr const char* kUnreachableURL = "https://192.0.2.1/loading.png";

struct ImageViewLoadingShowcase {
    std::optional<Foundation::URL> unreachableURL;

    View remoteSample(ImageView::Parameters parameters) const {
        if (!unreachableURL) return ImageView(std::nullopt, std::move(parameters));
        return ImageView(ImageView::Resource(*unreachableURL), std::move(parameters));
    }

    View body() const {
        const Color tile = VurizColor::lightE6EBF2Dark21252C().color();
        static const UIKit::UIImage photo = UIKit::UIImage::systemImageNamed("photo").value_or(UIKit::UIImage());
        return DesignSystemShowcase{Group({
            ShowcaseSection{
                "Default placeholder",
                Group({
                    ShowcaseItem{"No frame", std::nullopt, remoteSample({})},
                    ShowcaseItem{"40 pt avatar", std::nullopt,
                                 remoteSample({}).frame(40, 40).background(Circle().fill(tile))},
                    ShowcaseItem{"Full-width card image", std::nullopt,
                                 remoteSample({.contentMode = ContentMode::fill})
                                     .frame(FlexibleFrame{.maxWidth = infinity})
                                     .frame(std::nullopt, 160)
                                     .background(RoundedRectangle(16, RoundedCornerStyle::continuous).fill(tile))},
                })},
            ShowcaseSection{"Loaded", Group({
                                          ShowcaseItem{"Local image", std::nullopt,
                                                       View(ImageView(ImageView::Resource(DynamicImageResource(
                                                                VIZImageResource(photo), VIZImageResource(photo)))))
                                                           .frame(40, 40)},
                                      })},
        })};
    }
};

struct ImageViewDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(ImageViewLoadingShowcase{Foundation::URL::fromString(kUnreachableURL)}); }
    static std::string previewName() { return "ImageView - Loading placeholder"; }
    static std::string sectionName() { return "General"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::ImageViewDebugPreview() {
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::ImageViewDebugPreview_DebugScreenPreview>(
        "ImageViewDebugPreview_DebugScreenPreview");
}
