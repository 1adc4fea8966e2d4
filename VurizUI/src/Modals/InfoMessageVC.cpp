/*
 * Shows a short message with an optional title, description and button, and tells its owner how it
 * was dismissed. The scene function builds the views and fills the controller's outlets, whether
 * the controller comes from the storyboard or from code. The model can be set or edited at any
 * time; applyModel() copies it to whichever outlets exist, and viewDidLoad() repeats that for a
 * model that came early. A button tap records the dismiss source and starts the dismissal, and
 * onDismiss receives that source once the view has disappeared.
 */
#include "VurizUI/Modals/InfoMessageVC.h"

#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UIStoryboard.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"
#include "Modals/KitStoryboardScene.hpp"
#include "Modals/LabelWrapping.hpp"
#include "Modals/ModalSceneParts.hpp"

namespace VurizUI {
namespace {

using VurizDesignTokens::VurizColor;

// The scene: a card-coloured root with a centred column, 24 points in from every edge, of the title,
// the description and a full-width filled button 50 points high.
std::shared_ptr<UIKit::UIView> infoMessageScene(UIKit::UIViewController& controller) {
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 375, 260});
    root->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
    auto stack = std::make_shared<UIKit::UIStackView>();
    stack->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    stack->setSpacing(12);
    auto title = std::make_shared<UIKit::UILabel>();
    title->setFont(UIKit::UIFont::systemFont(22, UIKit::UIFont::Weight::semibold));
    title->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    auto description = std::make_shared<UIKit::UILabel>();
    description->setFont(UIKit::UIFont::systemFont(16));
    description->setTextColor(VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
    for (const auto& label : {title, description}) { detail::makeModalLabelWrap(*label); }
    UIKit::UIButton::Configuration configuration = UIKit::UIButton::Configuration::filled();
    configuration.baseBackgroundColor = VurizColor::light1C49FFDark1C49FF().uiColor();
    configuration.baseForegroundColor = UIKit::UIColor::white();
    configuration.titleFont = detail::modalActionButtonFont();
    // The fixed style uses the configuration's corner radius as it is, which lets viewDidLoad()
    // set it to 16.
    configuration.cornerStyle = UIKit::UIButton::Configuration::CornerStyle::fixed;
    auto button = std::make_shared<UIKit::UIButton>(UIKit::UIButton::Type::system);
    button->setConfiguration(configuration);
    button->titleLabel()->setFont(detail::modalActionButtonFont());
    stack->addArrangedSubview(title);
    stack->addArrangedSubview(description);
    stack->addArrangedSubview(button);
    // Replaces the stack's usual 12 points between the description and the button. The description
    // has to be an arranged subview by now for the spacing to apply.
    stack->setCustomSpacing(24, *description);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);
    // The top margin is 32 points, the other three are 24. As the stack is tied to both top and
    // bottom, the content's height can determine the root's.
    UIKit::NSLayoutConstraint::activate({
        stack->leadingAnchor().constraint(root->leadingAnchor(), 24),
        root->trailingAnchor().constraint(stack->trailingAnchor(), 24),
        stack->topAnchor().constraint(root->topAnchor(), 32),
        root->bottomAnchor().constraint(stack->bottomAnchor(), 24),
        detail::modalFoldableHeight(*button, 50),
    });
    // Connects the outlets and the tap for this class; with another controller type the view is
    // returned unconnected.
    if (auto info = dynamic_cast<InfoMessageVC*>(&controller)) {
        info->titleLabel = title;
        info->descriptionLabel = description;
        info->button = button;
        // The handler holds the controller weakly, since the controller owns the view that owns
        // the button. The controller must already belong to a shared_ptr here, or the weak pointer
        // would be empty and the tap would do nothing.
        const std::weak_ptr<UIKit::UIViewController> weak = info->weak_from_this();
        button->addTarget(
            info,
            [weak](UIKit::UIControl&) {
                if (auto self = std::dynamic_pointer_cast<InfoMessageVC>(weak.lock())) self->buttonTapped();
            },
            UIKit::UIControlEvents::primaryActionTriggered());
    }
    return root;
}

}  // namespace

InfoMessageVC::Model InfoMessageVC::Model::plain(
    std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string> buttonTitle,
    std::optional<AccessibilityIdentifiers> accessibilityIdentifiers, std::optional<std::string> analyticsScreenName,
    std::optional<VurizAnalytics::AnalyticsParameters> analyticsParameters) {
    Model model;
    model.analyticsScreenName = std::move(analyticsScreenName);
    model.analyticsParameters = std::move(analyticsParameters);
    // An absent text stays absent, which makes applyModel() hide its label. An empty string
    // becomes an empty attributed text, and its label is not hidden.
    if (title) model.title = Foundation::NSAttributedString(*title);
    if (description) model.description = Foundation::NSAttributedString(*description);
    model.buttonTitle = std::move(buttonTitle);
    model.accessibilityIdentifiers = std::move(accessibilityIdentifiers);
    return model;
}

void InfoMessageVC::registerStoryboard() {
    detail::registerKitScene<InfoMessageVC>(std::string(rawValue(StoryboardName::infoMessage)), storyboardIdentifier,
                                            infoMessageScene);
}

