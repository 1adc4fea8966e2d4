#include "VurizUI/Modals/ModalActionMessageVC.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIStoryboard.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIColorExt.h"
#include "VurizUI/UIKitExtensions/AttributedTextExt.h"
#include "VurizUI/UIKitExtensions/UIButtonExt.h"
#include "VurizUI/UIKitExtensions/UIStoryboardExt.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"
#include "Modals/KitStoryboardScene.hpp"
#include "Modals/LabelWrapping.hpp"
#include "Modals/ModalSceneParts.hpp"

namespace VurizUI {
namespace {

namespace NSAttributedStringKey = Foundation::NSAttributedStringKey;
using VurizDesignTokens::VurizColor;
using Key = VurizLocalization::VurizLocalizationKey;

// Stand-ins for the two arguments of the flagged notice's format: private-use characters that no
// translation contains, found after formatting to learn where each argument landed.
constexpr std::string_view kFlaggedParagraphMark = "\xEE\x80\x80";  // U+E000
constexpr std::string_view kFlaggedTermsMark = "\xEE\x80\x81";      // U+E001

std::size_t actionMessageUTF16Length(std::string_view text) { return Foundation::NSAttributedString(text).length(); }

// Returns whether a link may go to the host: every link except those whose scheme runs script or
// reads local content ("javascript:", "data:", "file:", in any letter case).
bool actionMessagePassesLink(const Foundation::URL& url) {
    std::string scheme = url.scheme().value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme != "javascript" && scheme != "data" && scheme != "file";
}

// The scene: a card-coloured root with a centred column, 24 points in from the sides: the 72-point
// picture, the title, the description text view and the buttons' stack (a filled 52-point primary
// button over a plain secondary one).
std::shared_ptr<UIKit::UIView> actionMessageScene(UIKit::UIViewController& controller) {
    auto root = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 375, 420});
    root->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
    auto column = std::make_shared<UIKit::UIStackView>();
    column->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    column->setAlignment(UIKit::UIStackViewAlignment::fill);
    column->setSpacing(12);
    auto image = std::make_shared<UIKit::UIImageView>();
    image->setContentMode(UIKit::UIViewContentMode::scaleAspectFit);
    auto title = std::make_shared<UIKit::UILabel>();
    detail::makeModalLabelWrap(*title);
    auto description = std::make_shared<UIKit::UITextView>();
    description->setEditable(false);
    description->setBackgroundColor(UIKit::UIColor::clear());
    description->setTextContainerInset({0, 0, 0, 0});
    description->setTextAlignment(UIKit::NSTextAlignment::center);
    description->setFont(UIKit::UIFont::systemFont(16));
    auto [buttons, primary, secondary] = detail::makeModalActionButtons(8);
    for (const auto& view : std::vector<std::shared_ptr<UIKit::UIView>>{image, title, description, buttons}) {
        column->addArrangedSubview(view);
    }
    column->setCustomSpacing(16, *image);
    column->setCustomSpacing(28, *description);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(column);
    UIKit::NSLayoutConstraint::activate({
        column->leadingAnchor().constraint(root->leadingAnchor(), 24),
        root->trailingAnchor().constraint(column->trailingAnchor(), 24),
        column->topAnchor().constraint(root->topAnchor(), 32),
        root->bottomAnchor().constraint(column->bottomAnchor(), 24),
        image->heightAnchor().constraintEqualToConstant(72),
        primary->heightAnchor().constraintEqualToConstant(52),
        detail::modalFoldableHeight(*secondary, 44),
    });
    if (auto modal = dynamic_cast<ModalActionMessageVC*>(&controller)) {
        modal->imageView = image;
        modal->titleLabel = title;
        modal->descriptionTextView = description;
        modal->buttonStackView = buttons;
        modal->primaryActionButton = primary;
        modal->secondaryActionButton = secondary;
        const std::weak_ptr<UIKit::UIViewController> weak = modal->weak_from_this();
        primary->addTarget(
            modal,
            [weak](UIKit::UIControl&) {
                if (auto self = std::dynamic_pointer_cast<ModalActionMessageVC>(weak.lock()))
                    self->primaryActionButtonTapped();
            },
            UIKit::UIControlEvents::primaryActionTriggered());
        secondary->addTarget(
            modal,
            [weak](UIKit::UIControl&) {
                if (auto self = std::dynamic_pointer_cast<ModalActionMessageVC>(weak.lock()))
                    self->secondaryActionButtonTapped();
            },
            UIKit::UIControlEvents::primaryActionTriggered());
    }
    return root;
}

}  // namespace

std::string_view ModalActionMessageVC::rawValue(PredefinedModels) { return "conversationFlagged"; }

std::optional<ModalActionMessageVC::PredefinedModels> ModalActionMessageVC::predefinedModelFromRawValue(
    std::string_view raw) {
    if (raw == "conversationFlagged") return PredefinedModels::conversationFlagged;
    return std::nullopt;
}

