/*
 * Puts a debug button over a view, or takes a view off screen after a delay. The button is built
 * up front and handed to a gate that wraps it, while the delay runs from a task tied to the view
 * and ends by flipping a state flag with animation.
 */
#include "VurizUI/Modifiers/DebugOverlay.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/Cancellation.h"
#include "Dispatch/MainQueue.h"
#include "Dispatch/Scheduler.h"
#include "VurizUI/Debug/DebugButton.h"
#include "VurizUI/Debug/DebugGate.h"

namespace VurizUI {

using namespace DeclarativeUI;

View DisappearingViewModifier::body(const View& content, Context& context) const {
    const State<bool> isVisible = context.state(true);
    const double seconds = duration;
    // The stack stays in place when the content goes, so the task keeps a view to hang on.
    return ZStack({ifThen(isVisible.get(), content)})
        .task([isVisible, seconds](const Dispatch::CancellationToken& token) {
            // A huge or infinite duration waits until the end of time instead of overflowing the deadline.
            Dispatch::MainQueue::shared()->asyncAfter(Dispatch::fromSeconds(seconds), [isVisible, token] {
                // The queued block is not withdrawn on cancellation, so the token is checked when
                // it fires.
                if (token.isCancelled()) return;
                withAnimation(Animation::defaultAnimation(), [&] { isVisible.set(false); });
            });
        });
}

namespace ViewExt {

View debugOverlay(const View& view, const std::optional<std::string>& title,
                  const std::optional<std::string>& accessibilityIdentifier, std::function<void()> action,
                  std::optional<int> lineLimit, Alignment alignment) {
    // Only a missing title skips the button; an empty one still builds it.
    if (!title) return view.overlay(EmptyView());
    DebugButton button(*title, accessibilityIdentifier, std::move(action),
                       Font::system(Font::TextStyle::caption, Font::Design::monospaced), lineLimit);
    // The frame grows to the size of the view, which gives the alignment room to place the button.
    return view.overlay(View(DebugGated([&] {
                            return View(button);
                        })).frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity, .alignment = alignment}));
}

View disappear(const View& view, double seconds) { return view.modifier(DisappearingViewModifier{seconds}); }

}  // namespace ViewExt
}  // namespace VurizUI