std::shared_ptr<InfoMessageVC> InfoMessageVC::instantiate(
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics) {
    // Comes first because the lookup below goes by the registered name; after the first call for
    // this type it changes nothing.
    registerStoryboard();
    return detail::instantiateKitScene<InfoMessageVC>(std::string(rawValue(StoryboardName::infoMessage)),
                                                      storyboardIdentifier, std::move(analytics));
}

// The marker may be absent when automation markers are off, which is why later uses of
// screenMarker_ test it first.
InfoMessageVC::InfoMessageVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(std::move(analytics)),
      screenMarker_(AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled())) {}

InfoMessageVC::InfoMessageVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(coder, std::move(analytics)),
      screenMarker_(AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled())) {}

InfoMessageVC::InfoMessageVC(const UIKit::NSCoder& coder) : BaseVC(coder) {}

std::shared_ptr<UIKit::UIView> InfoMessageVC::loadView() {
    // Made in code there is no scene to load: build the scene's layout here.
    if (storyboard()) return BaseVC::loadView();
    return infoMessageScene(*this);
}

void InfoMessageVC::setModel(std::optional<Model> model) {
    model_ = std::move(model);
    applyModel();
}

void InfoMessageVC::updateModel(const std::function<void(std::optional<Model>&)>& change) {
    // The callback edits the stored model in place and may also create or reset it. The views are
    // updated once afterwards, so several edits in one callback cost a single update.
    change(model_);
    applyModel();
}

void InfoMessageVC::applyModel() {
    if (const auto title = titleLabel.lock()) {
        // The stack view leaves hidden arranged views out of its layout, so a missing text takes
        // no room and no constraint has to be changed.
        title->setHidden(!(model_ && model_->title));
        title->setAttributedText(model_ ? model_->title : std::nullopt);
    }
    if (const auto description = descriptionLabel.lock()) {
        description->setHidden(!(model_ && model_->description));
        description->setAttributedText(model_ ? model_->description : std::nullopt);
    }
    if (const auto b = button.lock()) {
        b->setHidden(!(model_ && model_->buttonTitle));
        UIButtonExt::setTitle(*b, model_ ? model_->buttonTitle.value_or("") : "", UIKit::Animated::no);
        // The conditional yields a temporary copy of the optional, not a reference into the model;
        // binding it to a const reference keeps it alive to the end of the block.
        const auto& ids = model_ ? model_->accessibilityIdentifiers : std::nullopt;
        // Writing an empty string clears an identifier left by an earlier model.
        b->setAccessibilityIdentifier(ids && ids->button ? *ids->button : "");
    }
    if (screenMarker_) {
        const auto& ids = model_ ? model_->accessibilityIdentifiers : std::nullopt;
        // Without identifiers in the model the marker is given none, so it does not keep the name
        // of a former message.
        screenMarker_->setIdentifier(ids ? std::optional<std::string>(ids->screen) : std::nullopt);
    }
}

std::string InfoMessageVC::screenName() const {
    // A name from the model lets messages that share this class be told apart in analytics;
    // otherwise the controller's name is used.
    if (model_ && model_->analyticsScreenName) return *model_->analyticsScreenName;
    return controllerName();
}

VurizAnalytics::AnalyticsParameters InfoMessageVC::screenAnalyticsProperties() const {
    auto properties = makeScreenAnalyticsProperties(screenName());
    if (model_ && model_->analyticsParameters) {
        // On equal keys the model's value replaces the standard one: screen=x with a model entry
        // screen=y gives screen=y.
        for (const auto& [key, value] : *model_->analyticsParameters) properties.insert_or_assign(key, value);
    }
    return properties;
}

void InfoMessageVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    // Attached before applyModel() runs below, so the marker is already in the view when it gets
    // its identifier.
    if (screenMarker_) screenMarker_->attach(*view());
    if (const auto b = button.lock()) {
        // The configuration is edited as a local value and has to be set again for the new radius
        // to reach the button. A button without a configuration is left as it is.
        if (auto configuration = b->configuration()) {
            configuration->background.cornerRadius = 16;
            b->setConfiguration(configuration);
        }
    }
    applyModel();
}

void InfoMessageVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    view()->layoutIfNeeded();
    // Labels wrap at the width the first pass gave them, 327 points in a 375-point root. If no
    // width changed, the layout stands and the method stops, which also ends the repetition when
    // the second pass calls it again.
    if (!detail::updateLabelWrapWidths({titleLabel.lock(), descriptionLabel.lock()})) return;
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
}

void InfoMessageVC::languageDidChange() {
    // The base class reacts first, then the texts are written again from the stored model.
    BaseVC::languageDidChange();
    applyModel();
}

void InfoMessageVC::viewDidDisappear(UIKit::Animated animated) {
    BaseVC::viewDidDisappear(animated);
    // Being covered by another screen also makes the view disappear, so onDismiss runs just for a
    // dismissal, and not if no callback was set.
    if (isBeingDismissed() && onDismiss) onDismiss(dismissSource_);
}

void InfoMessageVC::buttonTapped() {
    // Must be set before dismiss(), since viewDidDisappear() passes it to onDismiss. A dismissal
    // started in another way does not come through here and leaves the source as it was.
    dismissSource_ = DismissSource::button;
    dismiss(UIKit::Animated::yes, nullptr);
}

}  // namespace VurizUI
