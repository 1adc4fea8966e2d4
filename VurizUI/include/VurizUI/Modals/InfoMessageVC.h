// InfoMessageVC: a small modal message of the kit: an optional title, an optional description and at
// most one button, all given by the host as a model. It tells its owner how it went away (its button,
// or anything else: a swipe, a tap on the backdrop, the host) and reports itself as a screen.
//
// Made from the kit's storyboard "InfoMessage" with `instantiate`; a controller made in code with
// the analytics constructor builds the same layout itself. Outlets that are not connected are
// skipped. Presented through the kit's custom presentation (`CustomPresentable`). The model's texts
// are shown as given, also after a language change. Main-thread only.
//   auto message = InfoMessageVC::instantiate(analytics);
//   message->setModel(InfoMessageVC::Model::plain("Saved", "Find it under Saved lines.", "OK"));
//   message->onDismiss = [](InfoMessageVC::DismissSource source) { ... };
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizUI/Automation/AutomationStateMarkerView.h"
#include "VurizUI/Presentation/CustomPresentation.h"
#include "VurizUI/ViewControllers/BaseVC.h"

namespace VurizUI {

class InfoMessageVC : public BaseVC, public CustomPresentable {
public:
    struct AccessibilityIdentifiers {
        std::string screen;                 // the automation marker's identifier
        std::optional<std::string> button;  // the button's identifier
    };
    enum class DismissSource {
        button,  // the modal's own button dismissed it
        other,   // any other way
    };
    struct Model {
        // The screen's analytics name; none: the controller's name.
        std::optional<std::string> analyticsScreenName;
        // Extra screen properties, written over the standard ones.
        std::optional<VurizAnalytics::AnalyticsParameters> analyticsParameters;
        std::optional<Foundation::NSAttributedString> title;
        std::optional<Foundation::NSAttributedString> description;
        std::optional<std::string> buttonTitle;
        std::optional<AccessibilityIdentifiers> accessibilityIdentifiers;

        // A model whose title and description are plain texts without attributes.
        static Model plain(std::optional<std::string> title, std::optional<std::string> description,
                           std::optional<std::string> buttonTitle = std::nullopt,
                           std::optional<AccessibilityIdentifiers> accessibilityIdentifiers = std::nullopt,
                           std::optional<std::string> analyticsScreenName = std::nullopt,
                           std::optional<VurizAnalytics::AnalyticsParameters> analyticsParameters = std::nullopt);
    };

    // The storyboard scene's identifier.
    static constexpr const char* storyboardIdentifier = "InfoMessageVC";
    // Registers the kit's storyboard "InfoMessage" (once; `instantiate` does it).
    static void registerStoryboard();
    // Makes the modal from the kit's storyboard, reporting through `analytics`.
    static std::shared_ptr<InfoMessageVC> instantiate(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);

    explicit InfoMessageVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    InfoMessageVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics);
    // Stops the program, as the base does without an analytics service.
    explicit InfoMessageVC(const UIKit::NSCoder& coder);

    const std::optional<Model>& model() const { return model_; }
    // Keeps `model` and shows it at once.
    void setModel(std::optional<Model> model);
    // Changes the kept model in place and shows the result.
    void updateModel(const std::function<void(std::optional<Model>&)>& change);

    // Told how the modal went away, when it is dismissed.
    std::function<void(DismissSource)> onDismiss;
    DismissSource dismissSource() const { return dismissSource_; }
    const std::shared_ptr<AutomationStateMarkerView>& screenMarker() const { return screenMarker_; }

    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const override {
        return transitionHandlingDelegate_;
    }
    void setTransitionHandlingDelegate(
        std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> delegate) override {
        transitionHandlingDelegate_ = std::move(delegate);
    }

    std::string screenName() const override;
    VurizAnalytics::AnalyticsParameters screenAnalyticsProperties() const override;
    void viewDidLoad() override;
    void viewDidDisappear(UIKit::Animated animated) override;
    void viewDidLayoutSubviews() override;
    void languageDidChange() override;
    // The button's target: remembers the button as the way out, then dismisses the modal, animated.
    void buttonTapped();

    // Outlets, connected by the storyboard scene.
    std::weak_ptr<UIKit::UILabel> titleLabel;
    std::weak_ptr<UIKit::UILabel> descriptionLabel;
    std::weak_ptr<UIKit::UIButton> button;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override;

private:
    void applyModel();

    std::optional<Model> model_;
    DismissSource dismissSource_ = DismissSource::other;
    std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate_;
    std::shared_ptr<AutomationStateMarkerView> screenMarker_;
};

}  // namespace VurizUI
