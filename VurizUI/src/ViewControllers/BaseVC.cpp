/*
 * Gives screen controllers their shared lifecycle behaviour: class names for logs, screen
 * analytics, language and screenshot notifications, and hooks for the first layout and appearance.
 * The class name is set in two stages: the constructor parses it from its caller's signature, and
 * viewDidLoad replaces it with the name of the dynamic type, which the destructor later logs.
 * viewDidLoad also registers the observers, so notifications reach a screen once its view has
 * loaded. Overrides must call the base methods, since the hooks and tracking run from them.
 * Without an analytics object the tracking methods do nothing.
 */
#include "VurizUI/ViewControllers/BaseVC.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string>
#include <typeinfo>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/FatalError.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"
#include "VurizLocalization/NotificationNameExt.h"
#include "VurizLogging/Logger.hpp"
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"
#include "VurizUI/UIKitExtensions/UIViewControllerVisibility.h"

namespace VurizUI {
namespace {

// Returns the readable name of `type` with "." between namespaces and without template arguments.
std::string baseVCQualifiedName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the buffer with malloc, so it is released with free, which accepts
    // null. If demangling fails, the raw type name is used instead.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Cuts from the first '<' to the end, so "VurizUI::Box<int>" becomes "VurizUI::Box".
    if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    // Types in an anonymous namespace carry "(anonymous namespace)." in their path.
    const std::string anonymous = "(anonymous namespace).";
    // Runs after "::" has become ".", which is why the searched text ends in a dot.
    for (auto at = dotted.find(anonymous); at != std::string::npos; at = dotted.find(anonymous)) {
        dotted.erase(at, anonymous.size());
    }
    return dotted;
}

// Returns the qualified name of the class whose constructor `caller` is ("VurizUI.InfoMessageVC"
// for "VurizUI::InfoMessageVC::InfoMessageVC(...)"), or "" when `caller` is no constructor (a
// subclass that inherits the constructors is made from inside the library's construction helpers).
std::string baseVCConstructingClassName(const std::source_location& caller) {
    std::string signature = caller.function_name();
    const std::string anonymous = "(anonymous namespace)::";
    // This must come before the scan: the '(' of the marker would end the name early, and its
    // space would pass for the end of a return type.
    for (auto at = signature.find(anonymous); at != std::string::npos; at = signature.find(anonymous)) {
        signature.erase(at, anonymous.size());
    }
    // The qualified name ends at the parameter list; template arguments are dropped on the way.
    std::vector<std::string> parts(1);
    // Counts open angle brackets, so that "::", '(' and spaces inside template arguments neither
    // split nor end the name.
    int depth = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (depth > 0) --depth;
        } else if (depth == 0 && c == '(') {
            break;
        } else if (depth == 0 && c == ':' && i + 1 < signature.size() && signature[i + 1] == ':') {
            parts.emplace_back();
            ++i;
        } else if (depth == 0) {
            if (c == ' ') return "";  // a return type: no constructor
            parts.back() += c;
        }
    }
    // A constructor repeats its class name: "VurizUI::InfoMessageVC::InfoMessageVC(" gives the
    // parts VurizUI, InfoMessageVC, InfoMessageVC. The last two match, and all but the last are
    // joined with dots. A free function or an ordinary method fails the comparison.
    if (parts.size() < 2 || parts.back().empty() || parts.back() != parts[parts.size() - 2]) return "";
    std::string dotted;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) dotted += (i ? "." : "") + parts[i];
    return dotted;
}

}  // namespace

VurizAnalytics::AnalyticsParameters makeScreenAnalyticsProperties(const std::string& screenName) {
    return {{"applicationState",
             Foundation::AnyValue(UIApplicationExt::name(UIKit::UIApplication::shared().applicationState()))},
            {"screen", Foundation::AnyValue(screenName)}};
}

// The name has to come from the caller, because typeid(*this) yields BaseVC while this constructor
// runs. It may be empty until dynamicClassName() fills it.
BaseVC::BaseVC(std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics, std::source_location caller)
    : analytics_(std::move(analytics)), qualifiedClassName_(baseVCConstructingClassName(caller)) {}

BaseVC::BaseVC(const UIKit::NSCoder&, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
               std::source_location caller)
    : analytics_(std::move(analytics)), qualifiedClassName_(baseVCConstructingClassName(caller)) {}

BaseVC::BaseVC(const UIKit::NSCoder&) { Foundation::fatalError("Use the designated initializer"); }

// The subclass part is already destroyed here, so typeid(*this) would name BaseVC. The stored name
// is used instead, with a fixed fallback for when the caller was no constructor and
// dynamicClassName() never ran.
BaseVC::~BaseVC() {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    const std::string className = qualifiedClassName_.empty() ? std::string("VurizUI.BaseVC") : qualifiedClassName_;
    VurizLogging::Logger::debug("🗑 deinit: <" + className + ": " + address + ">",
                                VurizLogging::Logger::Category::deinitialize);
}

