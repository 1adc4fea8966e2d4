/*
 * Draws a capsule chip that either navigates or acts as a selectable filter. FilterChip::body
 * builds the button and its style from the model and the selection, and the style's makeBody
 * paints it and passes the press on to a feedback modifier that keeps short taps visible. The
 * clock behind that delay and the builder of accessibility identifiers both come from the
 * environment, so an ancestor can replace them without touching the chips. Without a clock there,
 * the shared scheduler clock is used.
 */
#include "VurizUI/Chips/FilterChip.h"

#include <vector>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/ButtonStyles/PressFeedback.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

namespace {

constexpr auto kChipPressHold = std::chrono::milliseconds(200);

// Shows the pressed look from the start of a press until 0.2 s (on the press clock) after its
// release; a new press in between cancels the pending release, so the look stays on.
struct FilterChipPressFeedback {
    bool isPressed = false;

    View body(const View& content, Context& context) const {
        // Kept as view state because it has to outlast the press: after a release isPressed is
        // already false while this stays true for the hold time.
        auto isShowingPress = context.state(false);
        auto clock = context.environment().get<FilterChipPressClockKey>();
        if (!clock) clock = FilterChipPressClockKey::defaultValue();  // an environment that set none
        const bool pressed = isPressed;
        // The task is keyed by 1 for pressed and 0 for released, so each change cancels the
        // running task and starts another. On first appearance the release path runs and, after
        // the hold, sets a flag that is already false.
        return content.modifier(PressFeedback{.isPressed = isShowingPress.get()})
            .task(ViewID(pressed ? 1 : 0), [isShowingPress, clock, pressed](const Dispatch::CancellationToken& token) {
                if (pressed) {
                    isShowingPress.set(true);
                    return;
                }
                // Deadline and sleep use the same clock. A release at 1.00 s clears the look at
                // 1.20 s; a press at 1.10 s cancels this token, so the look stays on until 0.2 s
                // after the next release.
                clock->sleep(clock->advanced(clock->now(), kChipPressHold), std::nullopt, token,
                             [isShowingPress, token](SleepResult) {
                                 // The sleep's result is ignored and the token decides, so a
                                 // callback from a cancelled sleep cannot switch off the look of a
                                 // newer press.
                                 if (!token.isCancelled()) isShowingPress.set(false);
                             });
            });
    }
};

// Uses Unicode's White_Space property, so characters such as the no-break space count as blank
// along with the ASCII ones.
bool filterChipIsTrimmedSpace(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0; }

}  // namespace

bool isRaised(const FilterChip::Model& model, bool isSelected) {
    return model.role == FilterChip::Role::navigation || isSelected;
}

// False in one case only: a selected chip that is not for navigation. Navigation chips respond
// whether selected or not.
bool answersPress(const FilterChip::Model& model, bool isSelected) {
    return model.role == FilterChip::Role::navigation || !isSelected;
}

View FilterChip::Label::body() const {
    std::vector<View> row;
    // Icons are hidden from accessibility, which leaves the title as the chip's spoken text.
    if (model.icon) row.push_back(View(*model.icon).accessibilityHidden(true));
    row.push_back(Text(model.title.localized()));
    if (model.trailingIcon) {
        row.push_back(VurizDesignTokens::ImageExt::iconSized(*model.trailingIcon, 16).accessibilityHidden(true));
    }
    return HStack({.alignment = VerticalAlignment::center, .spacing = 8}, std::move(row));
}

View FilterChip::body(Context& context) const {
    const FilterChipButtonStyle style(model, isSelected);
    View chip = Button(action, Label{model}).buttonStyle(style);
    // The selected trait follows the style's answersPress flag, not isSelected directly, so
    // changing that rule also changes what assistive technology announces.
    if (!style.answersPress) chip = chip.accessibilityAddTraits(AccessibilityTraits::isSelected());
    // The chip gets no identifier if the environment has no builder or the builder returns nothing
    // for this id.
    if (const auto builder = context.environment().get<FilterChipAccessibilityIdentifiersKey>()) {
        if (auto identifier = builder->identifier(model.id)) chip = chip.accessibilityIdentifier(*identifier);
    }
    return chip;
}

FilterChipButtonStyle FilterChipButtonStyle::onPressBegan(std::function<void()> action) const {
    FilterChipButtonStyle copy = *this;
    copy.pressBegan = std::move(action);
    return copy;
}

View FilterChipButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    const bool isEnabled = context.environment().isEnabled;
    // Starting colour for an enabled flat chip. Disabled is tested before raised, so a disabled
    // raised chip still gets the disabled text.
    Color text = VurizColor::light090A0BDarkFFFFFFAlt3().color().opacity(0.8);
    if (!isEnabled) {
        text = VurizColor::light97A3B8Dark7A879CAlt3().color();
    } else if (isRaised) {
        text = VurizColor::light090A0BDark090A0BAlt2().color();
    }
    const Capsule capsule(RoundedCornerStyle::continuous);
    // The minimum height is set before the background, so the capsule is at least 44 points tall,
    // and a taller label makes it grow.
    View chip = configuration.label.font(VurizDesignTokens::VurizTextStyle::medium16().font())
                    .tracking(-0.4)
                    .foregroundColor(text)
                    .lineLimit(1)
                    .padding(EdgeSet::horizontal(), 16)
                    .frame(FlexibleFrame{.minHeight = 44, .alignment = Alignment::center()})
                    .background(capsule.fill(isRaised ? VurizColor::lightFFFFFFDarkFFFFFFAlt9().color()
                                                      : VurizColor::light7A879CA12Dark97A3B8A12().color()));
    // Follows the background so that the capsule casts the shadow. A disabled chip loses it even
    // when raised.
    if (isRaised && isEnabled)
        chip = VurizDesignTokens::ViewExt::vurizShadow(chip, VurizDesignTokens::VurizShadow::token3());
    // Raising or lowering switches at once, without animation. The content shape confines touches
    // to the capsule, and the feedback sees a press only if the chip is enabled and answers
    // presses.
    chip = chip.animation(std::nullopt, isRaised)
               .contentShape(capsule)
               .modifier(FilterChipPressFeedback{configuration.isPressed && isEnabled && answersPress});
    // This watches the configuration's own press flag, not the filtered one given to the feedback,
    // so it does not depend on answersPress. Only the start of a press runs the callback.
    if (pressBegan) {
        auto action = pressBegan;
        chip = chip.onChange<bool>(configuration.isPressed, [action](const bool&, const bool& now) {
            if (now) action();
        });
    }
    return chip;
}

// Gives no identifier for a blank id or when chipIdentifier is not set. An id of length zero skips
// the loop and counts as blank. The test trims nothing: " a " reaches chipIdentifier with its
// spaces.
std::optional<std::string> FilterChipAccessibilityIdentifiers::identifier(const std::string& chipID) const {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(chipID);
    bool blank = true;
    // Moves by code point, since a character outside the basic plane takes two UTF-16 units and
    // stepping by one would land in its middle.
    for (int32_t i = 0; i < id.length(); i = id.moveIndex32(i, 1)) {
        if (!filterChipIsTrimmedSpace(id.char32At(i))) {
            blank = false;
            break;
        }
    }
    if (blank || !chipIdentifier) return std::nullopt;
    return chipIdentifier(chipID);
}

FilterChipPressClock::~FilterChipPressClock() = default;

// Looked up on each call: without a scheduler of its own, the clock uses the main queue's. now and
// sleep both come through here, so their instants are on the same timeline.
std::shared_ptr<Dispatch::Scheduler> SchedulerPressClock::scheduler() const {
    return scheduler_ ? scheduler_ : Dispatch::MainQueue::shared()->scheduler();
}

Dispatch::Instant SchedulerPressClock::now() const { return scheduler()->now(); }

// The optional duration does not affect the wake-up; only the deadline and the token are passed
// on.
void SchedulerPressClock::sleep(Dispatch::Instant deadline, std::optional<Dispatch::Duration>,
                                const Dispatch::CancellationToken& token, std::function<void(SleepResult)> then) const {
    DeclarativeUI::sleepUntil(deadline, token, std::move(then), scheduler());
}

// A function-local static, created on first use and then shared by every caller, so chips without
// a clock of their own agree on the time.
FilterChipPressClockKey::Value FilterChipPressClockKey::defaultValue() {
    static const auto clock = std::make_shared<const SchedulerPressClock>();
    return clock;
}

namespace ViewExt {

// Stores the builder in the environment of the given view, where FilterChip::body picks it up for
// the chips inside.
View filterChipAccessibilityIdentifiers(const View& view, FilterChipAccessibilityIdentifiers identifiers) {
    return view.environment<FilterChipAccessibilityIdentifiersKey>(
        FilterChipAccessibilityIdentifiersKey::Value(std::move(identifiers)));
}

}  // namespace ViewExt
}  // namespace VurizUI
