/*
 * Draws a button over which a dark veil grows from the leading edge for `animationDuration`
 * seconds once the trigger turns on, and calls `onCompletion` when that time has passed. A tap
 * cancels the pending completion and calls `onTap`. Progress and the pending task live in the view
 * state, which the tap, appear and change handlers share through one actions value.
 */
#include "VurizUI/Voice/AnimatedButton.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Tasks.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

using AnimatedButtonTaskState = State<std::shared_ptr<AnimatedButton::CompletionTask>>;

// What the button's handlers need; copies share the view state, so the handlers hold no pointer to
// the view value and may outlive it.
struct AnimatedButtonActions {
    State<CoreGraphics::CGFloat> progress;
    AnimatedButtonTaskState task;
    double duration;
    std::function<void()> onTap;
    std::function<void()> onCompletion;

    void handleTap() const {
        // Cancelled before `onTap` runs, so a tap is not followed by the completion of the same
        // run. The veil's progress is left alone.
        if (task.get()) task.get()->cancel();
        if (onTap) onTap();
    }

    void startAnimation() const {
        // A restart drops the earlier wait, so two runs do not both complete.
        if (task.get()) task.get()->cancel();
        withAnimation(Animation::linear(duration), [&] { progress.set(1); });
        auto pending = std::make_shared<AnimatedButton::CompletionTask>();
        const Dispatch::CancellationToken token = pending->token();
        // A negative or NaN duration fails the comparison and waits zero seconds.
        sleep(Dispatch::fromSeconds(duration > 0 ? duration : 0), token,
              [token, completion = onCompletion](SleepResult result) {
                  // The token is checked as well as the result, since a cancel can arrive after
                  // the time has elapsed but before this handler runs.
                  if (result == SleepResult::elapsed && !token.isCancelled() && completion) completion();
              });
        // Stored so that a later tap or restart can find the task and cancel it.
        task.set(std::move(pending));
    }
};

}  // namespace

View AnimatedButton::body(Context& context) const {
    const AnimatedButtonActions actions{context.state(CoreGraphics::CGFloat(0)),
                                        context.state(std::shared_ptr<CompletionTask>()), animationDuration, onTap,
                                        onCompletion};
    const CoreGraphics::CGFloat progress = actions.progress.get();
    View veil = GeometryReader([progress](const GeometryProxy& proxy) {
        return RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous)
            .fill(Color::black().opacity(veilOpacity))
            .mask(HStack(HStackOptions{.spacing = 0},
                         {Rectangle().fill().frame(proxy.size().width * progress, std::nullopt), Spacer(0)}));
    });
    View label = ZStack(Alignment::center(), {RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous)
                                                  .fill(Color(UIColorExt::paletteLight1C49FFDark1C49FFAlias4())),
                                              std::move(veil),
                                              Text(buttonText)
                                                  .font(VurizDesignTokens::VurizTextStyle::regular17().font())
                                                  .foregroundColor(textColor)
                                                  .padding(labelPadding)});
    View button = Button([actions] { actions.handleTap(); }, std::move(label)).buttonStyle(PlainButtonStyle{});
    if (accessibilityIdentifier) button = button.accessibilityIdentifier(*accessibilityIdentifier);
    const Binding<bool> trigger = triggerAnimation;
    return button.frame(std::nullopt, height)
        .onAppear([actions, trigger] {
            // Covers a trigger that is already on when the button appears, which onChange would
            // not report as a change.
            if (trigger.get()) actions.startAnimation();
        })
        .onChange<bool>(trigger.get(), [actions](const bool&, const bool& isOn) {
            if (isOn) actions.startAnimation();
        });
}

}  // namespace VurizUI
