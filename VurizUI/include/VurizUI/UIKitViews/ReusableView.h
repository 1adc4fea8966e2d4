// ReusableView: the base of the kit's views whose content is designed in a nib. Once made, the view
// loads the nib named after its class (`className()`) from its `nibBundle()`, with itself as the
// owner (so the nib connects its outlets), makes the nib's first view its `contentView`, pins it to
// all four edges with constraints, and then calls `didLoadContentView()`, where a subclass finishes
// its set-up with every outlet connected.
//
// Made only through `ReusableView::make<T>(…)`, which runs the set-up after construction (a
// constructor cannot reach a subclass's overrides). Main-thread only. A nib that is not registered,
// or whose first object is missing, is a broken resource bundle and stops the program.
//   class Banner : public ReusableView { … void didLoadContentView() override { … } };
//   auto banner = ReusableView::make<Banner>(UIKit::CGRect{0, 0, 320, 60});
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"

namespace Foundation {
class Bundle;
}

namespace VurizUI {

class ReusableView : public UIKit::UIView {
public:
    // Makes a `T` with `args` (the frame first), then loads its content.
    template <class T, class... Args>
        requires std::constructible_from<T, Args...>
    static std::shared_ptr<T> make(Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        view->setupView();
        return view;
    }
    // Makes a `T` as a nib does (zero frame), then loads its content.
    template <class T>
    static std::shared_ptr<T> make(const UIKit::NSCoder&) {
        return make<T>(UIKit::CGRect{});
    }

    explicit ReusableView(UIKit::CGRect frame = {}) : UIView(frame) {}
    std::string className() const override { return "ReusableView"; }

    // Returns the bundle that holds the nib: by default the one holding the dynamic class's code.
    virtual std::shared_ptr<Foundation::Bundle> nibBundle() const;

    const std::shared_ptr<UIKit::UIView>& contentView() const { return contentView_; }
    virtual void setContentView(std::shared_ptr<UIKit::UIView> view) { contentView_ = std::move(view); }

    // Clears the background, loads the nib's view, installs it as the pinned content and calls
    // `didLoadContentView()`.
    virtual void setupView();
    // The subclass's hook, called once the content is installed; empty here.
    virtual void didLoadContentView() {}
    // Returns the first top-level view of the nib named after the class, owned by this view.
    virtual std::shared_ptr<UIKit::UIView> loadViewFromNib();

private:
    std::shared_ptr<UIKit::UIView> contentView_;
};

}  // namespace VurizUI
