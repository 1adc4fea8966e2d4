// Filter chips: the kit's capsule buttons for one option among several shown side by side.
//
// A chip either filters content on the same page (role `filter`: exactly one is selected and the
// caller owns the selection) or opens a child page (role `navigation`: always raised, never announced
// as selected). `FilterChipButtonStyle` gives every chip its look: a white raised capsule with a
// shadow for a selected filter chip or any navigation chip, otherwise a flat grey capsule; pressing a
// chip that answers presses shrinks and darkens it from the start of the press until 0.2 seconds
// after its release on the environment's press clock, so even a quick tap shows. A screen can give
// every chip below it an accessibility identifier built from the chip's id
// (`filterChipAccessibilityIdentifiers`). Main thread only.
//   FilterChip(FilterChip::Model("all", std::nullopt, key, std::nullopt, FilterChip::Role::filter), true, select)
//   view.environment<FilterChipPressClockKey>(clock)   // tests: a clock they advance
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Tasks.h"
#include "DeclarativeUI/View.h"
#include "Dispatch/Cancellation.h"
#include "Dispatch/Scheduler.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace Dispatch {
class Scheduler;
}

namespace VurizUI {

class FilterChip {
public:
    enum class Role {
        filter,      // filters content on the same page; its selection shows
        navigation,  // opens a child page; always raised, never announced as selected
    };

    struct Model {
        Model(std::string id, std::optional<DeclarativeUI::Image> icon, VurizLocalization::VurizLocalizationKey title,
              std::optional<DeclarativeUI::Image> trailingIcon, Role role)
            : id(std::move(id)),
              icon(std::move(icon)),
              title(std::move(title)),
              trailingIcon(std::move(trailingIcon)),
              role(role) {}

        std::string id;                                    // identity in a bar, and what a selection holds
        std::optional<DeclarativeUI::Image> icon;          // leading, at its own size
        VurizLocalization::VurizLocalizationKey title;     // localized when shown
        std::optional<DeclarativeUI::Image> trailingIcon;  // 16 × 16
        Role role;
    };

    // The chip's content: the leading icon, the title and the trailing icon, 8 apart; the icons are
    // hidden from accessibility, so a chip reads as its title.
    struct Label {
        Model model;
        DeclarativeUI::View body() const;
    };

    FilterChip(Model model, bool isSelected, std::function<void()> action)
        : model(std::move(model)), isSelected(isSelected), action(std::move(action)) {}

    // A button of the label in the chip's style; the selected trait for a selected filter chip; the
    // injected identifier, if any.
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    Model model;
    bool isSelected;
    std::function<void()> action;
};

// Returns whether a chip of this model and selection is drawn raised, and whether pressing it shows
// the press feedback (every chip except a selected filter chip).
bool isRaised(const FilterChip::Model& model, bool isSelected);
bool answersPress(const FilterChip::Model& model, bool isSelected);

struct FilterChipButtonStyle {
    // The style of a chip of this model and selection, without a press-began action.
    FilterChipButtonStyle(const FilterChip::Model& model, bool isSelected)
        : isRaised(VurizUI::isRaised(model, isSelected)), answersPress(VurizUI::answersPress(model, isSelected)) {}

    // Returns a copy that calls `action` each time a press on the button begins (whether or not the
    // press then shows feedback, and whether or not it ends in a tap).
    FilterChipButtonStyle onPressBegan(std::function<void()> action) const;

    // Medium 16 text tracked −0.4 on one line, padded 16 sideways, at least 44 high, on a continuous
    // capsule (white with the token-3 shadow when raised and enabled; grey when flat), whose shape is
    // also the hit area; colour changes snap without animation; the press feedback while a press
    // lasts (enabled chips that answer presses).
    DeclarativeUI::View makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration,
                                 DeclarativeUI::Context& context) const;

    bool isRaised;
    bool answersPress;
    std::function<void()> pressBegan;
};

// Builds chips' accessibility identifiers from their ids.
struct FilterChipAccessibilityIdentifiers {
    // Called with a chip's id as given (untrimmed); none leaves the chip without an identifier.
    std::function<std::optional<std::string>(const std::string&)> chipIdentifier;

    // Returns none for an id that is empty once white space and line breaks are trimmed; otherwise
    // `chipIdentifier` of the untrimmed id.
    std::optional<std::string> identifier(const std::string& chipID) const;
};

// The identifier builder of the chips in a subtree (none by default).
struct FilterChipAccessibilityIdentifiersKey {
    using Value = std::optional<FilterChipAccessibilityIdentifiers>;
    static Value defaultValue() { return std::nullopt; }
};

// The clock that times how long a chip keeps its pressed look after a release.
class FilterChipPressClock {
public:
    virtual ~FilterChipPressClock();
    // Returns the clock's current instant.
    virtual Dispatch::Instant now() const = 0;
    // Returns `instant` advanced by `duration`.
    virtual Dispatch::Instant advanced(Dispatch::Instant instant, Dispatch::Duration duration) const {
        return instant + duration;
    }
    // Calls `then` on the main queue once `deadline` has passed on this clock (the tolerance is a
    // hint), or with `cancelled` as soon as `token` is cancelled; `then` runs once.
    virtual void sleep(Dispatch::Instant deadline, std::optional<Dispatch::Duration> tolerance,
                       const Dispatch::CancellationToken& token,
                       std::function<void(DeclarativeUI::SleepResult)> then) const = 0;
};

// A press clock over a scheduler's timeline. Without a scheduler it follows the main queue's, which
// is the system's continuous monotonic clock (tests install a manual one).
class SchedulerPressClock final : public FilterChipPressClock {
public:
    explicit SchedulerPressClock(std::shared_ptr<Dispatch::Scheduler> scheduler = nullptr)
        : scheduler_(std::move(scheduler)) {}
    Dispatch::Instant now() const override;
    void sleep(Dispatch::Instant deadline, std::optional<Dispatch::Duration> tolerance,
               const Dispatch::CancellationToken& token,
               std::function<void(DeclarativeUI::SleepResult)> then) const override;

private:
    std::shared_ptr<Dispatch::Scheduler> scheduler() const;
    std::shared_ptr<Dispatch::Scheduler> scheduler_;
};

// The press clock of the chips in a subtree (the main queue's clock by default).
struct FilterChipPressClockKey {
    using Value = std::shared_ptr<const FilterChipPressClock>;
    static Value defaultValue();
};

namespace ViewExt {

// Returns `view` with `identifiers` as the identifier builder of every chip and menu chip inside.
DeclarativeUI::View filterChipAccessibilityIdentifiers(const DeclarativeUI::View& view,
                                                       FilterChipAccessibilityIdentifiers identifiers);

}  // namespace ViewExt
}  // namespace VurizUI
