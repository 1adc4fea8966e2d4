/*
 * Checks that a blur view shows the effect of its style and that a new style reaches the UIKit
 * view already on screen. A wrapper forwards creation and updates to the blur and puts the views
 * it makes into a vector shared with the test. Replacing the root with another style must then
 * change the effect of the recorded view without a second one being made.
 */
#include "VurizUI/Modifiers/VisualEffectBlur.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using BlurEffectStyle = UIKit::UIBlurEffect::Style;

// Keeps the UIKit views the blur made, so the test can look at them.
struct Recording {
    BlurEffectStyle style;
    // Held by shared pointer so that copies of this view value, and the old and new root, append
    // to the same list the test reads.
    std::shared_ptr<std::vector<std::shared_ptr<UIKit::UIVisualEffectView>>> made;
    View body(Context&) const { return View(Recorder{VisualEffectBlur(style), made}); }
    struct Recorder : UIViewRepresentable<Recorder, UIKit::UIVisualEffectView> {
        Recorder(VisualEffectBlur blur, std::shared_ptr<std::vector<std::shared_ptr<UIKit::UIVisualEffectView>>> made)
            : blur(blur), made(std::move(made)) {}
        VisualEffectBlur blur;
        std::shared_ptr<std::vector<std::shared_ptr<UIKit::UIVisualEffectView>>> made;
        std::shared_ptr<UIKit::UIVisualEffectView> makeUIView(const Context& c) const {
            auto view = blur.makeUIView(c);
            made->push_back(view);
            return view;
        }
        void updateUIView(UIKit::UIVisualEffectView& view, const Context& c) const { blur.updateUIView(view, c); }
    };
};

TEST(VisualEffectBlur, ShowsABlurOfItsStyleAndTakesANewStyleAtTheNextUpdate) {
    Dispatch::MainQueueTestScope scope;
    auto made = std::make_shared<std::vector<std::shared_ptr<UIKit::UIVisualEffectView>>>();
    ViewHost host(Recording{BlurEffectStyle::systemThinMaterial, made}, {.proposal = {100, 100}});
    ASSERT_EQ(made->size(), 1u);
    EXPECT_EQ(made->front()->effect(), UIKit::UIBlurEffect(BlurEffectStyle::systemThinMaterial));
    host.setRootView(Recording{BlurEffectStyle::dark, made});
    host.update();
    // Still one view: the second root has the same type and position, so the host keeps the view
    // and passes the new style through updateUIView.
    EXPECT_EQ(made->size(), 1u);
    EXPECT_EQ(made->front()->effect(), UIKit::UIBlurEffect(BlurEffectStyle::dark));
}

}  // namespace
}  // namespace VurizUI
