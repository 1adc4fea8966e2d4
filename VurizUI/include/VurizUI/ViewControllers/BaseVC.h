// BaseVC: the common superclass of the kit's UIKit screens. It reports every appearance and
// disappearance of its view to the analytics service under the screen's name (with the application
// state), reports a screenshot taken while it is the screen the user sees, calls `languageDidChange`
// once on load and again on every interface-language change, asks for its own status-bar style, and
// gives subclasses three hooks that run once: the first will-appear, the first did-appear and the
// first layout. Memory warnings and deallocation are logged at debug level.
//
// A reference object made with `std::make_shared` (its notification observers hold it weakly);
// main-thread only. Only the two constructors below make one: the platform's plain, nib and
// coder-only ways of creating a controller are closed.
//   class InfoMessageVC : public VurizUI::BaseVC {
//   public:
//       explicit InfoMessageVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics)
//           : BaseVC(std::move(analytics)) {}
//       std::string screenName() const override { return "Info Message"; }
//       void languageDidChange() override { titleLabel->setText(key.localized()); }
//   };
//   auto screen = std::make_shared<InfoMessageVC>(analytics);
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "Foundation/NotificationCenter.h"
#include "UIKit/NSCoder.h"
#include "UIKit/UIViewController.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/AnalyticsScreenNameProviding.hpp"

namespace VurizUI {

// Returns the two screen properties every kit screen reports: "applicationState" (the shared
// application's state: "active", "inactive", "background", or "unknown") and "screen" (`screenName`).
VurizAnalytics::AnalyticsParameters makeScreenAnalyticsProperties(const std::string& screenName);

class BaseVC : public UIKit::UIViewController, public VurizAnalytics::AnalyticsScreenNameProviding {
public:
    // Makes a screen that reports through `analytics` (kept for the screen's life; a null service
    // reports nothing). `caller` names the subclass for the deinit line of a screen whose class is
    // never read while it lives (left to its default: the subclass constructor that calls this one).
    explicit BaseVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                    std::source_location caller = std::source_location::current());
    // Makes a storyboard scene's screen from `coder` with `analytics` (a creator closure supplies it).
    BaseVC(const UIKit::NSCoder& coder, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
           std::source_location caller = std::source_location::current());
    // Stops the program with "Use the designated initializer": a screen needs its analytics service.
    explicit BaseVC(const UIKit::NSCoder& coder);
    // The nib initializer is not available.
    BaseVC(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle) = delete;
    // Logs "🗑 deinit: " and the controller's description: its class as last read while it lived (on
    // load or when its name was asked for), else the class whose constructor made it; a subclass that
    // inherits the constructors and is never read is logged as "VurizUI.BaseVC".
    ~BaseVC() override;

    // True until the first appearance has run its first-time hook.
    virtual bool viewFirstAppearance() const { return viewFirstAppearance_; }
    virtual void setViewFirstAppearance(bool value) { viewFirstAppearance_ = value; }
    // True once the first layout has run its first-time hook.
    virtual bool firstLayoutFinished() const { return firstLayoutFinished_; }
    virtual void setFirstLayoutFinished(bool value) { firstLayoutFinished_ = value; }

    const std::shared_ptr<VurizAnalytics::AnalyticsProtocol>& analytics() const { return analytics_; }

    // The controller's name for logs: its class name without namespaces ("InfoMessageVC"), found on
    // the first read; after that it changes only when set.
    virtual std::string controllerName() const;
    virtual void setControllerName(std::string name) { controllerName_ = std::move(name); }

    // The name the screen is reported under; `controllerName` unless a subclass says otherwise.
    std::string screenName() const override { return controllerName(); }

    // The status-bar style the screen asks for. Setting it asks the system to read it again when
    // the screen is in a window and the scene's bar shows another style.
    virtual UIKit::UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    virtual void setStatusBarStyle(UIKit::UIStatusBarStyle style);

    // Returns the properties of a screen view: `makeScreenAnalyticsProperties(screenName())`.
    // Subclasses start from the same call and add their own.
    virtual VurizAnalytics::AnalyticsParameters screenAnalyticsProperties() const;

    // First-time hooks; empty here.
    virtual void viewWillAppearForFirstTime(UIKit::Animated /*animated*/) {}
    virtual void viewDidAppearForFirstTime(UIKit::Animated /*animated*/) {}
    virtual void viewDidLayoutSubviewsForFirstTime() {}

    // Reports a screen view: the lifecycle screen `screenName()` with `screenAnalyticsProperties()`.
    virtual void trackScreenView();

    // Sets the screen's localized texts; called once on load and on every language change. Empty here.
    virtual void languageDidChange() {}
    // Handles the language-change notification: calls `languageDidChange()` (its contents are unread).
    virtual void languageDidChangeNotification(const Foundation::Notification& notification);
    // Handles a screenshot: reports "Screenshot Captured" with "screenName" when this screen is the
    // one its container shows, its view is loaded and in a window.
    virtual void userDidTakeScreenshot();

    void viewDidLoad() override;
    void viewWillAppear(UIKit::Animated animated) override;
    void viewDidAppear(UIKit::Animated animated) override;
    void viewDidDisappear(UIKit::Animated animated) override;
    void viewDidLayoutSubviews() override;
    UIKit::UIStatusBarStyle preferredStatusBarStyle() const override { return statusBarStyle(); }
    void didReceiveMemoryWarning() override;

private:
    // Asks the system to read the status-bar style again when it would change something.
    void updateStatusBarAppearanceIfNeeded();
    // Returns the dynamic class's qualified name ("VurizUI.InfoMessageVC") and remembers it for the
    // destructor, which no longer sees the dynamic class. Not for use during construction.
    std::string dynamicClassName() const;

    bool viewFirstAppearance_ = true;
    bool firstLayoutFinished_ = false;
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics_;
    mutable std::optional<std::string> controllerName_;
    UIKit::UIStatusBarStyle statusBarStyle_ = UIKit::UIStatusBarStyle::defaultStyle;
    // The class the destructor logs: the constructing subclass's until `dynamicClassName` reads the real one.
    mutable std::string qualifiedClassName_;
    mutable bool classNameIsDynamic_ = false;
    Foundation::ObservationToken languageObservation_;
    Foundation::ObservationToken screenshotObservation_;
};

}  // namespace VurizUI
