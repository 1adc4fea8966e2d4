/*
 * Builds and runs a modal with a picture, texts and up to two action buttons over a gradient
 * backdrop. The scene function creates the views, stores them in the controller's outlets and
 * wires the taps, both for a storyboard scene and for a controller made in code. Once the view has
 * loaded, the fixed styling is set and the model is written into the outlets, which happens again
 * when the model or the language changes. Button taps go to the delegate, while a dismissal is
 * reported after the view has disappeared.
 */
#include "VurizUI/Modals/GradientIntroModalVC.h"

#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UIStoryboard.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"
#include "Modals/KitStoryboardScene.hpp"
#include "Modals/LabelWrapping.hpp"
#include "Modals/ModalSceneParts.hpp"

namespace VurizUI {
namespace {

using VurizDesignTokens::VurizColor;

// The scene: both gradients fill the rounded root (the upper one fades in over the lower one's top
// half, so the colours glow along the top edge); the close
// button sits in the top right corner; a column 24 points in from the sides holds the picture, the
// title, the caption, the description and the buttons' stack.
std::shared_ptr<UIKit::UIView> gradientIntroScene(UIKit::UIViewController& controller) {
    using UIKit::NSLayoutConstraint;
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 375, 520});
    root->setBackgroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
    root->layer()->setCornerRadius(32);
    root->setClipsToBounds(true);
    auto bottom = GradientView::make();
    auto top = GradientView::make();
    auto image = std::make_shared<UIKit::UIImageView>();
    image->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    auto close = std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::custom);
    // Template rendering discards the picture's own colours, so the tint set below decides how the
    // icon looks in light and dark mode.
    close->setImage(ImageResource::closeIcon().uiImage().withRenderingMode(UIKit::UIImageRenderingMode::alwaysTemplate),
                    UIKit::UIControlState::normal());
    close->setTintColor(VurizColor::light363C4ADarkD1D8E4Alt3().uiColor());
    auto title = std::make_shared<UIKit::UILabel>();
    title->setFont(UIKit::UIFont::systemFont(24, UIKit::UIFont::Weight::semibold));
    title->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    auto caption = std::make_shared<UIKit::UILabel>();
    caption->setFont(UIKit::UIFont::systemFont(13, UIKit::UIFont::Weight::semibold));
    caption->setTextColor(VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
    auto description = std::make_shared<UIKit::UILabel>();
    description->setFont(UIKit::UIFont::systemFont(16));
    description->setTextColor(VurizColor::light363C4ADarkD1D8E4Alt3().uiColor());
    for (const auto& label : {title, caption, description}) {
        // Required resistance keeps the texts from being squashed vertically when the modal is
        // short of height.
        label->setContentCompressionResistancePriority(UIKit::UILayoutPriority::required(),
                                                       UIKit::UILayoutConstraintAxis::vertical);
        detail::makeModalLabelWrap(*label);
    }
    auto [buttons, primary, secondary] = detail::makeModalActionButtons(4);
    // The order here is the stacking order: the coloured gradient lies at the back, the fading one
    // covers it, and the close button comes last so that nothing overlaps it or takes its touches.
    const std::vector<std::shared_ptr<UIKit::UIView>> views = {bottom,  top,         image,   title,
                                                               caption, description, buttons, close};
    for (const auto& view : views) {
        // Without this the autoresizing mask would add constraints of its own that conflict with
        // the ones activated below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    // These two constraints are kept by name because applyModel() changes their constants later:
    // the caption gap drops from 12 to 0 when there is no caption, and the bottom margin from 24
    // to 8 when the secondary button is shown.
    auto captionBottom = description->topAnchor().constraint(caption->bottomAnchor(), 12);
    auto buttonsBottom = root->bottomAnchor().constraint(buttons->bottomAnchor(), 24);
    // The views must already be in root, since a constraint needs a common ancestor. An unbroken
    // chain runs from the root's top to its bottom, so the content can determine the height: 48
    // above the picture, 88 for it and 20 below put the title 156 points down. Trailing and bottom
    // constraints start from root so that their margins stay positive.
    NSLayoutConstraint::activate({
        bottom->leadingAnchor().constraint(root->leadingAnchor()),
        bottom->trailingAnchor().constraint(root->trailingAnchor()),
        bottom->topAnchor().constraint(root->topAnchor()),
        bottom->bottomAnchor().constraint(root->bottomAnchor()),
        top->leadingAnchor().constraint(root->leadingAnchor()),
        top->trailingAnchor().constraint(root->trailingAnchor()),
        top->topAnchor().constraint(root->topAnchor()),
        top->bottomAnchor().constraint(root->bottomAnchor()),
        close->topAnchor().constraint(root->topAnchor(), 16),
        root->trailingAnchor().constraint(close->trailingAnchor(), 16),
        close->widthAnchor().constraintEqualToConstant(32),
        close->heightAnchor().constraintEqualToConstant(32),
        image->topAnchor().constraint(root->topAnchor(), 48),
        image->centerXAnchor().constraint(root->centerXAnchor()),
        image->heightAnchor().constraintEqualToConstant(88),
        image->widthAnchor().constraintEqualToConstant(88),
        title->topAnchor().constraint(image->bottomAnchor(), 20),
        caption->topAnchor().constraint(title->bottomAnchor(), 8),
        captionBottom,
        buttons->topAnchor().constraint(description->bottomAnchor(), 28),
        buttonsBottom,
        primary->heightAnchor().constraintEqualToConstant(52),
        detail::modalFoldableHeight(*secondary, 44),
    });
    // The picture and the close button are left out, as they have their own width and horizontal
    // position.
    for (const auto& view : std::vector<std::shared_ptr<UIKit::UIView>>{title, caption, description, buttons}) {
        NSLayoutConstraint::activate({view->leadingAnchor().constraint(root->leadingAnchor(), 24),
                                      root->trailingAnchor().constraint(view->trailingAnchor(), 24)});
    }
    // Outlets and taps are connected just for this class; another controller type would still get
    // the plain view. The outlets are locked before use elsewhere, so they do not own the views:
    // the tree under root keeps them alive.
    if (auto modal = dynamic_cast<GradientIntroModalVC*>(&controller)) {
        modal->bottomBackgroundGradientView = bottom;
        modal->topBackgroundGradientView = top;
        modal->imageView = image;
        modal->closeButton = close;
        modal->titleLabel = title;
        modal->captionLabel = caption;
        modal->descriptionLabel = description;
        modal->captionLabelBottomConstraint = captionBottom;
        modal->primaryActionButton = primary;
        modal->secondaryActionButton = secondary;
        modal->buttonsStackViewBottomConstraint = buttonsBottom;
        // A strong pointer in the button's handler would form a cycle from controller to view to
        // button and back. weak_from_this() needs a controller already owned by a shared_ptr, so
        // this function must not run from the constructor, or the taps would find nothing to call.
        const std::weak_ptr<UIKit::UIViewController> weak = modal->weak_from_this();
        // Wraps a member function as a control handler. Once the controller is gone, lock() gives
        // null, the cast stays null and the tap is ignored.
        const auto target = [weak](void (GradientIntroModalVC::*action)()) {
            return [weak, action](UIKit::UIControl&) {
                if (auto self = std::dynamic_pointer_cast<GradientIntroModalVC>(weak.lock())) ((*self).*action)();
            };
        };
        close->addTarget(modal, target(&GradientIntroModalVC::closeButtonTapped),
                         UIKit::UIControlEvents::primaryActionTriggered());
        primary->addTarget(modal, target(&GradientIntroModalVC::primaryActionButtonTapped),
                           UIKit::UIControlEvents::primaryActionTriggered());
        secondary->addTarget(modal, target(&GradientIntroModalVC::secondaryActionButtonTapped),
                             UIKit::UIControlEvents::primaryActionTriggered());
    }
    return root;
}

}  // namespace