std::string ModalActionMessageVC::screenName(PredefinedModels) { return "Vuriz Tutor Turn Flagged Modal"; }

ModalActionMessageVC::Model ModalActionMessageVC::Model::conversationFlagged(const std::string& termsOfServiceLink) {
    const auto red = UIColorExt::paletteLightE3496CDarkE65B7B();
    Model model;
    model.id = std::string(rawValue(PredefinedModels::conversationFlagged));
    model.image = ImageResource::warningFlag().uiImage();
    model.titleAttributedText = Foundation::NSAttributedString(
        Key::vurizChatContentFlaggedTitle.localized(),
        {{std::string(NSAttributedStringKey::font), UIKit::UIFont::systemFont(24, UIKit::UIFont::Weight::semibold)},
         {std::string(NSAttributedStringKey::foregroundColor), red}});

    // The base text places the two parts; each part goes in by range, so whatever a translation
    // holds ("[", "]", "(", ")", "|" included) stays text and cannot move or add the link.
    const std::string paragraph = Key::vurizChatContentFlaggedDescriptionParagraph1.localized();
    const std::string terms = Key::vurizChatContentFlaggedDescriptionTermsOfService.localized();
    const std::string base =
        Key::vurizChatContentFlaggedDescriptionBase(std::string(kFlaggedParagraphMark), std::string(kFlaggedTermsMark))
            .localized();
    std::string text;
    std::optional<Foundation::NSRange> paragraphRange;
    std::optional<Foundation::NSRange> termsRange;
    std::size_t position = 0;
    while (position < base.size()) {
        const bool atParagraph = base.compare(position, kFlaggedParagraphMark.size(), kFlaggedParagraphMark) == 0;
        const bool atTerms = base.compare(position, kFlaggedTermsMark.size(), kFlaggedTermsMark) == 0;
        const std::size_t markLength = atParagraph ? kFlaggedParagraphMark.size() : kFlaggedTermsMark.size();
        if ((atParagraph && !paragraphRange) || (atTerms && !termsRange)) {
            const std::string& part = atParagraph ? paragraph : terms;
            const Foundation::NSRange range{actionMessageUTF16Length(text), actionMessageUTF16Length(part)};
            (atParagraph ? paragraphRange : termsRange) = range;
            text += part;
            position += markLength;
        } else if (atParagraph || atTerms) {
            position += markLength;  // a second use of a part is dropped
        } else {
            text += base[position++];
        }
    }
    Foundation::NSMutableAttributedString description(
        text, {{std::string(NSAttributedStringKey::font), UIKit::UIFont::systemFont(16)},
               {std::string(NSAttributedStringKey::foregroundColor), UIKit::UIColor::label()},
               {std::string(NSAttributedStringKey::paragraphStyle),
                ParagraphStyle{1, UIKit::NSTextAlignment::center, UIKit::NSLineBreakMode::byWordWrapping}}});
    if (paragraphRange && paragraphRange->length > 0) {
        description.addAttribute(std::string(NSAttributedStringKey::foregroundColor), red, *paragraphRange);
    }
    const auto link = Foundation::URL::fromString(termsOfServiceLink);
    if (termsRange && termsRange->length > 0 && link && actionMessagePassesLink(*link)) {
        description.addAttribute(std::string(NSAttributedStringKey::link), link->absoluteString(), *termsRange);
    }
    model.descriptionAttributedText = description;
    model.primaryButtonTitle = Key::vurizChatContentFlaggedButtonTitle.localized();
    return model;
}

void ModalActionMessageVC::registerStoryboard() {
    detail::registerKitScene<ModalActionMessageVC>(std::string(VurizUI::rawValue(StoryboardName::modalActionMessage)),
                                                   storyboardIdentifier, actionMessageScene);
}

std::shared_ptr<ModalActionMessageVC> ModalActionMessageVC::instantiate(
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics) {
    registerStoryboard();
    return detail::instantiateKitScene<ModalActionMessageVC>(
        std::string(VurizUI::rawValue(StoryboardName::modalActionMessage)), storyboardIdentifier, std::move(analytics));
}

ModalActionMessageVC::ModalActionMessageVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(std::move(analytics)),
      screenMarker_(AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled())) {}

