// ProgressHud: the kit's one global blocking-progress overlay, over a given view or by default the
// app's key window (none while unit tests run). Each show replaces whatever overlay was up and returns
// a token; hiding with that token takes the overlay down only while it is still the one showing, so a
// screen finishing late never removes the overlay a later screen put up. Main-thread only.
//   auto token = ProgressHud::show();
//   ...  ProgressHud::hide(token);
#pragma once

#include <functional>
#include <memory>

#include "UIKit/UIView.h"
#include "VurizUI/Loading/LoadingOverlayPresenter.h"

namespace VurizUI {

class ProgressHud {
public:
    // Names one show; hides with it act only on that show's overlay.
    class Token {
    public:
        Token() = default;

    private:
        friend class ProgressHud;
        explicit Token(std::weak_ptr<LoadingOverlayPresenter::Presentation> p) : presentation_(std::move(p)) {}
        std::weak_ptr<LoadingOverlayPresenter::Presentation> presentation_;
    };

    ProgressHud() = delete;

    // Clears any overlay up (fading ones included) and shows a new one over `host`, or over the default
    // host when none is given; with no host at all nothing new shows (the token then hides nothing).
    static Token show(std::shared_ptr<UIKit::UIView> host = nullptr);
    // Fades out the overlay shown with `token` if it is still the one showing; otherwise does nothing.
    static void hide(const Token& token);
    // Fades out whatever overlay is showing (for a caller that owns the overlay outright).
    static void hide();

    // The shared presenter, made on first use (once, from any thread) on the system clock.
    static std::shared_ptr<LoadingOverlayPresenter> presenter();
    // Replaces the shared presenter (tests); null puts a fresh one back on first use.
    static void setPresenterForTesting(std::shared_ptr<LoadingOverlayPresenter> presenter);
};

}  // namespace VurizUI
