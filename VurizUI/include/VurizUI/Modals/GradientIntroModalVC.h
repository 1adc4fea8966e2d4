// GradientIntroModalVC: a modal notice with the product's gradient look (used for outages and heavy
// load of the AI service): an optional picture, a title, an optional caption, a description, a
// primary and an optional secondary button and an optional close button, over two background
// gradients and inside a gradient border that follows the view's size and corners.
//
// Made from the kit's storyboard "GradientIntroModal" with `instantiate` (a controller made in code
// builds the same layout); outlets that are not connected are skipped. The two buttons only tell the
// weak delegate; the close button dismisses the modal; every dismissal is reported to the delegate
// once. The preset kind changes nothing on screen. Main-thread only.
//   auto intro = GradientIntroModalVC::instantiate(analytics);
//   intro->delegate = self;
//   intro->setModel(GradientIntroModalVC::Model{.type = Type::aiOutage, .title = …, .description = …, …});
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/AnyValue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "VurizUI/Presentation/CustomPresentation.h"
#include "VurizUI/UIKitViews/GradientBorder.h"
#include "VurizUI/UIKitViews/GradientView.h"
#include "VurizUI/ViewControllers/BaseVC.h"

namespace VurizUI {

class GradientIntroModalVC;

// Hears the modal's buttons and its dismissal; held weakly.
class GradientOverlayModalVCDelegate {
public:
    virtual ~GradientOverlayModalVCDelegate() = default;
    virtual void gradientOverlayModalDidTapPrimaryButton(GradientIntroModalVC& modal) = 0;
    virtual void gradientOverlayModalDidTapSecondaryButton(GradientIntroModalVC& modal) = 0;
    virtual void gradientOverlayModalDidDismiss(GradientIntroModalVC& modal) = 0;
};

class GradientIntroModalVC : public BaseVC, public CustomPresentable, public GradientBorderProtocol {
public:
    // Which preset notice a model stands for (the host makes its texts and pictures).
    enum class PredefinedModelType {
        aiOutage,
        aiHeavyLoadFree,
        aiHeavyLoadPremium,
        aiHeavyLoadWait,
    };
    struct AccessibilityIdentifier {
        static constexpr const char* close = "course.gradient-intro.action.close";
        static constexpr const char* primary = "course.gradient-intro.action.primary";
        static constexpr const char* secondary = "course.gradient-intro.action.secondary";
    };
    struct Model {
        PredefinedModelType type = PredefinedModelType::aiOutage;
        std::optional<UIKit::UIImage> image;
        std::string title;
        std::optional<std::string> caption;
        std::string description;
        std::string primaryButtonTitle;
        std::optional<std::string> secondaryButtonTitle;
        bool gradientBackground = true;
        bool showsCloseButton = true;
        // Written over the screen's tracking properties: a value adds or replaces, none removes.
        std::optional<std::map<std::string, std::optional<Foundation::AnyValue>>> analyticsData;
    };

    static constexpr const char* storyboardName = "GradientIntroModal";
    static constexpr const char* storyboardIdentifier = "GradientIntroModalVC";
    // Registers the kit's storyboard (once; `instantiate` does it).
    static void registerStoryboard();
    static std::shared_ptr<GradientIntroModalVC> instantiate(
        std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);

    explicit GradientIntroModalVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    GradientIntroModalVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    // Stops the program, as the base does without an analytics service.
    explicit GradientIntroModalVC(const UIKit::NSCoder& coder);

    const std::optional<Model>& model() const { return model_; }
    // Keeps `model` and shows it at once (loading the view when needed).
    void setModel(std::optional<Model> model);
    std::weak_ptr<GradientOverlayModalVCDelegate> delegate;
    // Whether the primary button was tapped.
    bool didTapCTAButton() const { return didTapCTAButton_; }
    static constexpr double presentableCornerRadius = 32;

    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const override {
        return transitionHandlingDelegate_;
    }
    void setTransitionHandlingDelegate(std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> d) override {
        transitionHandlingDelegate_ = std::move(d);
    }
    std::shared_ptr<UIKit::UIView> gradientBorderView() override { return view(); }
    const std::shared_ptr<UIKit::CAGradientLayer>& gradientBorderLayer() const override { return gradientBorderLayer_; }

    VurizAnalytics::AnalyticsParameters screenAnalyticsProperties() const override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(UIKit::Animated animated) override;
    void languageDidChange() override;
    void closeButtonTapped();
    void primaryActionButtonTapped();
    void secondaryActionButtonTapped();

    // Outlets, connected by the storyboard scene.
    std::weak_ptr<GradientView> bottomBackgroundGradientView;
    std::weak_ptr<GradientView> topBackgroundGradientView;
    std::weak_ptr<UIKit::UIImageView> imageView;
    std::weak_ptr<UIKit::UIButton> closeButton;
    std::weak_ptr<UIKit::UILabel> titleLabel;
    std::weak_ptr<UIKit::UILabel> captionLabel;
    std::weak_ptr<UIKit::UILabel> descriptionLabel;
    std::weak_ptr<UIKit::NSLayoutConstraint> captionLabelBottomConstraint;
    std::weak_ptr<UIKit::UIButton> primaryActionButton;
    std::weak_ptr<UIKit::UIButton> secondaryActionButton;
    std::weak_ptr<UIKit::NSLayoutConstraint> buttonsStackViewBottomConstraint;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override;

private:
    void setUpAppearance();
    void applyModel();

    std::optional<Model> model_;
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate_;
    std::shared_ptr<UIKit::CAGradientLayer> gradientBorderLayer_ = std::make_shared<UIKit::CAGradientLayer>();
    bool didTapCTAButton_ = false;
};

}  // namespace VurizUI