ModalActionMessageVC::ModalActionMessageVC(const UIKit::NSCoder& coder,
                                           std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
    : BaseVC(coder, std::move(analytics)),
      screenMarker_(AutomationStateMarkerView::makeIfEnabled(AutomationStateMarkers::isEnabled())) {}

ModalActionMessageVC::ModalActionMessageVC(const UIKit::NSCoder& coder) : BaseVC(coder) {}

std::shared_ptr<UIKit::UIView> ModalActionMessageVC::loadView() {
    if (storyboard()) return BaseVC::loadView();
    return actionMessageScene(*this);
}

void ModalActionMessageVC::setModel(std::optional<Model> model) {
    model_ = std::move(model);
    applyModel();
}

void ModalActionMessageVC::updateModel(const std::function<void(std::optional<Model>&)>& change) {
    change(model_);
    applyModel();
}

void ModalActionMessageVC::applyModel() {
    const auto ids = model_ ? model_->accessibilityIdentifiers : std::nullopt;
    if (const auto image = imageView.lock()) image->setImage(model_ ? model_->image : std::nullopt);
    if (const auto title = titleLabel.lock()) {
        title->setAttributedText(model_ ? std::optional(model_->titleAttributedText) : std::nullopt);
    }
    const auto description = descriptionTextView.lock();
    if (description) {
        description->setAttributedText(model_ ? model_->descriptionAttributedText : std::nullopt);
        description->setAccessibilityIdentifier(ids && ids->description ? *ids->description : "");
    }
    if (const auto primary = primaryActionButton.lock()) {
        UIButtonExt::setTitle(*primary, model_ ? model_->primaryButtonTitle : "", UIKit::Animated::no);
        primary->setAccessibilityIdentifier(ids ? ids->primaryAction : "");
    }
    if (screenMarker_) screenMarker_->setIdentifier(ids ? std::optional<std::string>(ids->screen) : std::nullopt);
    if (const auto secondary = secondaryActionButton.lock()) {
        secondary->setAccessibilityIdentifier(ids && ids->secondaryAction ? *ids->secondaryAction : "");
        if (model_ && model_->secondaryButtonTitle) {
            UIButtonExt::setTitle(*secondary, *model_->secondaryButtonTitle, UIKit::Animated::no);
            secondary->setHidden(false);
        } else {
            secondary->setHidden(true);
        }
    }
    if (isViewLoaded()) view()->setNeedsLayout();
}

std::string ModalActionMessageVC::screenName() const {
    if (model_) {
        if (const auto predefined = predefinedModelFromRawValue(model_->id)) return screenName(*predefined);
    }
    return controllerName();
}

VurizAnalytics::AnalyticsParameters ModalActionMessageVC::screenAnalyticsProperties() const {
    auto properties = makeScreenAnalyticsProperties(screenName());
    if (analyticsData) {
        for (const auto& [key, value] : *analyticsData) {
            if (value) {
                properties.insert_or_assign(key, *value);
            } else {
                properties.erase(key);
            }
        }
    }
    return properties;
}

void ModalActionMessageVC::viewDidLoad() {
    BaseVC::viewDidLoad();
    if (screenMarker_) screenMarker_->attach(*view());
    applyModel();
    if (const auto description = descriptionTextView.lock()) {
        description->setDelegate(std::dynamic_pointer_cast<UIKit::UITextViewDelegate>(shared_from_this()));
        description->setTranslatesAutoresizingMaskIntoConstraints(false);
        descriptionHeight_ = description->heightAnchor().constraintEqualToConstant(0);
        descriptionHeight_->setActive(true);
    }
}

// The description takes the height its text needs at its width (the text view does not scroll).
void ModalActionMessageVC::fitDescription() {
    const auto description = descriptionTextView.lock();
    if (!description || !descriptionHeight_) return;
    const double width = description->bounds().width();
    if (width <= 0) return;
    const double height = std::ceil(description->sizeThatFits({width, 10000}).height);
    if (height == descriptionHeight_->constant()) return;
    descriptionHeight_->setConstant(height);
    view()->setNeedsLayout();
}

void ModalActionMessageVC::viewDidLayoutSubviews() {
    BaseVC::viewDidLayoutSubviews();
    fitDescription();
    view()->layoutIfNeeded();
    if (detail::updateLabelWrapWidths({titleLabel.lock()})) {
        view()->setNeedsLayout();
        view()->layoutIfNeeded();
    }
    if (const auto primary = primaryActionButton.lock()) UIViewExt::applyCapsuleCornerRadius(*primary);
}

void ModalActionMessageVC::viewDidDisappear(UIKit::Animated animated) {
    BaseVC::viewDidDisappear(animated);
    if (!isBeingDismissed()) return;
    if (const auto d = delegate.lock()) d->modalActionMessageDidDismiss(*this);
}

void ModalActionMessageVC::primaryActionButtonTapped() {
    if (const auto d = delegate.lock()) d->modalActionMessageDidTapPrimaryButton(*this);
}

void ModalActionMessageVC::secondaryActionButtonTapped() {
    if (const auto d = delegate.lock()) d->modalActionMessageDidTapSecondaryButton(*this);
}

bool ModalActionMessageVC::textViewShouldInteractWithURL(UIKit::UITextView&, const Foundation::URL& url,
                                                         Foundation::NSRange, UIKit::UITextItemInteraction) {
    // The host decides what a link does; the view itself never opens one. Links that would run
    // script or read local content are not passed on.
    if (actionMessagePassesLink(url)) {
        if (const auto d = delegate.lock()) d->modalActionMessageDidTapLink(url, *this);
    }
    return false;
}

}  // namespace VurizUI
