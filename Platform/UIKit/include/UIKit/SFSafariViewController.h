// SFSafariViewController: the in-app browser, as a controller that records the page it opens.
//
// Nothing is loaded: the controller keeps its URL and its delegate (held weakly) for the code that
// presents it and for tests. Main-thread only; hold it by `std::shared_ptr`.
//   auto browser = std::make_shared<UIKit::SFSafariViewController>(url);
//   presenter->present(browser, UIKit::Animated::yes);
#pragma once

#include <memory>

#include "Foundation/URL.h"
#include "UIKit/UIViewController.h"

namespace UIKit {

class SFSafariViewController;

// Hears the browser's events; every method is optional.
class SFSafariViewControllerDelegate {
public:
    virtual ~SFSafariViewControllerDelegate() = default;
    // Called when the user closed the browser.
    virtual void safariViewControllerDidFinish(SFSafariViewController&) {}
};

class SFSafariViewController : public UIViewController {
public:
    explicit SFSafariViewController(Foundation::URL url) : url_(std::move(url)) {}

    const Foundation::URL& url() const { return url_; }
    std::shared_ptr<SFSafariViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SFSafariViewControllerDelegate>& delegate) { delegate_ = delegate; }

private:
    Foundation::URL url_;
    std::weak_ptr<SFSafariViewControllerDelegate> delegate_;
};

}  // namespace UIKit
