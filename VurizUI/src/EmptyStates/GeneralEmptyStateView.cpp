/*
 * Shows a picture, a title, a subtitle and a call-to-action button in a UIKit view whose content
 * comes from a nib built in code. The nib builder creates the subviews, stores them in the owner's
 * outlets and wires the button's tap to ctaButtonTapped(). After that didLoadContentView() applies
 * the fixed styling and an empty model, and each later configure() call replaces what is shown.
 * Pictures go through showImage(), which decides by the kind of source whether to display, load or
 * refuse them. The outlets are locked and checked before use, so a missing subview is skipped.
 */
#include "VurizUI/EmptyStates/GeneralEmptyStateView.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "ImageCache/ImageViewLoading.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIFont.h"
#include "UIKit/UINib.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/Files/FileContainment.h"
#include "VurizUI/Images/UIImageViewExt.h"
#include "VurizUI/ResourceBundle.h"
#include "Modals/LabelWrapping.hpp"

namespace VurizUI {
namespace {

using VurizDesignTokens::VurizColor;
using VurizLogging::Logger;

// Both the nib's registration and nibBundle() take their bundle from here, so the two agree on its
// path.
std::shared_ptr<Foundation::Bundle> generalEmptyStateKitBundle() {
    return Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
}

// The nib: a content view holding a vertical stack, centred and 32 points in from the sides, of the
// picture (at most 160 points high, centred), the wrapped title and subtitle and the 50-point
// call-to-action button across the stack's width.
std::vector<std::shared_ptr<UIKit::UIView>> generalEmptyStateNib(const UIKit::NibOwner& owner) {
    auto content = std::make_shared<UIKit::UIView>();
    auto stack = std::make_shared<UIKit::UIStackView>();
    stack->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    stack->setAlignment(UIKit::UIStackViewAlignment::fill);
    stack->setSpacing(8);
    auto image = std::make_shared<UIKit::UIImageView>();
    image->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    auto title = std::make_shared<UIKit::UILabel>();
    title->setFont(UIKit::UIFont::systemFont(22, UIKit::UIFont::Weight::semibold));
    title->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    auto subtitle = std::make_shared<UIKit::UILabel>();
    subtitle->setFont(UIKit::UIFont::systemFont(16));
    subtitle->setTextColor(VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
    for (const auto& label : {title, subtitle}) {
        label->setTextAlignment(UIKit::NSTextAlignment::center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(UIKit::NSLineBreakMode::byWordWrapping);
    }
    auto button = std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::custom);
    button->titleLabel()->setFont(UIKit::UIFont::systemFont(17, UIKit::UIFont::Weight::semibold));
    button->layer()->setCornerRadius(16);
    button->setContentEdgeInsets({0, 24, 0, 24});
    for (const auto& view : std::vector<std::shared_ptr<UIKit::UIView>>{image, title, subtitle, button}) {
        stack->addArrangedSubview(view);
    }
    content->addSubview(stack);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The trailing constraint runs from content to stack so that its constant is a positive inset.
    // Because the stack is centred, the minimum top gap also holds at the bottom: in a content
    // view 600 points high the stack can be at most 568.
    UIKit::NSLayoutConstraint::activate({
        stack->centerYAnchor().constraint(content->centerYAnchor()),
        stack->leadingAnchor().constraint(content->leadingAnchor(), 32),
        content->trailingAnchor().constraint(stack->trailingAnchor(), 32),
        stack->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 16),
        image->heightAnchor().constraintLessThanOrEqualToConstant(160),
    });
    // Below required, so that the stack can fold the hidden button away.
    auto buttonHeight = button->heightAnchor().constraintEqualToConstant(50);
    buttonHeight->setPriority(UIKit::UILayoutPriority(999));
    buttonHeight->setActive(true);
    // Only an owner of this class gets its outlets filled and its button wired; for another owner
    // the content is returned without either.
    if (auto view = owner.as<GeneralEmptyStateView>()) {
        view->stackView = stack;
        view->imageView = image;
        view->titleLabel = title;
        view->subtitleLabel = subtitle;
        view->ctaButton = button;
        // The view holds the button through its content, so a strong capture in the button's
        // handler would close a cycle and keep the view alive.
        const std::weak_ptr<GeneralEmptyStateView> weakView = view;
        button->addTarget(
            view.get(),
            [weakView](UIKit::UIControl&) {
                if (auto v = weakView.lock()) v->ctaButtonTapped();
            },
            UIKit::UIControlEvents::touchUpInside());
    }
    return {content};
}

}  // namespace

void GeneralEmptyStateView::registerNib() {
    // The static's initialiser runs once, so repeated calls do not register the nib again.
    static const bool registered = [] {
        UIKit::UINib::registerNib(nibName, generalEmptyStateKitBundle(), generalEmptyStateNib);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<GeneralEmptyStateView> GeneralEmptyStateView::make(UIKit::CGRect frame) {
    // Registration comes before construction, so the nib is known by the time the view loads its
    // content.
    registerNib();
    return ReusableView::make<GeneralEmptyStateView>(frame);
}

// The marker is null when automation markers are switched off, which is why each later use tests
// it.
GeneralEmptyStateView::GeneralEmptyStateView(UIKit::CGRect frame)
    : ReusableView(frame),
      stateMarker_(AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled())) {}

GeneralEmptyStateView::GeneralEmptyStateView(const UIKit::NSCoder&) : GeneralEmptyStateView(UIKit::CGRect{}) {}

std::shared_ptr<Foundation::Bundle> GeneralEmptyStateView::nibBundle() const { return generalEmptyStateKitBundle(); }

void GeneralEmptyStateView::didLoadContentView() {
    const auto stack = stackView.lock();
    const auto image = imageView.lock();
    // Replaces the stack's usual 8 points with 20 below the picture only.
    if (stack && image) stack->setCustomSpacing(20, *image);
    if (stateMarker_) stateMarker_->attach(*this);
    if (const auto button = ctaButton.lock()) {
        const auto blue = VurizColor::light1C49FFDark1C49FF().uiColor();
        button->setBackgroundColor(blue);
        button->setTintColor(blue);
        button->setTitleColor(VurizColor::lightFFFFFFDarkFFFFFFAlt2().uiColor(), UIKit::UIControlState::normal());
    }
    // Starts from the blank state: no picture, labels and button hidden, interaction off.
    configure(Model{});
}

// Accepts a file inside the main bundle, this library's bundle or the file manager's system root.
// Without a main bundle an empty path takes its place, and the containment test rejects empty
// roots, so it matches nothing.
bool GeneralEmptyStateView::isAcceptableImageFile(const std::filesystem::path& path) {
    const auto main = Foundation::Bundle::main();
    return FileContainment::isInsideAny(
        path, {main ? std::filesystem::path(main->bundlePath()) : std::filesystem::path(),
               BundleExt::vurizUI().bundlePath(), Foundation::FileManager::defaultManager().systemRoot()});
}

void GeneralEmptyStateView::showImage(const std::optional<VIZImageResource>& image) {
    const auto view = imageView.lock();
    if (!view) return;
    // Runs before any case is chosen, so that a download begun for an earlier model cannot finish
    // later and replace the new picture.
    ImageCache::cancelDownloadTask(*view);
    const auto showNothing = [&] {
        UIImageViewExt::setImage(view, std::optional<VIZImageResource>(), UIImageViewExt::ImageColorMode::original,
                                 nullptr);
    };
    // A ready image wins over a URL when a resource has both. A resource with neither is treated
    // like no resource and clears the view.
    if (!image || image->image() || !image->url()) {
        // A ready image, or nothing to show.
        UIImageViewExt::setImage(view, image && image->image() ? image : std::nullopt,
                                 UIImageViewExt::ImageColorMode::original, nullptr);
        return;
    }
    const auto& url = *image->url();
    if (url.isFileURL()) {
        // The location is checked before the file is read; a refused file is logged and leaves the
        // view without a picture.
        if (!isAcceptableImageFile(url.path())) {
            Logger::warning("Refused empty-state image outside the app's bundle and container: " + url.path(),
                            Logger::Category::general);
            showNothing();
            return;
        }
        const auto file = UIImageViewExt::localFileImage(url);
        UIImageViewExt::setImage(view, VIZImageResource::withImage(file), UIImageViewExt::ImageColorMode::original,
                                 nullptr);
        return;
    }
    // Remote pictures are loaded over https only. With another scheme no request is started and
    // the former picture is cleared.
    if (url.scheme() != "https") {
        Logger::warning("Refused empty-state image that is not loaded over https: " + url.absoluteString(),
                        Logger::Category::general);
        showNothing();
        return;
    }
    UIImageViewExt::setImageURL(view, url, {.fadesIn = true}, nullptr);
}

void GeneralEmptyStateView::configure(const Model& model) {
    showImage(model.image);
    const auto image = imageView.lock();
    if (model.imageTint && image) image->setTintColor(model.imageTint);
    const auto button = ctaButton.lock();
    if (model.ctaButton) {
        if (button) button->setTitle(model.ctaButton->title.localized(), UIKit::UIControlState::normal());
        buttonAction_ = model.ctaButton->action;
    }
    if (stateMarker_) stateMarker_->setIdentifier(model.accessibilityIdentifier);
    if (button) {
        // Written on every call, so an identifier from an earlier model does not stay on the
        // button.
        button->setAccessibilityIdentifier(model.ctaButton ? model.ctaButton->accessibilityIdentifier.value_or("")
                                                           : "");
    }
    const auto title = titleLabel.lock();
    const auto subtitle = subtitleLabel.lock();
    if (title) {
        title->setText(model.title);
        // The stack view leaves hidden subviews out of its layout, so an absent title takes up
        // neither height nor spacing. The subtitle and button work the same way.
        title->setHidden(!model.title);
    }
    if (subtitle) {
        subtitle->setText(model.subtitle);
        subtitle->setHidden(!model.subtitle);
    }
    if (button) button->setHidden(!model.ctaButton);
    // Without a button there is nothing to tap, and switching interaction off lets touches reach
    // whatever lies behind this view.
    setUserInteractionEnabled(model.ctaButton.has_value());
}

void GeneralEmptyStateView::layoutSubviews() {
    ReusableView::layoutSubviews();
    const auto& content = contentView();
    if (!content) return;
    content->layoutIfNeeded();
    // A wrapping label's height depends on its wrap width, which is known only after the first
    // pass has sized it. When the helper reports a change, a second pass lays the content out with
    // the new heights; otherwise the first result stands, which spares the extra work.
    if (!detail::updateLabelWrapWidths({titleLabel.lock(), subtitleLabel.lock()})) return;
    content->setNeedsLayout();
    ReusableView::layoutSubviews();
    content->layoutIfNeeded();
}

void GeneralEmptyStateView::ctaButtonTapped() {
    // The action may be empty, and calling an empty std::function would throw.
    if (buttonAction_) buttonAction_();
}

// Pins the view to all four edges of the container. The view must already be owned by a
// shared_ptr, since shared_from_this() is called here. It is added as a subview first because the
// constraints need a common ancestor, and its autoresizing mask is turned off so that no generated
// constraints conflict with them.
void GeneralEmptyStateView::embed(UIKit::UIView& container) {
    const auto self = shared_from_this();
    container.addSubview(self);
    setTranslatesAutoresizingMaskIntoConstraints(false);
    container.addConstraints({
        leftAnchor().constraint(container.leftAnchor()),
        rightAnchor().constraint(container.rightAnchor()),
        topAnchor().constraint(container.topAnchor()),
        bottomAnchor().constraint(container.bottomAnchor()),
    });
}

}  // namespace VurizUI