void GradientIntroModalVC::registerStoryboard() {
    detail::registerKitScene<GradientIntroModalVC>(storyboardName, storyboardIdentifier, gradientIntroScene);
}

std::shared_ptr<GradientIntroModalVC> GradientIntroModalVC::instantiate(
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics) {
    // The scene must be registered before it is looked up by name. Repeated calls cost little,
    // because registerKitScene() registers once per controller type.
    registerStoryboard();
    return detail::instantiateKitScene<GradientIntroModalVC>(storyboardName, storyboardIdentifier,
                                                             std::move(analytics));
}

GradientIntroModalVC::GradientIntroModalVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(std::move(analytics)) {}

GradientIntroModalVC::GradientIntroModalVC(const UIKit::NSCoder& coder,
                                           std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(coder, std::move(analytics)) {}

// The registered scene's own factory uses this constructor; instantiate() passes a factory that
// calls the one with analytics instead.
GradientIntroModalVC::GradientIntroModalVC(const UIKit::NSCoder& coder) : BaseVC(coder) {}

std::shared_ptr<UIKit::UIView> GradientIntroModalVC::loadView() {
    // A controller made directly has no storyboard, so it runs the same scene function itself and
    // ends up with the same outlets.
    if (storyboard()) return BaseVC::loadView();
    return gradientIntroScene(*this);
}

// Safe to call with nullopt, which clears the texts and hides the caption and the secondary
// button.
void GradientIntroModalVC::setModel(std::optional<Model> model) {
    model_ = std::move(model);
    applyModel();
}

void GradientIntroModalVC::setUpAppearance() {
    if (const auto close = closeButton.lock()) close->setAccessibilityIdentifier(AccessibilityIdentifier::close);
    if (const auto primary = primaryActionButton.lock()) {
        primary->setAccessibilityIdentifier(AccessibilityIdentifier::primary);
        primary->layer()->setCornerRadius(16);
    }
    if (const auto secondary = secondaryActionButton.lock()) {
        secondary->setAccessibilityIdentifier(AccessibilityIdentifier::secondary);
    }
    // The backdrop reuses the border's colours at 30 percent opacity. The indexes below need at
    // least four entries.
    const auto& border = borderGradientColors();  // #8B61FD, #2848F5, #0094FF, #4FFFFF
    if (const auto bottom = bottomBackgroundGradientView.lock()) {
        bottom->setDirection(GradientView::GradientDirection::horizontal());
        bottom->updateGradient();
        bottom->setColorsLocations(std::vector<GradientView::ColorLocation>{{border[0].withAlphaComponent(0.3), 0},
                                                                            {border[1].withAlphaComponent(0.3), 0.25},
                                                                            {border[2].withAlphaComponent(0.3), 0.75},
                                                                            {border[3].withAlphaComponent(0.3), 1.0}});
        bottom->updateGradient();
    }
    if (const auto top = topBackgroundGradientView.lock()) {
        // This is the root's background colour. It runs from transparent at the top to opaque at
        // the middle, so the coloured gradient glows through the upper half and is covered below.
        // Fading the same colour, rather than a plain clear one, avoids a foreign tint on the way.
        const auto surface = VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor();
        top->setDirection(GradientView::GradientDirection::vertical());
        top->updateGradient();
        top->setColorsLocations(
            std::vector<GradientView::ColorLocation>{{surface.withAlphaComponent(0), 0}, {surface, 0.5}});
        top->updateGradient();
    }
    applyGradientBorder(borderGradientCGColors(), 2, 1);
}

void GradientIntroModalVC::applyModel() {
    // Points into model_, so it must not be used after model_ is replaced. Null means no model,
    // and the lines below give that case its own values, so texts of an earlier model do not stay
    // visible.
    const Model* m = model_ ? &*model_ : nullptr;
    if (const auto image = imageView.lock()) image->setImage(m ? m->image : std::nullopt);
    if (const auto title = titleLabel.lock()) title->setText(m ? std::optional(m->title) : std::nullopt);
    if (const auto caption = captionLabel.lock()) {
        caption->setText(m ? m->caption : std::nullopt);
        caption->setHidden(!(m && m->caption));
    }
    // A hidden label still takes part in constraints, so its gap has to be closed by hand. Without
    // a caption the description sits 8 points under the title, which is the title's own gap.
    if (const auto constraint = captionLabelBottomConstraint.lock()) constraint->setConstant(m && m->caption ? 12 : 0);
    if (const auto description = descriptionLabel.lock()) {
        description->setText(m ? std::optional(m->description) : std::nullopt);
    }
    if (const auto primary = primaryActionButton.lock()) {
        UIButtonExt::setTitle(*primary, m ? m->primaryButtonTitle : "", UIKit::Animated::no);
    }
    // The title's presence decides, not its length: an empty string still shows the button.
    const bool secondaryShown = m && m->secondaryButtonTitle;
    // While hidden, the button keeps its former title; it is written again before the button is
    // shown.
    if (const auto secondary = secondaryActionButton.lock()) {
        if (secondaryShown) UIButtonExt::setTitle(*secondary, *m->secondaryButtonTitle, UIKit::Animated::no);
        secondary->setHidden(!secondaryShown);
    }
    // The secondary button brings its own height below the primary one, so less margin is needed
    // under it: 8 points instead of 24.
    if (const auto constraint = buttonsStackViewBottomConstraint.lock())
        constraint->setConstant(secondaryShown ? 8 : 24);
    // With no model the close button stays visible, and so do the gradients below; a model has to
    // switch them off.
    if (const auto close = closeButton.lock()) close->setHidden(m && !m->showsCloseButton);
    const auto root = view();
    root->setNeedsUpdateConstraints();
    root->setNeedsLayout();
    const bool gradientsHidden = m && !m->gradientBackground;
    if (const auto bottom = bottomBackgroundGradientView.lock()) bottom->setHidden(gradientsHidden);
    if (const auto top = topBackgroundGradientView.lock()) top->setHidden(gradientsHidden);
}

VurizAnalytics::AnalyticsParameters GradientIntroModalVC::screenAnalyticsProperties() const {
    auto properties = makeScreenAnalyticsProperties(screenName());
    if (model_ && model_->analyticsData) {
        // The model's entries win over the standard ones, and an entry without a value removes its
        // key. Standard values a=1 and b=2 with model entries a empty and b=3 leave just b=3.
        for (const auto& [key, value] : *model_->analyticsData) {
            if (value) {
                properties.insert_or_assign(key, *value);
            } else {
                properties.erase(key);
            }
        }
    }
    return properties;
}

void GradientIntroModalVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    setUpAppearance();
    // A model set before the view existed found no outlets to write to, so it is applied here once
    // they are connected.
    applyModel();
}