// Replaces the name parsed at construction by that of the real type, once. Calling it from a
// subclass constructor would fix the name of the class under construction, even if a further
// subclass is being made.
std::string BaseVC::dynamicClassName() const {
    if (!classNameIsDynamic_) {
        qualifiedClassName_ = baseVCQualifiedName(typeid(*this));
        classNameIsDynamic_ = true;
    }
    return qualifiedClassName_;
}

// Keeps the part after the last dot, so "VurizUI.InfoMessageVC" gives "InfoMessageVC", and caches
// it.
std::string BaseVC::controllerName() const {
    if (!controllerName_) {
        const std::string qualified = dynamicClassName();
        const auto dot = qualified.rfind('.');
        controllerName_ = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
    }
    return *controllerName_;
}

void BaseVC::setStatusBarStyle(UIKit::UIStatusBarStyle style) {
    statusBarStyle_ = style;
    updateStatusBarAppearanceIfNeeded();
}

VurizAnalytics::AnalyticsParameters BaseVC::screenAnalyticsProperties() const {
    return makeScreenAnalyticsProperties(screenName());
}

void BaseVC::trackScreenView() {
    if (!analytics_) return;
    const std::string name = screenName();
    analytics_->trackLifecycleScreen(name, screenAnalyticsProperties());
}

void BaseVC::languageDidChangeNotification(const Foundation::Notification&) { languageDidChange(); }

void BaseVC::userDidTakeScreenshot() {
    // Each loaded BaseVC observes screenshots, including those covered by another screen. These
    // checks let a controller report only when it is topmost in its container and its view is in a
    // window.
    if (!UIViewControllerExt::isTopmostInContainer(*this)) return;
    if (!isViewLoaded() || !viewIfLoaded()->window() || !analytics_) return;
    analytics_->track(VurizAnalytics::VIZAnalyticsEvent::screenshotCaptured,
                      VurizAnalytics::AnalyticsParameters{{"screenName", Foundation::AnyValue(screenName())}});
}

void BaseVC::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Called for its side effect: it stores the real class name while the object is whole, so that
    // the destructor can log it.
    dynamicClassName();
    // The centre may call after the screen is gone only if a token outlived it; hold it weakly anyway.
    std::weak_ptr<UIViewController> weakSelf = weak_from_this();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    languageObservation_ = center.addObserver(VurizLocalization::NotificationNameExt::applicationLanguageDidChange(),
                                              [weakSelf](const Foundation::Notification& notification) {
                                                  if (auto self = std::static_pointer_cast<BaseVC>(weakSelf.lock())) {
                                                      self->languageDidChangeNotification(notification);
                                                  }
                                              });
    screenshotObservation_ = center.addObserver(UIKit::UIApplicationUserDidTakeScreenshotNotification,
                                                [weakSelf](const Foundation::Notification&) {
                                                    if (auto self = std::static_pointer_cast<BaseVC>(weakSelf.lock())) {
                                                        self->userDidTakeScreenshot();
                                                    }
                                                });
    // Runs the language hook once at load, so a subclass can set its initial texts and later
    // changes in the same place. It runs before the rest of an override that calls this method
    // first.
    languageDidChange();
}

void BaseVC::viewWillAppear(UIKit::Animated animated) {
    UIViewController::viewWillAppear(animated);
    // The flag is cleared in viewDidAppear, not here, so both first-time hooks can run for the
    // same appearance.
    if (viewFirstAppearance()) viewWillAppearForFirstTime(animated);
    setNeedsStatusBarAppearanceUpdate();
}

void BaseVC::viewDidAppear(UIKit::Animated animated) {
    UIViewController::viewDidAppear(animated);
    if (viewFirstAppearance()) {
        viewDidAppearForFirstTime(animated);
        // Cleared after the hook, which can therefore still read the flag as true.
        setViewFirstAppearance(false);
    }
    trackScreenView();
}

void BaseVC::viewDidDisappear(UIKit::Animated animated) {
    UIViewController::viewDidDisappear(animated);
    // Asks for the screen name again, so screenName() should give the same value here as it did
    // when the appearance was tracked.
    if (analytics_) analytics_->leaveLifecycleScreen(screenName());
}

void BaseVC::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (!firstLayoutFinished()) {
        viewDidLayoutSubviewsForFirstTime();
        // Set after the hook returns, so during the hook firstLayoutFinished() is still false.
        setFirstLayoutFinished(true);
    }
}

void BaseVC::didReceiveMemoryWarning() {
    UIViewController::didReceiveMemoryWarning();
    VurizLogging::Logger::debug("😱 didReceiveMemoryWarning: " + controllerName(),
                                VurizLogging::Logger::Category::general);
}

// Skips the update when the view is not in a window or when the status bar already shows the
// wanted style. If there is no key window or scene to compare with, the update is requested
// anyway.
void BaseVC::updateStatusBarAppearanceIfNeeded() {
    if (!isViewLoaded() || !viewIfLoaded()->window()) return;
    if (auto window = UIApplicationExt::currentKeyWindow()) {
        if (auto scene = window->windowScene()) {
            if (scene->statusBarManager().statusBarStyle() == statusBarStyle()) return;
        }
    }
    setNeedsStatusBarAppearanceUpdate();
}

}  // namespace VurizUI
