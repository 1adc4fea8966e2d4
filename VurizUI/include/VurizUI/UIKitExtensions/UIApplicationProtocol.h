// UIApplicationProtocol: the application's URL opening behind an interface, so that screens can be
// handed another object in the application's place (tests hand a recording double).
//
// `SharedApplicationOpener` is the real one: it forwards to `UIKit::UIApplication::shared()`.
// Main-thread only.
//   SharedApplicationOpener application;
//   application.open(*Foundation::URL::fromString(UIKit::UIApplication::openSettingsURLString));
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Foundation/URL.h"

namespace VurizUI {

class UIApplicationProtocol {
public:
    using OpenOptions = std::map<std::string, std::string>;

    virtual ~UIApplicationProtocol() = default;

    // Asks the system to open `url`; `completion` (when given) hears whether it opened.
    virtual void open(const Foundation::URL& url, const OpenOptions& options, std::function<void(bool)> completion) = 0;
    // Opens `url` with empty options and no completion.
    void open(const Foundation::URL& url) { open(url, {}, nullptr); }

protected:
    UIApplicationProtocol() = default;
    UIApplicationProtocol(const UIApplicationProtocol&) = default;
    UIApplicationProtocol& operator=(const UIApplicationProtocol&) = default;
};

// The process's application as a `UIApplicationProtocol`.
class SharedApplicationOpener final : public UIApplicationProtocol {
public:
    using UIApplicationProtocol::open;
    void open(const Foundation::URL& url, const OpenOptions& options, std::function<void(bool)> completion) override;
};

}  // namespace VurizUI
