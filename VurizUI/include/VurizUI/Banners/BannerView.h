// BannerView: a full-width brand-blue strip with white text between two optional small white icons,
// for announcements such as a running campaign. The whole strip is one plain button (a banner
// without an action still takes the tap and does nothing). The text is shown as given (the caller
// localizes it), on up to `lineLimit` lines (none: as many as it needs). The blue reaches into the
// safe area wherever the banner touches it. Stateless; build it on the main thread.
//   BannerView(BannerView::Model(std::nullopt, "Sale on now", chevron, "sale-banner", 1), openSale)
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

class BannerView {
public:
    struct Model {
        Model(std::optional<DeclarativeUI::Image> leadingImage, std::string text,
              std::optional<DeclarativeUI::Image> trailingImage, std::optional<std::string> accessibilityIdentifier,
              std::optional<int> lineLimit)
            : leadingImage(std::move(leadingImage)),
              text(std::move(text)),
              trailingImage(std::move(trailingImage)),
              accessibilityIdentifier(std::move(accessibilityIdentifier)),
              lineLimit(lineLimit) {}

        std::optional<DeclarativeUI::Image> leadingImage;
        std::string text;
        std::optional<DeclarativeUI::Image> trailingImage;
        std::optional<std::string> accessibilityIdentifier;
        std::optional<int> lineLimit;
    };

    static constexpr CoreGraphics::CGFloat spacing = 8;
    static constexpr CoreGraphics::CGFloat verticalPadding = 12;
    static constexpr CoreGraphics::CGFloat horizontalPadding = 24;
    static constexpr CoreGraphics::CGFloat iconSide = 12;

    BannerView(Model model, std::function<void()> tapAction)
        : model(std::move(model)), tapAction(std::move(tapAction)) {}

    DeclarativeUI::View body() const;

    Model model;
    std::function<void()> tapAction;
};

}  // namespace VurizUI
