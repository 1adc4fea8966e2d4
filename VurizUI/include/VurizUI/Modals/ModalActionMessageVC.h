// ModalActionMessageVC: a modal message of the kit with a picture, a title, a description whose links
// can be tapped, a primary button and an optional secondary button. It never acts by itself: every
// button tap, tapped link and its own dismissal go to a weak delegate, and the host decides.
//
// Made from the kit's storyboard "ModalActionMessage" with `instantiate` (a controller made in code
// builds the same layout); outlets that are not connected are skipped. Tapped links reach the
// delegate (except "javascript:", "data:" and "file:" ones), and the text view never opens a link
// itself. The kit's one ready-made model is the notice about a flagged conversation, whose
// description is assembled by ranges, so no translation can move or add its link. Main-thread only.
//   auto message = ModalActionMessageVC::instantiate(analytics);
//   message->delegate = self;
//   message->setModel(ModalActionMessageVC::Model::conversationFlagged("https://example.com/terms"));
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"
#include "Foundation/NSAttributedString.h"
#include "Foundation/URL.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIStackView.h"
#include "UIKit/UITextView.h"
#include "VurizUI/Automation/AutomationStateMarkerView.h"
#include "VurizUI/Presentation/CustomPresentation.h"
#include "VurizUI/ViewControllers/BaseVC.h"

namespace VurizUI {

class ModalActionMessageVC;

// Hears everything the modal's user does; held weakly.
class ModalActionMessageVCDelegate {
public:
    virtual ~ModalActionMessageVCDelegate() = default;
    virtual void modalActionMessageDidTapPrimaryButton(ModalActionMessageVC& modal) = 0;
    virtual void modalActionMessageDidTapSecondaryButton(ModalActionMessageVC& modal) = 0;
    // The modal went away because it was dismissed (however that happened).
    virtual void modalActionMessageDidDismiss(ModalActionMessageVC& modal) = 0;
    // The user reached a link of the description (never a "javascript:", "data:" or "file:" one).
    virtual void modalActionMessageDidTapLink(const Foundation::URL& url, ModalActionMessageVC& modal) = 0;
};

class ModalActionMessageVC : public BaseVC, public CustomPresentable, public UIKit::UITextViewDelegate {
public:
    struct AccessibilityIdentifiers {
        std::string screen;         // the automation marker
        std::string primaryAction;  // the primary button
        std::optional<std::string> secondaryAction;
        std::optional<std::string> description;  // the description text view
    };
    // The kit's ready-made models; a model whose id is a raw value here is tracked under its name.
    enum class PredefinedModels {
        conversationFlagged,
    };
    static std::string_view rawValue(PredefinedModels model);
    static std::optional<PredefinedModels> predefinedModelFromRawValue(std::string_view raw);
    // "Vuriz Tutor Turn Flagged Modal" for the flagged conversation.
    static std::string screenName(PredefinedModels model);

    struct Model {
        std::string id;
        std::optional<UIKit::UIImage> image;
        Foundation::NSAttributedString titleAttributedText;
        std::optional<Foundation::NSAttributedString> descriptionAttributedText;
        std::string primaryButtonTitle;
        std::optional<std::string> secondaryButtonTitle;
        std::optional<AccessibilityIdentifiers> accessibilityIdentifiers;

        // The notice that a conversation was flagged by moderation; its "terms of service" words link
        // to `termsOfServiceLink` when that is a URL whose scheme is not "javascript:", "data:" or
        // "file:" (else they carry no link).
        static Model conversationFlagged(const std::string& termsOfServiceLink);
    };

    static constexpr const char* storyboardIdentifier = "ModalActionMessageVC";
    // Registers the kit's storyboard "ModalActionMessage" (once; `instantiate` does it).
    static void registerStoryboard();
    static std::shared_ptr<ModalActionMessageVC> instantiate(
        std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);

    explicit ModalActionMessageVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    ModalActionMessageVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    // Stops the program, as the base does without an analytics service.
    explicit ModalActionMessageVC(const UIKit::NSCoder& coder);

    const std::optional<Model>& model() const { return model_; }
    void setModel(std::optional<Model> model);
    void updateModel(const std::function<void(std::optional<Model>&)>& change);

    // Extra screen properties: a value is written over the standard ones, none removes the key.
    std::optional<std::map<std::string, std::optional<Foundation::AnyValue>>> analyticsData;
    std::weak_ptr<ModalActionMessageVCDelegate> delegate;
    const std::shared_ptr<AutomationStateMarkerView>& screenMarker() const { return screenMarker_; }

    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const override {
        return transitionHandlingDelegate_;
    }
    void setTransitionHandlingDelegate(std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> d) override {
        transitionHandlingDelegate_ = std::move(d);
    }

    std::string screenName() const override;
    VurizAnalytics::AnalyticsParameters screenAnalyticsProperties() const override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(UIKit::Animated animated) override;
    void primaryActionButtonTapped();
    void secondaryActionButtonTapped();
    // Passes links to the delegate (refusing "javascript:", "data:" and "file:") and never lets the
    // view open a link.
    bool textViewShouldInteractWithURL(UIKit::UITextView& textView, const Foundation::URL& url,
                                       Foundation::NSRange characterRange,
                                       UIKit::UITextItemInteraction interaction) override;

    // Outlets, connected by the storyboard scene.
    std::weak_ptr<UIKit::UIImageView> imageView;
    std::weak_ptr<UIKit::UILabel> titleLabel;
    std::weak_ptr<UIKit::UITextView> descriptionTextView;
    std::weak_ptr<UIKit::UIStackView> buttonStackView;
    std::weak_ptr<UIKit::UIButton> primaryActionButton;
    std::weak_ptr<UIKit::UIButton> secondaryActionButton;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override;

private:
    void applyModel();
    void fitDescription();

    std::optional<Model> model_;
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate_;
    std::shared_ptr<AutomationStateMarkerView> screenMarker_;
    std::shared_ptr<UIKit::NSLayoutConstraint> descriptionHeight_;
};

}  // namespace VurizUI
