// GeneralEmptyStateView: the UIKit empty state of the kit's screens, designed in the kit's nib
// "GeneralEmptyStateView": an optional picture, a title, a subtitle and an optional call-to-action
// button in a centred column. Screens show it through `GeneralEmptyStatePresentable`, which makes it
// with `make`, pins it over a container and calls `configure` as their state changes.
//
// Pictures: a ready image at once; a file URL only when the file lies inside the app's bundle, the
// kit's bundle or the app's data container (anything else is refused and logged); a remote URL only
// over https, through the image cache with a 0.2 s fade (the snapshot placeholder under snapshot
// tests). A refused or unreadable picture leaves the image view empty. Any load still running is
// cancelled by the next configuration.
//
// A model without a call to action keeps the previous button action and a model without a tint the
// previous tint; the button is hidden and the view takes no touches without a call to action. The
// automation marker is decided once, when the view is made. Main-thread only.
//   auto view = GeneralEmptyStateView::make(container->bounds());
//   view->configure({.title = "No saved lines yet", .ctaButton = CTAButton{Key::startLesson, "cta", start}});
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Automation/AutomationStateMarkerView.h"
#include "VurizUI/Images/VIZImageResource.h"
#include "VurizUI/UIKitViews/EmptyStatePresentable.h"
#include "VurizUI/UIKitViews/ReusableView.h"

namespace VurizUI {

class GeneralEmptyStateView : public ReusableView {
public:
    // The call to action.
    struct CTAButton {
        VurizLocalization::VurizLocalizationKey title;  // localized when applied
        std::optional<std::string> accessibilityIdentifier;
        std::function<void()> action;
    };
    struct Model {
        std::optional<VIZImageResource> image;
        std::optional<UIKit::UIColor> imageTint;
        std::optional<std::string> title;
        std::optional<std::string> subtitle;
        std::optional<CTAButton> ctaButton;
        // The automation marker's identifier.
        std::optional<std::string> accessibilityIdentifier;
    };

    // The nib's name, in the kit's bundle.
    static constexpr const char* nibName = "GeneralEmptyStateView";
    // Registers the nib in the kit's bundle (once; `make` does it).
    static void registerNib();
    // Makes a view from the nib with `frame`, set up with an empty model.
    static std::shared_ptr<GeneralEmptyStateView> make(UIKit::CGRect frame = {});

    explicit GeneralEmptyStateView(UIKit::CGRect frame = {});
    explicit GeneralEmptyStateView(const UIKit::NSCoder& coder);
    std::string className() const override { return "GeneralEmptyStateView"; }
    std::shared_ptr<Foundation::Bundle> nibBundle() const override;
    void didLoadContentView() override;

    // Applies `model`; may be called any number of times.
    void configure(const Model& model);
    // The button's target: runs the kept action, if any.
    void ctaButtonTapped();
    // Adds the view to `container` and pins its left, right, top and bottom edges to the container's
    // (constraints held by the container).
    void embed(UIKit::UIView& container);

    // Whether a file at `path` may be shown: it lies, links resolved, inside the main bundle, the
    // kit's bundle or the app's data container (the system root).
    static bool isAcceptableImageFile(const std::filesystem::path& path);

    const std::shared_ptr<AutomationStateMarkerView>& stateMarker() const { return stateMarker_; }
    const std::function<void()>& buttonAction() const { return buttonAction_; }

    // Outlets, connected by the nib.
    std::weak_ptr<UIKit::UIStackView> stackView;
    std::weak_ptr<UIKit::UIImageView> imageView;
    std::weak_ptr<UIKit::UILabel> titleLabel;
    std::weak_ptr<UIKit::UILabel> subtitleLabel;
    std::weak_ptr<UIKit::UIButton> ctaButton;

protected:
    // Lays out, then again once the labels know the width they wrap at.
    void layoutSubviews() override;

private:
    void showImage(const std::optional<VIZImageResource>& image);

    std::function<void()> buttonAction_;
    std::shared_ptr<AutomationStateMarkerView> stateMarker_;
};

// The empty-state presentation of the kit's UIKit screens.
using GeneralEmptyStatePresentable = EmptyStatePresentable<GeneralEmptyStateView>;

}  // namespace VurizUI