void GradientIntroModalVC::languageDidChange() {
    BaseVC::languageDidChange();
    applyModel();
}

void GradientIntroModalVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    view()->layoutIfNeeded();
    // The first pass gives the labels their widths, 327 points in a 375-point root with 24 at each
    // side. If a wrapping width changed, the text heights may be different and a second pass is
    // needed. setNeedsLayout() comes first because layoutIfNeeded() does nothing when no layout is
    // pending. With unchanged widths the call returns false, which ends the repetition.
    if (detail::updateLabelWrapWidths({titleLabel.lock(), captionLabel.lock(), descriptionLabel.lock()})) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    // Applied after the last pass, when the root's bounds have settled.
    applyGradientBorder(borderGradientCGColors(), 2, 1);
}

void GradientIntroModalVC::viewDidDisappear(UIKit::Animated animated) {
    BaseVC::viewDidDisappear(animated);
    // The view also disappears when another screen covers it; the delegate hears just of a real
    // dismissal.
    if (!isBeingDismissed()) return;
    if (const auto d = delegate.lock()) d->gradientOverlayModalDidDismiss(*this);
}

// The delegate is not told here, because viewDidDisappear() reports the dismissal when it is
// complete.
void GradientIntroModalVC::closeButtonTapped() { dismiss(UIKit::Animated::yes, nullptr); }

void GradientIntroModalVC::primaryActionButtonTapped() {
    // Set before the delegate is called, so the flag is already true during whatever the delegate
    // does in response. The modal does not dismiss itself on this tap.
    didTapCTAButton_ = true;
    if (const auto d = delegate.lock()) d->gradientOverlayModalDidTapPrimaryButton(*this);
}

void GradientIntroModalVC::secondaryActionButtonTapped() {
    // Neither sets the flag nor dismisses; the tap is just passed on, and is dropped if the
    // delegate is gone.
    if (const auto d = delegate.lock()) d->gradientOverlayModalDidTapSecondaryButton(*this);
}

}  // namespace VurizUI
